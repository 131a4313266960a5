#pragma once

#include <string>

namespace quvrel::engine {

// The base address of the makers' web service, without a trailing "/": the one fixed at build
// time, or under the test mode (QUVREL_TEST_MODE set) the https address QUVREL_SERVICE_URL names.
std::string serviceBaseAddress();

// The choice itself: the override counts only under the test mode and only when it is an https
// address with a host and no query or fragment; trailing "/" are dropped.
std::string chooseServiceBaseAddress(const std::string& builtIn, bool testMode, const std::string& override);

}  // namespace quvrel::engine
