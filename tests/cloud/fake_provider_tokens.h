#pragma once

// The token endpoint of a provider's fake ("/oauth2/token" on its server): refresh tokens it was
// seeded with are exchanged for access tokens, which the fake's other routes then check.

#include <httplib.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "https_test_server.h"

namespace quvrel::test {

class FakeProviderTokens {
 public:
  explicit FakeProviderTokens(HttpsTestServer& server);

  // A refresh token the endpoint accepts, as a completed sign-in would have left it.
  std::string seedRefreshToken();
  // The request carries a live access token.
  bool authorised(const httplib::Request& request) const;
  // Access tokens stop being accepted (their expiry before the client thinks).
  void revokeAccessTokens();
  int exchanges() const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> refresh_;
  std::set<std::string> access_;
  int counter_ = 0;
  int exchanges_ = 0;
};

}  // namespace quvrel::test
