/*
 * Runs the document controller against the real engine library and real project files, with a fake
 * editor and scripted dialogs in place of the windows. The base fixture wires these together in a
 * fresh folder, and the derived one also opens a copy of the demo with three sheets. The tests
 * cover installing and forgetting the demo, opening, saving and creating projects, and changing
 * the page list. Results are read from several sides: the files on disk, the recent list, the
 * journal, the dialogs' records and the exported pixels.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <exception>
#include <type_traits>

#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/project_creation.h"
#include "core/project_files.h"
#include "pages/page_actions.h"
#include "await_task.h"
#include "document_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

using test::awaitTask;

// These tests read and write real project files through the engine library.
class DocumentFiles : public ::testing::Test {
 protected:
  // The derived fixture inherits this, so it runs once for each of the two suites. The engine is a
  // single instance shared by both, and the check keeps the second run from initialising it again.
  static void SetUpTestSuite() {
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
    setDemoAssetFolder(QStringLiteral(QUVREL_DEMO_DIR));
  }
  void SetUp() override {
    // The recent list, the journal and the settings all live under this fresh folder, so nothing
    // carries over from an earlier test through them.
    dir = test::freshDir(QStringLiteral("documents"));
    recent = QDir(dir).filePath(QStringLiteral("recent_projects.json"));
    journal = std::make_unique<Journal>(QDir(dir).filePath(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    preferences = std::make_unique<AppPreferences>(QDir(dir).filePath(QStringLiteral("settings")));
    AppPreferences::setInstance(preferences.get());
    controller.setEditor(&editor);
    controller.setDialogs(&dialogs);
    controller.setTexts(UiText::load(QLocale(QStringLiteral("en"))));
    controller.setRecentFile(recent);
  }
  void TearDown() override {
    // The shared pointer to the preferences is cleared here because the object itself goes away
    // with the fixture. Waiting for the journal lets its background writes finish before the test
    // ends.
    AppPreferences::setInstance(nullptr);
    journal->waitForPendingWrites();
  }

  // The copy is written directly, without the installation steps, so the application has no record
  // of it and treats it as the user's own file.
  QString demoCopy(const QString& name) {
    const QString path = QDir(dir).filePath(name);
    test::writeFile(path, readDemoAsset(QStringLiteral("en")));
    return path;
  }

  // The composite of the panel on the canvas, as PNG decoded.
  QImage canvasPicture() { return QImage::fromData(awaitTask(engineExportSheetPng(editor.session())), "PNG"); }

  QString dir;
  QString recent;
  // The order of these members matters, since they are destroyed from last to first. The
  // controller goes before the editor and the dialogs it points to, and the scoped journal before
  // the journal it refers to.
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  std::unique_ptr<AppPreferences> preferences;
  test::FakeEditor editor;
  test::ScriptedDialogs dialogs;
  DocumentController controller;
};

// The demo the first start installs shows its story: every sheet of every language holds ink.
TEST_F(DocumentFiles, EverySheetOfEveryDemoIsDrawn) {
  for (const QString& code : UiText::supportedLanguages()) {
    SCOPED_TRACE(code.toStdString());
    const QString path = QDir(dir).filePath(code + QStringLiteral(".qvx"));
    test::writeFile(path, readDemoAsset(code));
    ProjectHandle project = awaitTask(engineOpenProject(path));
    const ProjectInfo info = engineProjectInfo(project);
    ASSERT_EQ(info.pages.size(), 3);
    for (const PageInfo& page : info.pages)
      for (const PanelInfo& panel : page.panels) {
        DrawingSession sheet = awaitTask(engineOpenPanelSession(project, panel.id, QStringLiteral("Couleurs")));
        const QImage picture = QImage::fromData(awaitTask(engineExportSheetPng(sheet)), "PNG");
        sheet.dispose();
        ASSERT_FALSE(picture.isNull());
        // Looks at every fourth pixel in both directions, one in sixteen, and counts those darker
        // than 200 on the scale of 0 to 255. White paper does not count. More than 500 hits stand
        // for roughly 8000 dark pixels, so a blank sheet or a few specks fail.
        int inked = 0;
        for (int y = 0; y < picture.height(); y += 4)
          for (int x = 0; x < picture.width(); x += 4)
            if (qGray(picture.pixel(x, y)) < 200) ++inked;
        EXPECT_GT(inked, 500) << "panel " << panel.id;
      }
    project.dispose();
  }
}

TEST_F(DocumentFiles, FirstStartInstallsTheDemoOfTheLanguageOnce) {
  // The tests run with this variable set, and installation does nothing while it is. It is removed
  // just for the call and put back straight after, so the rest of the process stays in test mode.
  qunsetenv("QUVREL_TEST_MODE");
  awaitTask(installDemoIfNeeded(QStringLiteral("de"), recent));
  qputenv("QUVREL_TEST_MODE", "1");
  const QString demo = joinPath(documentsDir(), QStringLiteral("Quvrel"), QStringLiteral("Der kleine Fuchs und der Mond.qvx"));
  ASSERT_TRUE(QFileInfo::exists(demo));
  // This flag, and not the presence of the file, decides whether a later start installs again. The
  // second start below shows it by finding the file gone and leaving it so.
  EXPECT_TRUE(preferences->values().demoOffered);
  QList<RecentProject> list = awaitTask(loadRecentProjects(recent));
  ASSERT_FALSE(list.isEmpty());
  EXPECT_EQ(list.first().path, demo);
  EXPECT_EQ(list.first().title, QStringLiteral("Der kleine Fuchs und der Mond"));

  // A second start copies nothing, even when the file has gone.
  QFile::remove(demo);
  qunsetenv("QUVREL_TEST_MODE");
  awaitTask(installDemoIfNeeded(QStringLiteral("de"), recent));
  qputenv("QUVREL_TEST_MODE", "1");
  EXPECT_FALSE(QFileInfo::exists(demo));

  // Forgetting the installed copy deletes it; a user's file of the same name elsewhere stays.
  const QString installed = awaitTask(ensureDemoProject(QStringLiteral("de"), recent));
  const QString own = demoCopy(QStringLiteral("Der kleine Fuchs und der Mond.qvx"));
  awaitTask(forgetRecentProject(own, recent));
  EXPECT_TRUE(QFileInfo::exists(own));
  // The two files have the same name, yet only this one was recorded at installation, and so only
  // this one is deleted with its entry.
  list = awaitTask(forgetRecentProject(installed, recent));
  EXPECT_FALSE(QFileInfo::exists(installed));
  EXPECT_TRUE(list.isEmpty());
}

// A stop after any step of the installation (a kill, a crash, a full disk) never leaves a copy
// that the application would not know as its own: forgetting it deletes it, and the next start
// completes the installation.
TEST_F(DocumentFiles, ADemoInstallationStoppedAtAnyStepLeavesNoUnrecordedCopy) {
  const auto contentOf = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const QByteArray bytes = readDemoAsset(QStringLiteral("fr"));
  // Only the number of steps is wanted here. None of them is run, so the empty path does no harm.
  const qsizetype stepCount = qsizetype(demoInstallSteps(QString(), bytes).size());
  ASSERT_EQ(stepCount, 3);
  // The bounds are inclusive, which gives four rounds: stop 0 runs no step, 1 and 2 break off
  // midway, and 3 completes the installation.
  for (qsizetype stop = 0; stop <= stepCount; ++stop) {
    SCOPED_TRACE(QStringLiteral("stopped after %1 steps").arg(stop).toStdString());
    const QString path = QDir(test::freshDir(QStringLiteral("demo-stop"))).filePath(QStringLiteral("Le petit renard et la lune.qvx"));
    const std::vector<DemoInstallStep> steps = demoInstallSteps(path, bytes);
    for (qsizetype i = 0; i < stop; ++i) steps[size_t(i)].run();
    // Asks for the recorded paths afresh on each call, as the answer changes during a round. Paths
    // are compared with samePath because the same file may be spelled in more than one way.
    const auto recorded = [&] {
      const QStringList installed = installedDemoPaths();
      return std::any_of(installed.begin(), installed.end(), [&](const QString& p) { return samePath(p, path); });
    };
    // The record has to be made before the file gets its final name. In the other order, a stop in
    // between would leave a copy that nobody knows to delete.
    if (QFileInfo::exists(path)) EXPECT_TRUE(recorded()) << "a copy under its own name has its record";
    // The last step alone makes the file appear under its own name. After one or two steps there
    // is nothing at the path, so a half-finished file is never taken for a project.
    EXPECT_EQ(QFileInfo::exists(path), stop == stepCount);

    // The next start, finding no copy, runs the steps again from the beginning.
    if (!QFileInfo::exists(path))
      for (const DemoInstallStep& step : demoInstallSteps(path, bytes)) step.run();
    EXPECT_EQ(contentOf(path), bytes);
    EXPECT_TRUE(recorded());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".installing")));
    awaitTask(forgetRecentProject(path, recent));
    EXPECT_FALSE(QFileInfo::exists(path)) << "forgetting the copy deletes it";
    // The record must go with the file. If it stayed, a file of the user's put at this path later
    // would be taken for the demo and deleted.
    EXPECT_FALSE(recorded());
  }

  // A file that appeared under the demo's name meanwhile is never replaced.
  const QString path = QDir(test::freshDir(QStringLiteral("demo-taken"))).filePath(QStringLiteral("Le petit renard et la lune.qvx"));
  const std::vector<DemoInstallStep> steps = demoInstallSteps(path, bytes);
  steps[0].run();
  steps[1].run();
  // The user's file arrives after the first two steps, when only the final naming is left. That
  // step must fail rather than replace it, and must also clear away its temporary file.
  test::writeFile(path, "the user's own");
  EXPECT_THROW(steps[2].run(), FileSystemError);
  EXPECT_EQ(contentOf(path), QByteArray("the user's own"));
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".installing")));
}

TEST_F(DocumentFiles, UnderTheTestModeNothingIsInstalled) {
  awaitTask(installDemoIfNeeded(QStringLiteral("fr"), recent));
  // The flag stays unset, so a test run does not use up the offer and a later normal start can
  // still install the demo.
  EXPECT_FALSE(preferences->values().demoOffered);
  EXPECT_FALSE(QFileInfo::exists(demoFilePath(QStringLiteral("fr"))));
}

TEST_F(DocumentFiles, OpeningATextFileSaysItIsNotAProject) {
  const QString notes = QDir(dir).filePath(QStringLiteral("notes.txt"));
  test::writeFile(notes, "a shopping list, not a drawing\n");
  awaitTask(controller.open(notes));
  // The recorded form is "title|message". Comparing the whole list also shows that exactly one
  // dialog appeared.
  EXPECT_EQ(dialogs.messages,
            QStringList{QStringLiteral("Cannot open|This file is not a Quvrel project, or it is damaged.")});
  EXPECT_FALSE(controller.project());
}

TEST_F(DocumentFiles, SaveAsThenReopenGivesTheSamePixels) {
  const QString original = demoCopy(QStringLiteral("Story.qvx"));
  awaitTask(controller.open(original));
  ASSERT_TRUE(controller.project()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
  const ProjectInfo info = engineProjectInfo(*controller.project());
  ASSERT_FALSE(info.pages.isEmpty());
  // A panel must be open before the picture is taken, because canvasPicture exports the session
  // that the controller has attached to the editor.
  awaitTask(controller.openPanel(info.pages.first(), info.pages.first().panels.first()));
  ASSERT_EQ(controller.screen(), Screen::studio);
  const QImage before = canvasPicture();
  ASSERT_FALSE(before.isNull());

  // Must stay alive until saveAs has finished, since saveAs asks the selector that is installed at
  // that moment.
  test::ScriptedFileSelector selector;
  selector.answer = QDir(dir).filePath(QStringLiteral("Copy"));  // no extension: one is added
  awaitTask(controller.saveAs());
  const QString copy = QDir(dir).filePath(QStringLiteral("Copy.qvx"));
  ASSERT_TRUE(QFileInfo::exists(copy)) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
  // The suggested name comes from the project's title and not from its file, which is called
  // Story.qvx here.
  EXPECT_EQ(selector.askedName, QStringLiteral("The Little Fox and the Moon.qvx"));
  EXPECT_EQ(awaitTask(loadRecentProjects(recent)).first().path, copy);

  // A second controller with its own editor shares no session with the first, so the pixels it
  // shows must have come from the saved file.
  DocumentController reopened;
  test::FakeEditor otherEditor;
  reopened.setEditor(&otherEditor);
  reopened.setTexts(UiText::load(QLocale(QStringLiteral("en"))));
  reopened.setRecentFile(recent);
  awaitTask(reopened.open(copy));
  ASSERT_TRUE(reopened.project());
  const ProjectInfo copied = engineProjectInfo(*reopened.project());
  awaitTask(reopened.openPanel(copied.pages.first(), copied.pages.first().panels.first()));
  const QImage after = QImage::fromData(awaitTask(engineExportSheetPng(otherEditor.session())), "PNG");
  // Both pictures are brought to one pixel format first, so that a difference in storage is not
  // reported as a difference in the drawing.
  EXPECT_EQ(after.convertToFormat(QImage::Format_ARGB32), before.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(DocumentFiles, OpeningADrawingIsJournalledWithItsPages) {
  NewDrawingRequest request;
  // The blanks around the title are dropped before it is used for both the project's title and the
  // file name.
  request.title = QStringLiteral("  Fox ");
  request.folder = dir;
  request.dpi = 72;
  ProjectHandle created = awaitTask(createNewDrawing(request));
  EXPECT_EQ(engineProjectInfo(created).path, QDir(dir).filePath(QStringLiteral("Fox.qvx")));
  EXPECT_EQ(engineProjectInfo(created).title, QStringLiteral("Fox"));
  // The same title again gets the next free number.
  ProjectHandle second = awaitTask(createNewDrawing(request));
  EXPECT_EQ(engineProjectInfo(second).path, QDir(dir).filePath(QStringLiteral("Fox (2).qvx")));
  // Only the first project is handed to the controller, so this one has to be released here.
  second.dispose();

  EXPECT_TRUE(awaitTask(controller.setProject(created)));
  // Entries are written in the background; reading before the writes are done could miss the one
  // looked for.
  journal->waitForPendingWrites();
  const QList<JournalEntry> entries = journal->readEntries().result();
  const bool found = std::any_of(entries.begin(), entries.end(), [](const JournalEntry& e) {
    return e.tag == QStringLiteral("project") && e.body.trimmed() == QStringLiteral("opened drawing Fox.qvx (1 pages)");
  });
  EXPECT_TRUE(found);
  EXPECT_EQ(controller.screen(), Screen::studio);  // one sheet: straight to drawing
}

// The page list's changes on the demo drawing (three sheets).
class DocumentPages : public DocumentFiles {
 protected:
  void SetUp() override {
    // The base has to run first: it connects the editor, the dialogs and the recent file that
    // opening a project uses.
    DocumentFiles::SetUp();
    awaitTask(controller.open(demoCopy(QStringLiteral("Story.qvx"))));
    ASSERT_TRUE(controller.project()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
  }

  QList<quint64> ids() const {
    QList<quint64> out;
    for (const PageInfo& p : controller.pages()) out << p.id;
    return out;
  }
  // The page action of a label key, by its text.
  MenuItem action(std::optional<PageInfo> of, const char* key) {
    // Items are found by their displayed text, so texts must be in the same language as the
    // controller's, which is English in both. A missing item is reported as a failure and an empty
    // one returned, so the caller can go on.
    for (const MenuItem& item : pageActions(controller, of))
      if (item.label == texts.text(QString::fromLatin1(key))) return item;
    ADD_FAILURE() << key << " is not among the page actions";
    return {};
  }
  // The result follows the order of the keys listed here and not that of the menu. A disabled
  // action and an absent one are both simply left out.
  QStringList enabledKeys(std::optional<PageInfo> of) {
    QStringList keys;
    for (const char* key : {"pe_edit_page", "sheet_add", "sheet_add_after", "sheet_add_cut", "sheet_duplicate",
                            "page_move_earlier", "page_move_later", "sheet_delete"})
      for (const MenuItem& item : pageActions(controller, of))
        if (item.label == texts.text(QString::fromLatin1(key)) && item.isEnabled()) keys << QString::fromLatin1(key);
    return keys;
  }

  UiText texts = UiText::load(QLocale(QStringLiteral("en")));
};

TEST_F(DocumentPages, WhichPageActionsAreEnabled) {
  const QList<PageInfo> pages = controller.pages();
  ASSERT_EQ(pages.size(), 3);
  EXPECT_EQ(enabledKeys(std::nullopt), (QStringList{"sheet_add", "sheet_add_cut"})) << "no page: only the two adds";
  // With a page given, "sheet_add" gives way to "sheet_add_after". The first sheet cannot move
  // earlier, so that key is missing here and appears for the second one.
  EXPECT_EQ(enabledKeys(pages[0]), (QStringList{"pe_edit_page", "sheet_add_after", "sheet_add_cut", "sheet_duplicate",
                                                "page_move_later", "sheet_delete"}));
  EXPECT_EQ(enabledKeys(pages[1]), (QStringList{"pe_edit_page", "sheet_add_after", "sheet_add_cut", "sheet_duplicate",
                                                "page_move_earlier", "page_move_later", "sheet_delete"}));
  EXPECT_FALSE(action(pages[2], "page_move_later").isEnabled()) << "the last cannot move later";
  EXPECT_TRUE(action(pages[2], "sheet_delete").danger);

  // Down to one sheet: it cannot be deleted.
  dialogs.confirmAnswer = true;
  // The pages come from the copy of the list made at the start, so they can still be used after
  // the first deletion has changed the controller's own list.
  awaitTask(controller.deletePage(pages[2]));
  awaitTask(controller.deletePage(pages[1]));
  ASSERT_EQ(ids(), (QList<quint64>{pages[0].id}));
  EXPECT_FALSE(action(controller.pages()[0], "sheet_delete").isEnabled());
}

TEST_F(DocumentPages, AddDuplicateMoveAndDeleteChangeTheListAndTheSelectedPage) {
  const QList<quint64> before = ids();
  const int revision = controller.albumRevision();

  // After the first sheet; a drawing's new sheet is a full page.
  const std::optional<quint64> added = awaitTask(controller.addPage(controller.pages()[0], std::nullopt));
  ASSERT_TRUE(added);
  EXPECT_EQ(ids(), (QList<quint64>{before[0], *added, before[1], before[2]}));
  EXPECT_EQ(controller.pageById(added)->layout, QStringLiteral("splash"));
  EXPECT_EQ(controller.currentPage(), added);
  EXPECT_EQ(editor.pages.size(), 4) << "the editor's pages follow";
  EXPECT_GT(controller.albumRevision(), revision);

  // No page given: at the end.
  const std::optional<quint64> last = awaitTask(controller.addPage(std::nullopt, false));
  ASSERT_TRUE(last);
  EXPECT_EQ(ids().last(), *last);

  // The list now holds five sheets, with before[2] at index 3 and the last added one at 4. The
  // copy takes index 4 and pushes that one to 5, which makes six.
  awaitTask(controller.duplicatePage(*controller.pageById(before[2])));
  EXPECT_EQ(ids().size(), 6);
  EXPECT_EQ(ids()[4], *controller.currentPage()) << "the copy follows its original";

  // The target is the position in the finished list. Moving before[0] from 0 to 2 puts the added
  // sheet and before[1] in front of it.
  awaitTask(controller.movePageTo(*controller.pageById(before[0]), 2));
  EXPECT_EQ(ids()[2], before[0]);
  EXPECT_EQ(controller.currentPage(), before[0]);

  // Deleting asks first; "no" keeps the sheet.
  dialogs.confirmAnswer = false;
  awaitTask(controller.deletePage(*controller.pageById(before[1])));
  EXPECT_EQ(ids().size(), 6);
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions[0].endsWith(texts.text(QStringLiteral("sheet_delete_message"))));
  dialogs.confirmAnswer = true;
  awaitTask(controller.deletePage(*controller.pageById(before[1])));
  EXPECT_FALSE(ids().contains(before[1]));
  // The selection ends up empty although before[0], selected by the move, is still in the list.
  EXPECT_FALSE(controller.currentPage());
  EXPECT_TRUE(controller.pageEdited()) << "the changes wait for the next save";
}

TEST_F(DocumentPages, DeletingThePageOfTheOpenPanelClosesItAndShowsTheAlbum) {
  const PageInfo first = controller.pages()[0];
  awaitTask(controller.openPanel(first, first.panels.first()));
  ASSERT_EQ(controller.screen(), Screen::studio);
  // Confirms that the panel about to lose its page really is the open one; otherwise the checks
  // after the deletion would prove nothing.
  ASSERT_EQ(controller.currentPanel(), first.panels.first().id);
  dialogs.confirmAnswer = true;
  awaitTask(controller.deletePage(first));
  EXPECT_FALSE(controller.currentPanel());
  EXPECT_EQ(controller.screen(), Screen::album);
  EXPECT_FALSE(ids().contains(first.id));
}

TEST_F(DocumentPages, AFailedChangeIsJournalledAndSaidAndTheListRefreshedAllTheSame) {
  const int revision = controller.albumRevision();
  PageInfo gone;
  // No sheet has this id, so the engine is asked to duplicate something that does not exist and
  // the change fails.
  gone.id = 987654321;
  awaitTask(controller.duplicatePage(gone));
  EXPECT_EQ(ids().size(), 3);
  EXPECT_GT(controller.albumRevision(), revision) << "refreshed in any case";
  ASSERT_FALSE(dialogs.messages.isEmpty()) << "the failure is shown in a dialog";
  const QString said = dialogs.messages.last();
  EXPECT_TRUE(said.startsWith(texts.text(QStringLiteral("page_change_failed")) + QLatin1Char('|'))) << said.toStdString();
  // The one extra character is the separator, so a longer text means that something follows the
  // title.
  EXPECT_GT(said.size(), texts.text(QStringLiteral("page_change_failed")).size() + 1) << "with the engine's words";
  journal->waitForPendingWrites();
  const QList<JournalEntry> entries = journal->readEntries().result();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const JournalEntry& e) { return e.tag == QStringLiteral("project.pages"); }));
  // A change that failed must not mark the project as edited, or the user would be asked to save
  // nothing.
  EXPECT_FALSE(controller.pageEdited());
}

}  // namespace
}  // namespace quvrel
