/*
 * Runs each HTTP request on its own thread, with its own client and event loop, and hands the
 * outcome back through a future. The reply's signals move a phase forward from opening to body,
 * and the phases share one timer that is rearmed with the limit that applies. The body is gathered
 * as text or written to a file while it is hashed. A timeout, a passed cap or a file error sets
 * its flag and aborts the reply; finish() then turns the flags into a result or an exception.
 */
#include "core/http_exchange.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <memory>
#include <mutex>
#include <set>

#include "base/errors.h"
#include "core/atomic_file.h"
#include "core/sha256_stream.h"

namespace quvrel {

namespace {

// The exchanges' threads, so that the application's end can stop them before it goes.
struct LiveThreads {
  std::mutex mutex;
  std::set<QThread*> threads;
};

LiveThreads& liveThreads() {
  static LiveThreads live;
  return live;
}

void stopLiveThreads() {
  auto& live = liveThreads();
  std::set<QThread*> threads;
  {
    std::lock_guard lock(live.mutex);
    // Waiting is done on a copy, outside the lock, because the handler that removes a finished
    // thread takes the same mutex.
    threads = live.threads;
  }
  // All threads are told to quit before the first wait, so they wind down side by side. quit()
  // ends the loop in Exchange::run(), which then aborts its unfinished reply.
  for (QThread* thread : threads) thread->quit();
  for (QThread* thread : threads) thread->wait();
}

constexpr qint64 kReadBuffer = qint64(1) << 20;

// No usable answer: no connection, a reset, a refused certificate, broken HTTP, our own abort, or
// a failure after a status that is no error (a body cut off or that cannot be decompressed).
// The error the client gives an HTTP error status itself is no failure here.
bool isTransportFailure(QNetworkReply::NetworkError error, int status) {
  if (error == QNetworkReply::NoError) return false;
  // Codes 1 to 199 are Qt's connection and proxy errors. A 404 arrives as ContentNotFoundError
  // with status 404, passes this test and counts as an answer below; the same error with status
  // 200 or 0 would be a failure.
  const int code = int(error);
  if ((code >= 1 && code < 200) || error == QNetworkReply::ProtocolUnknownError ||
      error == QNetworkReply::ProtocolFailure)
    return true;
  return status < 400;
}

class Exchange {
 public:
  explicit Exchange(const HttpCall& call) : call_(call), limits_(call.limits) {}

  HttpExchangeResult run() {
    QEventLoop loop;
    // The unique_ptr owns the reply, so the client must not delete it as well.
    client_.setAutoDeleteReplies(false);
    client_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);  // a 3xx reaches the caller

    QNetworkRequest request(call_.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", call_.userAgent);
    // Bodies come as they are: a streamed one is stored and hashed as sent, and a text is counted
    // against its cap byte for byte (no decompression bomb, no decoder of the toolkit's between).
    request.setRawHeader("Accept-Encoding", "identity");
    for (const auto& [name, value] : call_.headers) request.setRawHeader(name, value);
    if (call_.body && call_.body->isEmpty()) request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
    QSslConfiguration tls = request.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);

    reply_.reset(call_.body ? client_.sendCustomRequest(request, call_.method, *call_.body)
                            : client_.sendCustomRequest(request, call_.method));
    QNetworkReply* reply = reply_.get();
    reply->setReadBufferSize(kReadBuffer);  // the client reads no further ahead than this

    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, reply, [this] {
      // Lets finish() tell a timeout from an abort for another reason.
      timedOut_ = true;
      reply_->abort();
    });
    arm(limits_.open);
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, [this] {
      if (phase_ == Phase::opening) {
        phase_ = Phase::connecting;
        arm(limits_.connect);
      }
    });
    // Plain HTTP never emits encrypted, so requestSent and uploadProgress count as connected too.
    // The first to come moves the phase; the others leave it alone.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [this] { connected(); });
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [this] { connected(); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64, qint64) {
      connected();
      // Each piece sent restarts the limit, so a long upload fails only when it stalls. After the
      // head has arrived, the phase check keeps late upload signals from replacing the body's
      // limit.
      if (phase_ == Phase::waitingForHead) arm(limits_.head);
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { headArrived(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] {
      headArrived();
      readAvailable();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    // If the reply has already finished, its signal is past and the loop would wait for it in
    // vain.
    if (!reply->isFinished()) loop.exec();
    if (!reply->isFinished()) reply->abort();  // the application is ending
    timer_.stop();
    HttpExchangeResult result = finish();
    reply_.reset();
    client_.clearConnectionCache();
    return result;
  }

 private:
  enum class Phase { opening, connecting, waitingForHead, body };

  void arm(std::chrono::milliseconds limit) { timer_.start(limit); }

  void connected() {
    if (phase_ == Phase::opening || phase_ == Phase::connecting) {
      phase_ = Phase::waitingForHead;
      arm(limits_.head);
    }
  }

  // Called from two signals and from finish(); the phase check lets the head be taken only once,
  // and without a status there is no head yet.
  void headArrived() {
    if (phase_ == Phase::body) return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) return;
    phase_ = Phase::body;
    status_ = status.toInt();
    headers_ = reply_->rawHeaderPairs();
    // Only a 2xx answer is streamed, so an error page never overwrites the target file.
    if (call_.streamTo && status_ >= 200 && status_ <= 299) {
      streaming_ = true;
      const QVariant announced = reply_->header(QNetworkRequest::ContentLengthHeader);
      if (announced.isValid()) announced_ = announced.toLongLong();
      // Checked before the file is opened, since opening truncates it: an answer refused here
      // leaves an existing target as it was.
      if (announced.isValid() && announced.toLongLong() > limits_.maxStreamBytes) {
        refuseTooLarge();
        return;
      }
      file_.setFileName(*call_.streamTo);
      if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fileError_ = QStringLiteral("cannot write %1: %2").arg(file_.fileName(), file_.errorString());
        reply_->abort();
        return;
      }
      arm(limits_.streamIdle);
    } else {
      arm(limits_.body);
    }
  }

  void refuseTooLarge() {
    // Set before abort(), so that any handler the abort sets off already sees it and reads no
    // further.
    tooLarge_ = true;
    if (file_.isOpen()) file_.close();
    reply_->abort();
  }

  void readAvailable() {
    if (phase_ != Phase::body || tooLarge_ || fileError_) return;
    if (!streaming_) {
      text_ += reply_->readAll();
      if (text_.size() > limits_.maxTextBytes) {
        text_.clear();
        refuseTooLarge();
      }
      return;
    }
    if (!file_.isOpen()) return;
    while (reply_->bytesAvailable() > 0) {
      const QByteArray chunk = reply_->read(1 << 16);
      // Counted before writing, so the file never grows past the cap. With the default of
      // 2147483648 bytes, a body of exactly that size passes and one byte more is refused.
      received_ += chunk.size();
      if (received_ > limits_.maxStreamBytes) {
        refuseTooLarge();
        return;
      }
      if (file_.write(chunk) != chunk.size()) {
        fileError_ = QStringLiteral("cannot write %1: %2").arg(file_.fileName(), file_.errorString());
        file_.close();
        reply_->abort();
        return;
      }
      // Hashed only after a complete write, so the digest covers exactly the bytes handed to the
      // file.
      digest_.add(chunk);
      if (call_.progress) call_.progress(received_, announced_);
    }
    arm(limits_.streamIdle);
  }

  HttpExchangeResult finish() {
    HttpExchangeResult result;
    // The reply can finish with bytes still buffered, and they are collected here. This may itself
    // pass a cap or fail a write, so the flags are tested only afterwards.
    if (!timedOut_ && !tooLarge_ && !fileError_) {
      headArrived();
      readAvailable();
    }
    if (fileError_) {
      if (file_.isOpen()) file_.close();
      throw FileSystemError(*fileError_);
    }
    if (tooLarge_) {
      result.status = status_;
      result.headers = headers_;
      result.tooLarge = true;
      return result;
    }
    // The status stays 0 in this result even if a head had arrived. A partly streamed file is
    // closed but not removed.
    if (timedOut_ || isTransportFailure(reply_->error(), status_) || phase_ != Phase::body) {
      if (file_.isOpen()) file_.close();
      result.failure = timedOut_ ? QStringLiteral("timed out") : reply_->errorString();
      return result;
    }
    result.status = status_;
    result.headers = headers_;
    if (streaming_) {
      syncToDisk(file_);
      file_.close();
      result.sha256 = digest_.finish();
    } else {
      result.body = std::move(text_);
    }
    return result;
  }

  // A reference, so the call must outlive the exchange; the thread function holds both.
  const HttpCall& call_;
  const HttpLimits limits_;
  QNetworkAccessManager client_;  // the request's own client, closed with the exchange
  std::unique_ptr<QNetworkReply> reply_;  // goes before its client
  QTimer timer_;
  Phase phase_ = Phase::opening;
  bool timedOut_ = false;
  bool tooLarge_ = false;
  bool streaming_ = false;
  std::optional<QString> fileError_;
  int status_ = 0;
  HttpHeaders headers_;
  QByteArray text_;
  QFile file_;
  qint64 received_ = 0;
  qint64 announced_ = -1;
  Sha256Stream digest_;
};

}  // namespace

QFuture<HttpExchangeResult> startHttpExchange(HttpCall call) {
  static std::once_flag registered;
  // The routine runs when the application object is destroyed, and is registered once however many
  // exchanges start.
  std::call_once(registered, [] { qAddPostRoutine(stopLiveThreads); });

  auto promise = std::make_shared<QPromise<HttpExchangeResult>>();
  QFuture<HttpExchangeResult> future = promise->future();
  promise->start();
  QThread* thread = QThread::create([promise, call = std::move(call)] {
    try {
      // Built inside the thread function so that the client, the timer and the reply belong to
      // this thread and are served by its loop.
      Exchange exchange(call);
      promise->addResult(exchange.run());
    } catch (...) {
      // The exception reaches whoever takes the future's result. finish() follows on both paths,
      // or the future would never complete.
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  {
    auto& live = liveThreads();
    std::lock_guard lock(live.mutex);
    // Entered before start(), so the finished handler cannot look for a thread that is not in the
    // set yet.
    live.threads.insert(thread);
  }
  // The QThread object belongs to the thread that called this function, so the handler is queued
  // there and needs that thread's event loop.
  QObject::connect(thread, &QThread::finished, thread, [thread] {
    {
      auto& live = liveThreads();
      std::lock_guard lock(live.mutex);
      live.threads.erase(thread);
    }
    thread->deleteLater();
  });
  thread->start();
  return future;
}

QString strictUtf8Text(const QByteArray& bytes) {
  // Stateless makes a cut-off sequence an error instead of holding it back for more input: the two
  // bytes E2 82, the start of a euro sign, are refused.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  // decode() converts only when its answer becomes a QString, so hasError() has to be asked after
  // this line.
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) throw FormatException(QStringLiteral("the answer is not valid UTF-8"));
  return text;
}

}  // namespace quvrel
