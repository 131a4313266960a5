#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>

namespace quvrel {

// True for the addresses the browser may be asked to open: http and https only.
bool isBrowserAddress(const QString& address);

// Hands the address to the system's browser. Any other scheme (file:, javascript:, mailto:, none)
// is refused; a refusal or a failure to start the browser is journalled under "browser" and
// nothing is shown to the user.
QCoro::Task<> openUrlInBrowser(QString address);

// What starts the browser; the system handler unless replaced (tests replace it). It answers
// false with an error text when the start fails.
using BrowserLauncher = std::function<bool(const QUrl& url, QString* error)>;
void setBrowserLauncher(BrowserLauncher launcher);

}  // namespace quvrel
