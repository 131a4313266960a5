#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include "core/app_preferences.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "../core/core_test_util.h"
#include "https_test_server.h"
#include "settings/update_check.h"
#include "test_signing_key.h"

namespace quvrel::test {

// One published build as a test serves it: the manifest's fields and the installer's bytes.
struct PublishedBuild {
  std::string version = "0.3.0";
  QByteArray installer = QByteArray(300000, 'q');
  std::string path = "/quvrel-0.3.0.exe";
  std::string notes = R"({"fr":"Des pinceaux plus vifs.","en":"Livelier brushes."})";
};

// Each test: its own journal, preferences and temporary folder; a local HTTPS server that serves
// the signed manifest at "/maj.json"; the engine trusting this run's throw-away key; a launcher
// that records "would start <path>" instead of starting anything.
class UpdateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The manifest's JSON text for a build (its url on this server, its digest and size).
  std::string manifestJson(const PublishedBuild& build) const;
  // The envelope {payload, signature}, signed with the trusted key unless another is given.
  static std::string envelope(const std::string& payload, const TestSigningKey* signer = nullptr);
  // Serves the build: the signed manifest and the installer.
  void publish(const PublishedBuild& build);
  // Serves this body at "/maj.json".
  void serveManifestBody(const std::string& body);
  // The manifest as the application reads it for the build.
  UpdateManifest manifestOf(const PublishedBuild& build) const;

  void freshJournal();
  QList<JournalEntry> journalEntries();
  bool journalHas(const QString& level, const QString& tag);
  QStringList folderEntries() const;  // what the temporary folder holds

  static std::unique_ptr<TestSigningKey> signer;
  std::unique_ptr<HttpsTestServer> server;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  std::unique_ptr<AppPreferences> preferences;
  QString temporaryFolder;
  QStringList launched;  // "would start <path>"
  UiText english;
  UiText german;

 private:
  UpdateServices saved_;
};

// A shown window that dialogs go over.
std::unique_ptr<QWidget> dialogWindow();

// The open dialog of the type (or the widget of the type inside it) over the window, if any.
template <typename T>
T* shownInOverlay(QWidget* window) {
  Overlay* overlay = Overlay::find(window);
  if (!overlay) return nullptr;
  T* found = nullptr;
  for (DialogRoute* route : overlay->findChildren<DialogRoute*>())
    if (!route->isClosing())
      if (T* widget = route->dialog()->findChild<T*>(); widget || (widget = qobject_cast<T*>(route->dialog())))
        found = widget;
  return found;
}

// Closes every dialog still open over the window, so that its end reaches this test, not the next.
inline void closeOpenDialogs(QWidget* window) {
  if (Overlay* overlay = Overlay::find(window))
    for (DialogRoute* route : overlay->findChildren<DialogRoute*>())
      if (!route->isClosing()) route->close(std::nullopt);
}

// A click in the middle of a shown widget.
inline void tap(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(widget->isVisible());
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}

}  // namespace quvrel::test
