/*
 * Turns a journal report and the user's optional texts into one POST, and the service's answer
 * into a result. sendBugReport takes the address, token and system text from the functions in
 * bugReportServices, builds the JSON, awaits apiRequest and maps the status with bugSendOf. Only a
 * 201 then moves the journal's handled stamp; after any other outcome the stamp stays where it
 * was.
 */
#include "settings/bug_report_sending.h"

#include <QCoroFuture>

#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/http_exchange.h"
#include "core/ui_text.h"
#include "kit/text_field.h"

namespace quvrel {

namespace {

using std::chrono::milliseconds;

HttpLimits apiLimits() {
  HttpLimits limits;
  limits.open = limits.connect = milliseconds(10000);
  limits.head = milliseconds(20000);
  limits.body = milliseconds(20000);
  return limits;
}

// A source that fails reads as the empty text.
QString textOrEmpty(const std::function<QString()>& source) {
  if (!source) return {};
  try {
    return source();
  } catch (...) {
    return {};
  }
}

}  // namespace

// The static is built on the first call and handed out by non-const reference, so a function
// replaced in it serves every later report.
BugReportServices& bugReportServices() {
  static BugReportServices services{[] { return serviceBaseUrl(); }, [] { return engineServiceToken(); },
                                    [] { return systemVersionText(); }};
  return services;
}

OrderedJson bugReportBody(const JournalReport& report, const QString& email, const QString& message,
                          const QString& platform, const QString& language) {
  OrderedJson body = OrderedJson::object();
  body["app_version"] = toStdString(appVersion());
  body["platform"] = toStdString(platformName());
  body["os"] = toStdString(platform);
  body["language"] = toStdString(language);
  // Trimming comes before the cut, so surrounding blanks don't use up the limit: ten spaces
  // followed by 4000 characters keep all 4000.
  body["message"] = toStdString(filterFieldText(message.trimmed(), false, kBugMessageLimit));
  body["log"] = toStdString(report.text);
  body["email"] = toStdString(email.trimmed());
  return body;
}

// The parameters are taken by value because the coroutine outlives the caller's temporaries once
// it suspends.
QCoro::Task<ApiAnswer> apiRequest(QByteArray method, QUrl url, std::optional<OrderedJson> body, QString token) {
  HttpCall call{std::move(method), std::move(url), {{"accept", "application/json"}}, std::nullopt, "Quvrel/windows",
                apiLimits(), std::nullopt};
  if (!token.isEmpty()) call.headers.append(qMakePair(QByteArray("authorization"), "Bearer " + token.toUtf8()));
  if (body) {
    call.headers.append(qMakePair(QByteArray("content-type"), QByteArray("application/json; charset=utf-8")));
    call.body = compactJson(*body);
  }
  // Held in a local: temporaries inside a co_await expression are destroyed twice by GCC 12.
  QFuture<HttpExchangeResult> exchange = startHttpExchange(std::move(call));
  const HttpExchangeResult result = co_await exchange;
  if (result.tooLarge) throw FormatException(QStringLiteral("the answer is too large"));
  ApiAnswer answer;
  if (result.status == 0) co_return answer;
  answer.status = result.status;
  // An empty body keeps its status, so a bare 201 still counts as sent, without a reference.
  if (result.body.isEmpty()) co_return answer;
  try {
    const OrderedJson decoded = OrderedJson::parse(strictUtf8Text(result.body).toStdString());
    if (decoded.is_object()) answer.body = decoded;
  } catch (const std::exception&) {
    // The real status is dropped here: a 201 with broken JSON ends as failed in bugSendOf and
    // marks nothing handled. Valid JSON that is no object, such as "[]", keeps its status.
    answer.status = -1;
  }
  co_return answer;
}

BugSend bugSendOf(const ApiAnswer& answer) {
  switch (answer.status) {
    case 201: return BugSend::sent;
    case 0: return BugSend::unreachable;
    // A 422 whose "error" is absent or different counts as empty.
    case 422: return jsonStringOr(answer.body, "error", QString()) == QLatin1String("email_invalid") ? BugSend::emailInvalid : BugSend::empty;
    case 429: return BugSend::tooMany;
    default: return BugSend::failed;
  }
}

QCoro::Task<BugSendResult> sendBugReport(JournalReport report, QString email, QString message) {
  const BugReportServices& services = bugReportServices();
  QString base;
  try {
    base = services.baseUrl();
  } catch (...) {
  }
  // A base address that is empty, that threw, or whose function is unset ends here with the
  // default result, failed, before any request.
  if (base.isEmpty()) co_return BugSendResult{};
  const QString token = textOrEmpty(services.token);
  const OrderedJson body =
      bugReportBody(report, email, message, maskedPlatformText(textOrEmpty(services.platformText)), currentLanguage());
  // The path is appended as it is, so the base address must not end with a slash.
  auto requesting = apiRequest("POST", QUrl(base + QStringLiteral("/api/bug-report")), body, token);
  const ApiAnswer answer = co_await std::move(requesting);
  BugSendResult result{bugSendOf(answer), std::nullopt};
  if (result.status == BugSend::sent) {
    result.reference = jsonOptionalString(answer.body, "reference");
    auto marking = writeHandledUntil(report.lastTimestamp);
    co_await std::move(marking);
  }
  co_return result;
}

QCoro::Task<QString> readHandledUntil() {
  QFuture<QString> reading = Journal::instance().readHandledUntil();
  co_return co_await reading;
}

QCoro::Task<> writeHandledUntil(std::optional<QString> until) {
  // A report without a last timestamp has nothing to mark, so the stamp stays.
  if (!until) co_return;
  // The journal's queue runs it after every write accepted before, and writes through ".saving".
  QFuture<void> marking = Journal::instance().markJournalHandled(*until);
  co_await marking;
}

}  // namespace quvrel
