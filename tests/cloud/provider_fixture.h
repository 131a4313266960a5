#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <memory>
#include <optional>

#include "cloud/cloud_backend.h"
#include "cloud/cloud_secrets.h"
#include "cloud/oauth_client.h"
#include "cloud_fixture.h"
#include "fake_provider_tokens.h"

namespace quvrel::test {

inline void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

inline QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString sha256Of(const QByteArray& data) {
  return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// An upload of the bytes, staged as a file in the folder, by the device "Laptop"; saving the
// resume map does nothing.
inline CloudUploadRequest stagedUpload(const QString& folder, const QString& id, const QByteArray& bytes,
                                       const QString& title, std::optional<QString> base, const QString& kind) {
  const QString file = QDir(folder).filePath(QStringLiteral("staged.qvx"));
  writeBytes(file, bytes);
  CloudUploadRequest r;
  r.id = id;
  r.file = file;
  r.size = bytes.size();
  r.sha256 = sha256Of(bytes);
  r.title = title;
  r.kind = kind;
  r.baseRevision = std::move(base);
  r.device = QStringLiteral("Laptop");
  r.saveResume = []() -> QCoro::Task<> { co_return; };
  return r;
}

// A provider's account as a finished sign-in leaves it: an OAuth client whose token endpoint is
// the fake's, with a refresh token the fake accepts in the credential store.
class ProviderTest : public EngineKeyringTest {
 protected:
  void TearDown() override {
    for (const QString& name : signedIn_) storeCloudSecret(name, QString());
    EngineKeyringTest::TearDown();
  }

  std::shared_ptr<OAuthClient> signedInClient(FakeProviderTokens& tokens, const QString& baseUrl, const QString& name) {
    OAuthClientConfig config;
    config.authorizeUrl = baseUrl + QStringLiteral("/oauth2/authorize");
    config.tokenUrl = baseUrl + QStringLiteral("/oauth2/token");
    config.clientId = QStringLiteral("test-client");
    storeCloudSecret(name, QString::fromStdString(tokens.seedRefreshToken()));
    signedIn_ << name;
    return std::make_shared<OAuthClient>(config, name);
  }

 private:
  QStringList signedIn_;
};

}  // namespace quvrel::test
