/*
 * Plays the browser's part in a sign-in with GET requests. The opener starts browse(), which takes
 * redirect_uri and state out of the authorization address, sends the knocks in before, asks the
 * provider, and replays its redirect on the loopback ahead of the knocks in after. Loopback
 * answers collect in visits, and done is set last, so a detached run can be waited for.
 */
#include "fake_browser.h"

#include <QUrlQuery>

#include "cloud/cloud_http.h"
#include "base/async.h"

namespace quvrel::test {

namespace {

QCoro::Task<CloudResponse> get(QUrl url) {
  QCoro::Task<CloudResponse> sending = cloudHttpSend("GET", url);
  co_return co_await std::move(sending);
}

}  // namespace

SignInPageOpener FakeBrowser::opener() {
  return [this](QUrl address) -> QCoro::Task<> {
    if (detached) {
      startDetachedCall([this, address] { return browse(address); });
      co_return;
    }
    QCoro::Task<> browsing = browse(address);
    co_await std::move(browsing);
  };
}

QCoro::Task<> FakeBrowser::browse(QUrl address) {
  authorizeAddress = address;
  const QUrlQuery query(address);
  const QString redirect = query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
  const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
  // Captures by reference hold because every knock is awaited before browse() ends.
  const auto knock = [&](QString target) -> QCoro::Task<> {
    target.replace(QStringLiteral("{state}"), state);
    QCoro::Task<CloudResponse> asking = get(QUrl(redirect + target));
    const CloudResponse page = co_await std::move(asking);
    visits.push_back({target, page.status, responseHeader(page, "content-type").value_or(QString()), page.body});
  };
  for (const QString& target : before) {
    QCoro::Task<> knocking = knock(target);
    co_await std::move(knocking);
  }
  if (followProvider) {
    QCoro::Task<CloudResponse> authorizing = get(address);
    const CloudResponse provider = co_await std::move(authorizing);
    const QUrl back(responseHeader(provider, "location").value_or(QString()));
    // Only path and query are kept, as knock() puts redirect_uri in front.
    QCoro::Task<> returning = knock(back.path(QUrl::FullyEncoded) + u'?' + back.query(QUrl::FullyEncoded));
    co_await std::move(returning);
    for (const QString& target : after) {
      QCoro::Task<> knocking = knock(target);
      co_await std::move(knocking);
    }
  }
  done = true;
}

}  // namespace quvrel::test
