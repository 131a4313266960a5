#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "cloud/cloud_exception.h"
#include "cloud/cloud_http.h"
#include "cloud/cloud_response.h"

namespace quvrel {

// What an authorised request needs of a provider's account: a valid access token, a fresh one
// when forced. Throws CloudException (notConnected when no account is connected).
class CloudTokenSource {
 public:
  virtual ~CloudTokenSource() = default;
  virtual QCoro::Task<QString> accessToken(bool force) = 0;
};

// Runs the step with a token; when it answers 401, once more with a fresh token. The last
// answer is returned whatever its status.
QCoro::Task<CloudResponse> runWithToken(CloudTokenSource& tokens,
                                        std::function<QCoro::Task<CloudResponse>(QString token)> step);

// A provider's API as its requests reach it.
struct CloudApi {
  CloudTokenSource* tokens = nullptr;  // none when no OAuth client is configured for the place
  QString baseUrl;
  HttpLimits limits = cloudHttpLimits();
};

struct CloudApiCall {
  QByteArray method;
  QString path;                             // under the API's base
  QList<QPair<QString, QString>> query;     // each key and value percent-encoded
  HttpHeaders headers;                      // on top of the authorization
  std::optional<OrderedJson> json;
  std::optional<QByteArray> bytes;
  std::optional<QUrl> url;                  // replaces base, path and query when given
};

// The address of a call: its own URL, or the base and path with the query.
QUrl cloudCallUrl(const CloudApi& api, const CloudApiCall& call);

// An authorised request ("authorization: Bearer <token>"), repeated once with a fresh token on
// 401. The answer is returned as it came; notConnected without an OAuth client.
QCoro::Task<CloudResponse> cloudRequest(const CloudApi& api, CloudApiCall call);

// A component of a request's path, percent-encoded. Ids, revisions and upload ids from anywhere
// are put into paths through it, and one that would still name another place ("", ".", "..") is
// refused (invalid, "path"), so no value can move the request to another target.
QString cloudPathSegment(const QString& text);

struct CloudUploadRequest;
// Awaits the request's saveResume, when it has one.
QCoro::Task<> saveUploadResume(CloudUploadRequest& request);

// Runs the steps of a download into the target; when they fail, the target is deleted before the
// failure goes on, so a failed or mismatching download leaves no file behind.
QCoro::Task<> deleteTargetOnFailure(QString targetFile, std::function<QCoro::Task<>()> steps);

// The failure of an answer in the error format of the Google APIs.
CloudException cloudErrorFromResponse(const CloudResponse& response);

// Loosely typed values of the providers' answers.
qint64 readLooseInt(const OrderedJson& value);                    // a number's integer part, an integer text, else 0
std::optional<QDateTime> readCloudTime(const OrderedJson& value);  // a non-empty date text, else none

struct CloudAccountStatus;
// The own service's status object.
CloudAccountStatus readServiceStatus(const OrderedJson& map);

}  // namespace quvrel
