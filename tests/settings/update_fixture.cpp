/*
 * Builds and clears the surroundings of each update test: a local HTTPS server, a journal,
 * preferences and update services that point at them. The engine is set up once, told to accept
 * the suite's key before it starts. SetUp keeps a copy of the shared update services before
 * changing them, and TearDown puts it back. publish runs a build through manifestJson, envelope
 * and serveManifestBody, so that the served bytes, their digest and the signature agree;
 * manifestOf sends the same JSON through the application's parser instead.
 */
#include "update_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocale>

#include <nlohmann/json.hpp>

#include "await_task.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "kit/appearance.h"
#include "test_env.h"

namespace quvrel::test {

std::unique_ptr<TestSigningKey> UpdateTest::signer;

void UpdateTest::SetUpTestSuite() {
  // Made once and kept: the engine is told one public key, so a second key pair would sign
  // manifests it does not accept.
  if (!signer) signer = std::make_unique<TestSigningKey>();
  if (EngineLib::instance().isInitialised()) return;
  auto library = bridge::openEngineLibrary(QStringLiteral(QUVREL_UPDATE_TEST_ENGINE_DIR));
  using Trust = std::int32_t (*)(const std::uint8_t*, std::int32_t);
  const QByteArray key = signer->publicKey();
  const auto trust = reinterpret_cast<Trust>(library->lookup("quvrel_test_trust_update_key"));
  ASSERT_EQ(trust(reinterpret_cast<const std::uint8_t*>(key.constData()), std::int32_t(key.size())), 0);
  awaitTask(EngineLib::instance().init(library));
}

void UpdateTest::SetUp() {
  freshJournal();
  preferences = std::make_unique<AppPreferences>(freshDir(QStringLiteral("prefs")));
  AppPreferences::setInstance(preferences.get());
  KitSettings::instance().setReducedMotion(true);
  server = std::make_unique<HttpsTestServer>();
  temporaryFolder = freshDir(QStringLiteral("tmp"));
  english = UiText::load(QLocale(QStringLiteral("en")));
  german = UiText::load(QLocale(QStringLiteral("de")));

  saved_ = updateServices();
  UpdateServices& services = updateServices();
  services.manifestAddress = server->url(QStringLiteral("/maj.json"));
  const QString root = temporaryFolder + QStringLiteral("/root");  // made by the download when missing
  services.temporaryFolder = [root]() -> QCoro::Task<QString> { co_return root; };
  // Holds this fixture's address, so it must not stay in the shared services once the test ends;
  // TearDown replaces it first.
  services.launcher = [this](const QString& file) { launched << QStringLiteral("would start ") + file; };
}

void UpdateTest::TearDown() {
  updateServices() = saved_;
  server.reset();
  AppPreferences::setInstance(nullptr);
  preferences.reset();
  // Stops using the journal before its pending writes are awaited and the object goes.
  scopedJournal.reset();
  journal->waitForPendingWrites();
  journal.reset();
  KitSettings::instance().setReducedMotion(false);
}

std::string UpdateTest::manifestJson(const PublishedBuild& build) const {
  const QByteArray digest = QCryptographicHash::hash(build.installer, QCryptographicHash::Sha256).toHex();
  // notes goes in unquoted and so must be valid JSON itself; version and path are quoted but not
  // escaped. The default build gives "bytes":300000.
  return R"({"version":")" + build.version + R"(","windows":{"url":")" + server->baseUrl().toStdString() + build.path +
         R"(","sha256":")" + digest.toStdString() + R"(","bytes":)" + std::to_string(build.installer.size()) +
         R"(},"notes":)" + build.notes + "}";
}

std::string UpdateTest::envelope(const std::string& payload, const TestSigningKey* by) {
  // Signs the exact bytes of payload, which then travels as a JSON string, so that reading it back
  // gives the bytes that were signed.
  const QByteArray signature = (by ? by : signer.get())->sign(QByteArray::fromStdString(payload));
  return nlohmann::json{{"payload", payload}, {"signature", signature.toStdString()}}.dump();
}

void UpdateTest::publish(const PublishedBuild& build) {
  serveManifestBody(envelope(manifestJson(build)));
  const std::string bytes = build.installer.toStdString();
  server->route("GET", build.path, [bytes](const httplib::Request&, httplib::Response& res) {
    res.set_content(bytes, "application/octet-stream");
  });
}

void UpdateTest::serveManifestBody(const std::string& body) {
  server->route("GET", "/maj.json", [body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json");
  });
}

UpdateManifest UpdateTest::manifestOf(const PublishedBuild& build) const {
  const std::optional<UpdateManifest> manifest =
      parseUpdateManifest(OrderedJson::parse(manifestJson(build)), updateServices().manifestAddress);
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value; a failed parse yields an empty manifest.
  EXPECT_TRUE(manifest.has_value());
  return manifest.value_or(UpdateManifest{});
}

void UpdateTest::freshJournal() {
  scopedJournal.reset();
  if (journal) journal->waitForPendingWrites();
  journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
  scopedJournal = std::make_unique<ScopedJournal>(*journal);
}

QList<JournalEntry> UpdateTest::journalEntries() {
  journal->waitForPendingWrites();
  return journal->readEntries().result();
}

bool UpdateTest::journalHas(const QString& level, const QString& tag) {
  for (const JournalEntry& e : journalEntries())
    if (e.level == level && e.tag == tag) return true;
  return false;
}

QStringList UpdateTest::folderEntries() const {
  // Stays empty when the folder was never made, since entryList then finds nothing.
  QStringList found;
  QDir root(temporaryFolder + QStringLiteral("/root"));
  for (const QString& name : root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) found << name;
  return found;
}

std::unique_ptr<QWidget> dialogWindow() {
  auto window = std::make_unique<QWidget>();
  window->resize(1000, 760);
  window->show();
  return window;
}

}  // namespace quvrel::test
