#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/bug_report_offer.h"
#include "core/journal.h"
#include "core/json_io.h"

namespace quvrel {

// Where a bug report goes and what it says of the system; the application's own on first use
// (the engine's service address and account token, the system's version text).
struct BugReportServices {
  std::function<QString()> baseUrl;       // a failure means no report can be sent
  std::function<QString()> token;         // "" or a failure: sent without authorization
  std::function<QString()> platformText;  // the system's version text, before masking
};
BugReportServices& bugReportServices();

inline constexpr int kBugMessageLimit = 4000;
inline constexpr int kBugEmailLimit = 200;

// The body of "/api/bug-report", members in the order the service reads them: the message and
// e-mail trimmed, the message cut at 4000 UTF-16 units (never half a surrogate pair); the
// platform text as given.
OrderedJson bugReportBody(const JournalReport& report, const QString& email, const QString& message,
                          const QString& platform, const QString& language);

// An answer of the service: its status (0: no answer; -1: a body that is not UTF-8 JSON) and its
// JSON object (empty when the body is not one).
struct ApiAnswer {
  int status = 0;
  OrderedJson body = OrderedJson::object();
};

// One JSON request with a client of its own (connecting within 10 s, the head within 20 s, the
// body within 20 s more): "accept: application/json", "user-agent: Quvrel/windows" and, when the
// token is not empty, "authorization: Bearer <token>". An answer too large to read is raised as
// a FormatException; nothing of the request is journalled.
QCoro::Task<ApiAnswer> apiRequest(QByteArray method, QUrl url, std::optional<OrderedJson> body, QString token);

// What an answer of "/api/bug-report" means: 201 sent (with its "reference" when it is a text),
// 0 unreachable, 422 emailInvalid or empty, 429 tooMany, anything else failed.
BugSend bugSendOf(const ApiAnswer& answer);

struct BugSendResult {
  BugSend status = BugSend::failed;
  std::optional<QString> reference;
  bool operator==(const BugSendResult&) const = default;
};

// Sends the report; on 201 its entries are marked handled. A failure of the request other than no
// answer or a broken answer is raised to the caller.
QCoro::Task<BugSendResult> sendBugReport(JournalReport report, QString email = {}, QString message = {});

// The stamp up to which the journal's entries were reported or declined; "" when none.
QCoro::Task<QString> readHandledUntil();
// Moves that stamp forward to the given one, after the journal's pending writes; never back.
QCoro::Task<> writeHandledUntil(std::optional<QString> until);

}  // namespace quvrel
