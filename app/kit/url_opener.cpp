/*
 * Opens web addresses in the browser after checking them, through one replaceable launcher. The
 * check and the launch use the same parse, so what is accepted is what gets opened.
 */
#include "kit/url_opener.h"

#include <QDesktopServices>

#include <cstdio>

#include "kit/kit_log.h"

namespace quvrel {

namespace {

// A function-local static, so it is ready at first use; a replacement stays in force for later
// calls.
BrowserLauncher& launcherSlot() {
  static BrowserLauncher launcher = [](const QUrl& url, QString* error) {
    if (QDesktopServices::openUrl(url)) return true;
    if (error) *error = QStringLiteral("the system could not open the address");
    return false;
  };
  return launcher;
}

QUrl parse(const QString& address) { return QUrl(address.trimmed(), QUrl::StrictMode); }

}  // namespace

bool isBrowserAddress(const QString& address) {
  const QUrl url = parse(address);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  // A web scheme alone isn't enough: an address without a host is refused too.
  return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

void setBrowserLauncher(BrowserLauncher launcher) { launcherSlot() = std::move(launcher); }

QCoro::Task<> openUrlInBrowser(QString address) {
  if (!isBrowserAddress(address)) {
    const QString scheme = parse(address).scheme();
    kitWarn(QStringLiteral("browser"), QStringLiteral("refused an address with the scheme \"%1\"").arg(scheme));
    co_return;
  }
  QString error;
  if (!launcherSlot()(parse(address), &error)) {
    std::fprintf(stderr, "browser: %s\n", qPrintable(error));
    kitWarn(QStringLiteral("browser"), error);
  }
  co_return;
}

}  // namespace quvrel
