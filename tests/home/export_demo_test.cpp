// The export dialog over the real engine: the demo album written as numbered PNG pages into a
// folder and as one PDF document.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/atomic_file.h"
#include "core/demo_project.h"
#include "core/file_selector.h"
#include "core/journal.h"
#include "home/export_dialog.h"
#include "home/export_run.h"
#include "kit/buttons.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace quvrel {
namespace {

using test::awaitTask;

// Answers the dialog's file questions at once from two fields, so no native window blocks the
// test. The fields are read at the time of the call, so each must be set before the export that
// asks for it is started.
class FixedSelector : public FileSelector {
 public:
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup>) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QString>> saveFile(QList<FileTypeGroup>, QString, std::optional<QString>) override {
    co_return savePath;
  }
  QCoro::Task<std::optional<QString>> chooseFolder(std::optional<QString>) override { co_return folder; }
  std::optional<QString> savePath, folder;
};

TEST(ExportDemoTest, TheDemoAlbumIsWrittenAsNumberedPagesAndAsOnePdf) {
  // The engine is one instance for the whole process, so it is initialised only if nothing has
  // done so before.
  if (!EngineLib::instance().isInitialised())
    awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  Journal journal(test::freshDir(QStringLiteral("logs")));
  ScopedJournal scopedJournal(journal);
  AppPreferences preferences(test::freshDir(QStringLiteral("prefs")));
  AppPreferences::setInstance(&preferences);
  FixedSelector selector;
  setFileSelector(&selector);

  const QString folder = test::freshDir(QStringLiteral("demo-export"));
  const QString project = QDir(folder).filePath(QStringLiteral("demo.qvx"));
  writeFileAtomically(project, readDemoAsset(QStringLiteral("en")));
  const ProjectHandle handle = awaitTask(engineOpenProject(project));
  const ProjectInfo info = engineProjectInfo(handle);
  // At least two pages are needed for the numbering of the files to mean anything.
  ASSERT_GE(info.pages.size(), 2);

  ExportDialogInput input;
  input.texts = UiText::load(QLocale(QLocale::English));
  input.project = handle;
  input.prepare = []() -> QCoro::Task<bool> { co_return true; };
  QWidget window;
  window.resize(1200, 800);
  auto* dialog = new ExportDialog(input, &window);
  dialog->setGeometry(window.rect());
  window.show();
  ASSERT_EQ(dialog->model().scope, ExportScope::album);
  // An error also ends the wait, so a failed preview is reported by the next line with its text
  // instead of running into the 20 second timeout.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->previewImage().isNull() || dialog->errorText(); }, 20000));
  ASSERT_FALSE(dialog->errorText()) << dialog->errorText()->toStdString();
  // The page loop below dereferences this size and expects every PNG to have it.
  ASSERT_TRUE(dialog->model().previewSize);

  const QString pages = QDir(folder).filePath(QStringLiteral("pages"));
  ASSERT_TRUE(QDir().mkpath(pages));
  selector.folder = pages;
  dialog->applyChange([](ExportModel& m) { m.format = QStringLiteral("png"); });
  // Calls the button's action directly, so the test does not depend on where the button lies or on
  // mouse events.
  dialog->startButton()->options().action();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->resultPath() || dialog->errorText(); }, 60000));
  ASSERT_FALSE(dialog->errorText()) << dialog->errorText()->toStdString();
  const QString base = exportBaseFileName(info);
  // The digit width comes from the page count, and the expected paths are built with it from page
  // 1 upwards, using the shared naming helpers rather than fixed strings.
  const int width = albumNumberWidth(int(info.pages.size()));
  for (int n = 1; n <= int(info.pages.size()); ++n) {
    const QString path = albumImagePath(pages, base, n, width, QStringLiteral("png"));
    const QImage page(path);
    EXPECT_FALSE(page.isNull()) << path.toStdString();
    EXPECT_EQ(page.size(), QSize(dialog->model().previewSize->first, dialog->model().previewSize->second)) << path.toStdString();
  }
  // The loop only proves that the expected pages exist; the count also catches surplus files in
  // the folder.
  EXPECT_EQ(QDir(pages).entryList(QDir::Files).size(), info.pages.size());

  // Given without an extension on purpose: the result is expected at Album.pdf.
  selector.savePath = QDir(folder).filePath(QStringLiteral("Album"));
  dialog->applyChange([](ExportModel& m) { m.format = QStringLiteral("pdf"); });
  dialog->startButton()->options().action();
  const QString pdf = QDir(folder).filePath(QStringLiteral("Album.pdf"));
  // Compares with the PDF path because the same dialog has already finished the PNG export, and a
  // result left from that run would end a looser wait too early.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->resultPath() == pdf || dialog->errorText(); }, 60000));
  ASSERT_FALSE(dialog->errorText()) << dialog->errorText()->toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
  // A valid header alone could belong to an almost empty document, so a minimum size is required
  // as well.
  EXPECT_GT(file.size(), 10000);

  // The selector and the preferences are locals of this test, so the global pointers to them must
  // be cleared before they go out of scope.
  setFileSelector(nullptr);
  AppPreferences::setInstance(nullptr);
}

}  // namespace
}  // namespace quvrel
