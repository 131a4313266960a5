/*
 * Runs the cloud secret functions against the engine's credential store: values are read back,
 * replaced, forgotten, refused and kept out of plain files. A secret is stored under its name
 * prefixed with cloud., so the same entry can also be read by its full key. Reading an entry that
 * does not exist gives empty text, while a refused write throws EngineError.
 */
#include <gtest/gtest.h>

#include "await_task.h"
#include "base/errors.h"
#include "bridge/bridge_errors.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "cloud/cloud_secrets.h"
#include "cloud_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

// The credential store through the bridge and the real engine.
using CloudSecretsTest = EngineKeyringTest;

TEST_F(CloudSecretsTest, SecretsAreKeptUnderTheirCloudKeyAndReadBack) {
  storeCloudSecret(QStringLiteral("dropbox"), QStringLiteral("refresh-1"));
  // The check mark lies outside Latin-1, so this value survives only if the text stays Unicode all
  // the way there and back.
  storeCloudSecret(QStringLiteral("gdrive"), QStringLiteral("jeton-é-✓"));
  EXPECT_EQ(readCloudSecret(QStringLiteral("dropbox")), QStringLiteral("refresh-1"));
  EXPECT_EQ(readCloudSecret(QStringLiteral("gdrive")), QStringLiteral("jeton-é-✓"));
  EXPECT_EQ(engineKeyValueGet(QStringLiteral("cloud.dropbox")), QStringLiteral("refresh-1"));

  storeCloudSecret(QStringLiteral("dropbox"), QStringLiteral("refresh-2"));
  EXPECT_EQ(readCloudSecret(QStringLiteral("dropbox")), QStringLiteral("refresh-2"));

  // Signing out stores the empty text, which forgets the entry.
  storeCloudSecret(QStringLiteral("dropbox"), QString());
  EXPECT_EQ(readCloudSecret(QStringLiteral("dropbox")), QString());
  EXPECT_EQ(readCloudSecret(QStringLiteral("gdrive")), QStringLiteral("jeton-é-✓"));
  EXPECT_EQ(readCloudSecret(QStringLiteral("never-stored")), QString());
  storeCloudSecret(QStringLiteral("never-stored"), QString());  // forgetting nothing is fine
}

TEST_F(CloudSecretsTest, RefusedValuesLeaveTheStoredOneAndKeysAreChecked) {
  storeCloudSecret(QStringLiteral("quota"), QStringLiteral("kept"));
  // 3000 characters are more than the store accepts, and the refusal must leave the earlier value
  // untouched.
  EXPECT_THROW(storeCloudSecret(QStringLiteral("quota"), QString(3000, u'x')), EngineError);
  EXPECT_EQ(readCloudSecret(QStringLiteral("quota")), QStringLiteral("kept"));
  EXPECT_THROW(engineKeyValuePut(QString(), QStringLiteral("v")), EngineError);
  EXPECT_THROW(engineKeyValuePut(QStringLiteral("cloud.a\nb"), QStringLiteral("v")), EngineError);
  // Reading is more lenient than writing: a key that a write refuses gives empty text here and
  // does not throw.
  EXPECT_EQ(engineKeyValueGet(QStringLiteral("cloud.a\nb")), QString());
  EXPECT_EQ(engineKeyValueGet(QString(300, u'k')), QString());
}

TEST_F(CloudSecretsTest, NoSecretLiesInAFileOfTheApplication) {
  const QByteArray secret = "refresh-token-that-must-stay-in-the-keyring";
  storeCloudSecret(QStringLiteral("filecheck"), QString::fromLatin1(secret));
  // Stops the test if the secret was not stored, since the search below would then find nothing
  // and prove nothing.
  ASSERT_EQ(readCloudSecret(QStringLiteral("filecheck")), QString::fromLatin1(secret));
  // The test home holds the application's folders and the keyring's, which keeps it encrypted.
  EXPECT_EQ(filesHolding(testHome(), secret), QStringList());
  // Forgets the entry so that it does not outlast the test.
  storeCloudSecret(QStringLiteral("filecheck"), QString());
}

}  // namespace
}  // namespace quvrel::test
