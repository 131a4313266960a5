/*
 * Answers token requests from two sets held in memory, one of refresh and one of access tokens. A
 * test seeds a refresh token first; the route exchanges it for an access token, which passes the
 * authorisation check until the set is cleared. One mutex guards sets and counters, as route and
 * test may run on different threads.
 */
#include "fake_provider_tokens.h"

#include <nlohmann/json.hpp>

#include "fake_own_service.h"

namespace quvrel::test {

FakeProviderTokens::FakeProviderTokens(HttpsTestServer& server) {
  server.route("POST", "/oauth2/token", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    ++exchanges_;
    auto form = decodeForm(request.body);
    nlohmann::json body;
    // The refresh token stays in the set after an exchange, so a client may use it again.
    if (form["grant_type"] != "refresh_token" || form["client_id"].empty() || !refresh_.count(form["refresh_token"])) {
      response.status = 400;
      body = {{"error", "invalid_grant"}};
    } else {
      const std::string token = "access-" + std::to_string(++counter_);
      access_.insert(token);
      body = {{"access_token", token}, {"expires_in", 3600}, {"token_type", "bearer"}};
    }
    response.set_content(body.dump(), "application/json");
  });
}

std::string FakeProviderTokens::seedRefreshToken() {
  std::lock_guard lock(mutex_);
  const std::string token = "refresh-" + std::to_string(++counter_);
  refresh_.insert(token);
  return token;
}

bool FakeProviderTokens::authorised(const httplib::Request& request) const {
  std::lock_guard lock(mutex_);
  const std::string header = request.get_header_value("authorization");
  return header.rfind("Bearer ", 0) == 0 && access_.count(header.substr(7));
}

void FakeProviderTokens::revokeAccessTokens() {
  std::lock_guard lock(mutex_);
  access_.clear();
}

int FakeProviderTokens::exchanges() const {
  std::lock_guard lock(mutex_);
  return exchanges_;
}

}  // namespace quvrel::test
