/*
 * Settles which base address the web service is reached at. The environment is read in one
 * function and the decision made in another that depends on its arguments alone; either outcome
 * loses its trailing slashes.
 */
#include "service/service_address.h"

#include <QByteArray>
#include <QUrl>
#include <QtGlobal>

namespace quvrel::engine {

namespace {

std::string withoutTrailingSlashes(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

bool isPlainHttpsAddress(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
         url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

}  // namespace

std::string chooseServiceBaseAddress(const std::string& builtIn, bool testMode, const std::string& override) {
  // An override that fails the check is passed over silently in favour of the built-in address.
  if (testMode && isPlainHttpsAddress(override)) return withoutTrailingSlashes(override);
  return withoutTrailingSlashes(builtIn);
}

std::string serviceBaseAddress() {
  const bool testMode = qEnvironmentVariableIsSet("QUVREL_TEST_MODE");
  const std::string override = testMode ? qEnvironmentVariable("QUVREL_SERVICE_URL").toStdString() : std::string();
  return chooseServiceBaseAddress(QUVREL_SERVICE_BASE_URL, testMode, override);
}

}  // namespace quvrel::engine
