#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>

#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/app_preferences.h"
#include "core/demo_project.h"
#include "core/document_controller.h"
#include "core/journal.h"
#include "core/page_list.h"
#include "pages/page_actions.h"
#include "await_task.h"
#include "document_support.h"
#include "test_env.h"

namespace quvrel {
namespace {

using test::awaitTask;

PageInfo page(quint64 id, std::optional<QString> layout = std::nullopt) {
  PageInfo p;
  p.id = id;
  p.layout = std::move(layout);
  return p;
}

TEST(PageListRules, WhereANewPageGoes) {
  const QList<PageInfo> pages{page(7), page(8), page(9)};
  struct Case {
    const char* name;
    QList<PageInfo> pages;
    std::optional<quint64> after;
    int expected;
  } cases[] = {
      {"no page given: at the end", pages, std::nullopt, 3},
      {"after the first", pages, 7, 1},
      {"after the last", pages, 9, 3},
      {"a page gone from the list: at the end", pages, 42, 3},
      {"an empty list", {}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pageInsertionIndex(c.pages, c.after), c.expected);
  }
}

TEST(PageListRules, TheLayoutOfANewPage) {
  const auto project = [](QList<PageInfo> pages, std::optional<QString> layout) {
    ProjectInfo info;
    info.pages = std::move(pages);
    info.layout = std::move(layout);
    return info;
  };
  const QString splash = QStringLiteral("splash"), grid6 = QStringLiteral("grid6"), strip = QStringLiteral("strip3");
  struct Case {
    const char* name;
    ProjectInfo project;
    std::optional<quint64> after;
    bool splash;
    QString expected;
  } cases[] = {
      {"a full-page sheet", project({page(1, strip)}, grid6), 1, true, splash},
      {"the given page's layout", project({page(1, strip), page(2, grid6)}, std::nullopt), 1, false, strip},
      {"no page given: the last page's", project({page(1, grid6), page(2, strip)}, std::nullopt), std::nullopt, false, strip},
      {"after a splash page: the project's default", project({page(1, splash)}, strip), 1, false, strip},
      {"after a splash page without a default: grid6", project({page(1, splash)}, std::nullopt), 1, false, grid6},
      {"a splash default is no default", project({page(1, splash)}, splash), 1, false, grid6},
      {"a page without layout: the project's default", project({page(1)}, strip), 1, false, strip},
      {"an empty project: grid6", project({}, std::nullopt), std::nullopt, false, grid6},
      {"an empty layout name", project({page(1, QString())}, QString()), 1, false, grid6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(newPageLayoutName(c.project, c.after, c.splash), c.expected);
  }
}

TEST(PageListRules, ThePresetOfALayoutName) {
  const auto preset = [](const char* id) {
    LayoutPreset p;
    p.id = QString::fromLatin1(id);
    return p;
  };
  const QList<LayoutPreset> presets{preset("strip3"), preset("grid6"), preset("splash")};
  EXPECT_EQ(pickLayoutPreset(presets, QStringLiteral("splash"))->id, QStringLiteral("splash"));
  EXPECT_EQ(pickLayoutPreset(presets, QStringLiteral("unknown"))->id, QStringLiteral("grid6"));
  EXPECT_EQ(pickLayoutPreset({preset("strip3"), preset("splash")}, QStringLiteral("unknown"))->id, QStringLiteral("strip3"));
  EXPECT_FALSE(pickLayoutPreset({}, QStringLiteral("grid6")));
}

// The page list's changes on the demo drawing (three sheets) through the engine library.
class PageListFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
    setDemoAssetFolder(QStringLiteral(QUVREL_DEMO_DIR));
  }
  void SetUp() override {
    dir = test::freshDir(QStringLiteral("page_list"));
    journal = std::make_unique<Journal>(QDir(dir).filePath(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    preferences = std::make_unique<AppPreferences>(QDir(dir).filePath(QStringLiteral("settings")));
    AppPreferences::setInstance(preferences.get());
    controller.setEditor(&editor);
    controller.setDialogs(&dialogs);
    controller.setTexts(texts);
    controller.setRecentFile(QDir(dir).filePath(QStringLiteral("recent_projects.json")));
    const QString path = QDir(dir).filePath(QStringLiteral("Story.qvx"));
    test::writeFile(path, readDemoAsset(QStringLiteral("en")));
    awaitTask(controller.open(path));
    ASSERT_TRUE(controller.project()) << dialogs.messages.join(QLatin1Char('\n')).toStdString();
  }
  void TearDown() override {
    AppPreferences::setInstance(nullptr);
    journal->waitForPendingWrites();
  }

  QList<quint64> ids() const {
    QList<quint64> out;
    for (const PageInfo& p : controller.pages()) out << p.id;
    return out;
  }
  // The page action of a label key, by its text.
  MenuItem action(std::optional<PageInfo> of, const char* key) {
    for (const MenuItem& item : pageActions(controller, of))
      if (item.label == texts.text(QString::fromLatin1(key))) return item;
    ADD_FAILURE() << key << " is not among the page actions";
    return {};
  }
  QStringList enabledKeys(std::optional<PageInfo> of) {
    QStringList keys;
    for (const char* key : {"pe_edit_page", "sheet_add", "sheet_add_after", "sheet_add_cut", "sheet_duplicate",
                            "page_move_earlier", "page_move_later", "sheet_delete"})
      for (const MenuItem& item : pageActions(controller, of))
        if (item.label == texts.text(QString::fromLatin1(key)) && item.isEnabled()) keys << QString::fromLatin1(key);
    return keys;
  }

  UiText texts = UiText::load(QLocale(QStringLiteral("en")));
  QString dir;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  std::unique_ptr<AppPreferences> preferences;
  test::FakeEditor editor;
  test::ScriptedDialogs dialogs;
  DocumentController controller;
};

TEST_F(PageListFiles, WhichPageActionsAreEnabled) {
  const QList<PageInfo> pages = controller.pages();
  ASSERT_EQ(pages.size(), 3);
  EXPECT_EQ(enabledKeys(std::nullopt), (QStringList{"sheet_add", "sheet_add_cut"})) << "no page: only the two adds";
  EXPECT_EQ(enabledKeys(pages[0]), (QStringList{"pe_edit_page", "sheet_add_after", "sheet_add_cut", "sheet_duplicate",
                                                "page_move_later", "sheet_delete"}));
  EXPECT_EQ(enabledKeys(pages[1]), (QStringList{"pe_edit_page", "sheet_add_after", "sheet_add_cut", "sheet_duplicate",
                                                "page_move_earlier", "page_move_later", "sheet_delete"}));
  EXPECT_FALSE(action(pages[2], "page_move_later").isEnabled()) << "the last cannot move later";
  EXPECT_TRUE(action(pages[2], "sheet_delete").danger);

  // Down to one sheet: it cannot be deleted.
  dialogs.confirmAnswer = true;
  awaitTask(controller.deletePage(pages[2]));
  awaitTask(controller.deletePage(pages[1]));
  ASSERT_EQ(ids(), (QList<quint64>{pages[0].id}));
  EXPECT_FALSE(action(controller.pages()[0], "sheet_delete").isEnabled());
}

TEST_F(PageListFiles, AddDuplicateMoveAndDeleteChangeTheListAndTheSelectedPage) {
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

  awaitTask(controller.duplicatePage(*controller.pageById(before[2])));
  EXPECT_EQ(ids().size(), 6);
  EXPECT_EQ(ids()[4], *controller.currentPage()) << "the copy follows its original";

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
  EXPECT_FALSE(controller.currentPage());
  EXPECT_TRUE(controller.pageEdited()) << "the changes wait for the next save";
}

TEST_F(PageListFiles, DeletingThePageOfTheOpenPanelClosesItAndShowsTheAlbum) {
  const PageInfo first = controller.pages()[0];
  awaitTask(controller.openPanel(first, first.panels.first()));
  ASSERT_EQ(controller.screen(), Screen::studio);
  ASSERT_EQ(controller.currentPanel(), first.panels.first().id);
  dialogs.confirmAnswer = true;
  awaitTask(controller.deletePage(first));
  EXPECT_FALSE(controller.currentPanel());
  EXPECT_EQ(controller.screen(), Screen::album);
  EXPECT_FALSE(ids().contains(first.id));
}

TEST_F(PageListFiles, AFailedChangeIsJournalledAndSaidAndTheListRefreshedAllTheSame) {
  const int revision = controller.albumRevision();
  PageInfo gone = page(987654321);
  awaitTask(controller.duplicatePage(gone));
  EXPECT_EQ(ids().size(), 3);
  EXPECT_GT(controller.albumRevision(), revision) << "refreshed in any case";
  ASSERT_FALSE(editor.statuses.isEmpty());
  const QString said = editor.statuses.last();
  EXPECT_TRUE(said.startsWith(texts.text(QStringLiteral("page_change_failed"), {{QStringLiteral("erreur"), QString()}})))
      << said.toStdString();
  journal->waitForPendingWrites();
  const QList<JournalEntry> entries = journal->readEntries().result();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const JournalEntry& e) { return e.tag == QStringLiteral("project.pages"); }));
  EXPECT_FALSE(controller.pageEdited());
}

}  // namespace
}  // namespace quvrel
