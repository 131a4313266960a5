// The cast screen's import from another album over the recording fake engine: the panel's slide,
// what it shows of the other album, what the import sends and how it is reported.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>

#include "await_task.h"
#include "base/async.h"
#include "bridge/engine_function_ids.h"
#include "core/recent_projects.h"
#include "document_support.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/dialog_frame.h"
#include "kit/icon_button.h"
#include "kit/text_block.h"
#include "pages/cast_import_dialog.h"
#include "pages/cast_screen.h"
#include "pages_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

// The uid is stored in key, and face in value8, which is -1 unless a test gives one.
CastEntry entry(quint64 id, const QString& uid, const QString& name, QList<quint32> sheets = {}, qint32 face = -1) {
  CastEntry e;
  e.id = id;
  e.key = uid;
  e.kind = QStringLiteral("character");
  e.name = name;
  e.pictures = std::move(sheets);
  e.value8 = face;
  return e;
}

// Fixture for the cast screen and its import panel. Standing replies feed what the screen reads by
// itself, while the calls under test stay pending until a test answers them, so the state in
// between can be checked. The fixture owns the screen; widgets are looked up by object name after
// the rebuilds have settled.
class CastImportTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // The open cast: one entry with a uid and one without.
    setCast({entry(1, QStringLiteral("u-fox"), QStringLiteral("Renard")), entry(2, QString(), QStringLiteral("Hibou"))});
    fake().setStandingReply(functionId::engineCastNameLimit, okReply([](bridge::WireWriter& w) { w.putUint32(80); }));
    fake().setStandingReply(functionId::engineCastSheetLimit, okReply([](bridge::WireWriter& w) { w.putUint32(24); }));
    // The only recent project is the open one.
    RecentProject open;
    open.path = album().path;
    // Awaited, so the list is written before a panel reads it.
    awaitTask(saveRecentProjects(recentProjectsFile(), {open}));
  }
  void TearDown() override {
    // The screen was built on the project of the base fixture, so it is destroyed before that
    // fixture is taken down.
    screen.reset();
    // The settings are one shared instance that outlives the test; left on, reduced motion would
    // carry over into the tests that follow.
    KitSettings::instance().setReducedMotion(false);
    PagesTest::TearDown();
  }

  // Replaces what the next read of the cast returns. A screen that has already read its cast keeps
  // the old one until it reads again.
  void setCast(const QList<CastEntry>& cast) {
    fake().setStandingReply(functionId::engineCastList, okReply([&](bridge::WireWriter& w) {
      w.putList(cast, [](bridge::WireWriter& w, const CastEntry& e) { e.encode(w); });
    }));
  }
  // A second call replaces the screen and destroys the earlier one, so widget pointers taken from
  // that one must not be used afterwards.
  CastScreen* openScreen(int width = 1280) {
    CastScreen::Actions actions;
    // The save completes at once and just counts. It captures the fixture and not the screen, so
    // it still works after the screen is gone.
    actions.save = [this]() -> QCoro::Task<> {
      ++saves;
      co_return;
    };
    screen = std::make_unique<CastScreen>(project(), texts, std::move(actions));
    screen->resize(width, 800);
    screen->show();
    return screen.get();
  }
  static QByteArray albumReply(const AlbumLibrary& album) {
    return okReply([&](bridge::WireWriter& w) { album.encode(w); });
  }
  // The other album: an entry already here by its uid, one whose empty uid the open cast shares,
  // and an unnamed one.
  static AlbumLibrary otherAlbum() {
    AlbumLibrary album;
    album.text1 = QStringLiteral("album");
    album.text2 = QStringLiteral("Autre");
    // Ids differ from those of the open cast, 11 here against 1 there for the same uid, so a match
    // can come only from the uid. The markup in the second name has to appear as typed.
    album.entries = {entry(11, QStringLiteral("u-fox"), QStringLiteral("Renard")),
                     entry(12, QString(), QStringLiteral("<img src=x>"), {4, 5}),
                     entry(13, QStringLiteral("u-owl"), QString())};
    return album;
  }
  // The screen's widgets once its rebuilds are done: the ones they replaced deleted, the new
  // ones shown.
  static void settle() {
    // Deferred deletes are sent by hand because processEvents alone does not carry them out here.
    // The rounds repeat since handling one event can post further rebuilds or deletions.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }
  // Settles first, so that the result is a current widget and not one about to be deleted. It is
  // null when no child has both the type and the name.
  template <typename W>
  W* find(const QString& name) const {
    settle();
    return screen->findChild<W*>(name);
  }
  void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
  // Opens the panel and shows the other album, read by the fake engine.
  CastImportDialog* showOtherAlbum() {
    screen->setImportOpen(true);
    CastImportDialog* dialog = screen->importDialog();
    if (!dialog) return nullptr;
    // This starts a read that stays pending until the answer below; the wait for the title then
    // makes sure the rows are there before a test uses them.
    dialog->showAlbumAt(QStringLiteral("/albums/Autre.qvx"));
    EXPECT_TRUE(answerAsync(functionId::engineReadAlbumLibrary, albumReply(otherAlbum())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowShows(QStringLiteral("Autre")); }, 3000));
    return dialog;
  }
  // Looks for the exact text in a view that is really on screen, so text inside a hidden parent
  // does not count. It settles on every call and can therefore serve as a wait condition.
  bool windowShows(const QString& text) const {
    settle();
    for (TextView* t : screen->findChildren<TextView*>())
      if (t->text() == text && t->isVisible()) return true;
    return false;
  }

  // The language is fixed, so the English sentences the tests spell out do not depend on the
  // machine.
  UiText texts = UiText::load(QLocale(QLocale::English));
  std::unique_ptr<CastScreen> screen;
  int saves = 0;
};

TEST_F(CastImportTest, ReportTextsPutAFullCastFirstThenSkippedThenOneThenTheCount) {
  struct Case {
    const char* name;
    CastImportCounts counts;
    QString want;
  };
  // The counts are, in order, imported, already here and not fitting. {3, 2, 1} has both of the
  // last two, and only the one that did not fit is reported. The singular is used for {1, 0, 0}
  // alone; {1, 1, 0} still says "1 entries".
  const Case cases[] = {
      {"full wins over skipped", {3, 2, 1}, QStringLiteral("3 entries imported; 1 did not fit, the cast is full.")},
      {"skipped", {1, 1, 0}, QStringLiteral("1 entries imported; 1 were already here.")},
      {"one", {1, 0, 0}, QStringLiteral("1 entry imported.")},
      {"two", {2, 0, 0}, QStringLiteral("2 entries imported.")},
      {"none", {0, 0, 0}, QStringLiteral("0 entries imported.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(castImportReportText(texts, c.counts), c.want);
  }
}

TEST_F(CastImportTest, ThePanelSlidesOpenToItsWidthAndShutToNothing) {
  openScreen();
  auto* toggle = find<SecondaryButton>(QStringLiteral("importToggle"));
  ASSERT_TRUE(toggle && toggle->isVisible());
  tap(toggle);
  ASSERT_TRUE(screen->importOpen());
  CastImportDialog* dialog = screen->importDialog();
  ASSERT_TRUE(dialog);
  // Read straight after the tap and before any waiting, while the slide is still under way.
  EXPECT_LT(screen->importSlot()->width(), CastScreen::kImportWidth) << "it slides, it does not jump";
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen->importSlot()->width() == CastScreen::kImportWidth; }, 3000));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->width(), screen->importSlot()->width() - 16);
  // No recent album besides the open one (it is not offered): the panel says so and offers a file.
  EXPECT_TRUE(QTest::qWaitFor([&] { return windowShows(texts.text(QStringLiteral("lib_no_album"))); }, 3000));
  EXPECT_TRUE(find<SecondaryButton>(QStringLiteral("libChooseFile")));

  tap(find<IconButton>(QStringLiteral("libClose")));
  EXPECT_FALSE(screen->importOpen());
  // The panel counts as shut at once, but the slot hides and the dialog goes away later, so both
  // are waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->importSlot()->isVisible() && !screen->importDialog(); }, 3000));
  EXPECT_EQ(screen->importSlot()->width(), 0);

  // With reduced motion it is there at once, and gone at once.
  KitSettings::instance().setReducedMotion(true);
  // The same toggle pointer is tapped again after opening and closing, so the screen has to keep
  // that button through its rebuilds.
  tap(toggle);
  EXPECT_EQ(screen->importSlot()->width(), CastScreen::kImportWidth);
  tap(toggle);
  EXPECT_EQ(screen->importSlot()->width(), 0);
  EXPECT_FALSE(screen->importSlot()->isVisible());

}

TEST_F(CastImportTest, CompactAndNarrowLayoutsShowTheToggleAsAnIconAndThePanelAsTheWholeBody) {
  // Below 900 the toggle is an icon that shows whether the panel is open.
  openScreen(860);
  auto* icon = find<IconButton>(QStringLiteral("importToggleIcon"));
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->isVisible());
  // Both toggles exist at this width and one is hidden; the lookup finds the hidden one too, so it
  // is its visibility that is checked.
  EXPECT_FALSE(find<SecondaryButton>(QStringLiteral("importToggle"))->isVisible());
  EXPECT_FALSE(icon->options().selected);
  tap(icon);
  EXPECT_TRUE(screen->importOpen());
  EXPECT_TRUE(icon->options().selected);
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen->importSlot()->width() == CastScreen::kImportWidth; }, 3000));

  // Below 720 the open panel is the whole body.
  openScreen(700);
  screen->setImportOpen(true);
  settle();
  EXPECT_TRUE(screen->importSlot()->isVisible());
  // There is no wait for a slide here: once the rebuilds are done, the slot is already wider than
  // its usual width.
  EXPECT_GT(screen->importSlot()->width(), CastScreen::kImportWidth);
  EXPECT_FALSE(find<QWidget>(QStringLiteral("castName"))->isVisible());
  screen->setImportOpen(false);
  settle();
  EXPECT_FALSE(screen->importSlot()->isVisible());
  EXPECT_TRUE(find<QWidget>(QStringLiteral("castName"))->isVisible()) << "the selected entry's detail is back";
}

TEST_F(CastImportTest, EntriesShowAsTheyAreAndOnlyANonEmptyUidIsAlreadyHere) {
  openScreen();
  CastImportDialog* dialog = showOtherAlbum();
  ASSERT_TRUE(dialog);
  QStringList names, kinds;
  for (auto* name : dialog->findChildren<ClampedTextView*>(QStringLiteral("libRowName")))
    if (name->isVisibleTo(dialog)) names << name->text();
  for (auto* kind : dialog->findChildren<TextView*>(QStringLiteral("libRowKind")))
    if (kind->isVisibleTo(dialog)) kinds << kind->text();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Renard"), QStringLiteral("<img src=x>"), texts.text(QStringLiteral("cast_unnamed"))}));
  const QString here = texts.text(QStringLiteral("lib_already_here"));
  const QString character = texts.text(QStringLiteral("cast_kind_character"));
  // The first row shows the "already here" text in place of its kind. Entry 12 keeps its kind
  // although the open cast also has an entry with an empty uid.
  EXPECT_EQ(kinds, (QStringList{here, character, character}));
  EXPECT_TRUE(windowShows(QStringLiteral("Autre")));
  EXPECT_TRUE(windowShows(texts.text(QStringLiteral("cast_count"), {{"n", 3}})));

  // All picks what is not here yet; the import button counts it.
  tap(find<SecondaryButton>(QStringLiteral("libAll")));
  EXPECT_EQ(dialog->selection(), (QSet<quint64>{12, 13}));
  EXPECT_EQ(find<PrimaryButton>(QStringLiteral("libImport"))->options().label, QStringLiteral("Import 2 entries"));
  // A row already here has no tap.
  dialog->selectNone();
  // Called directly, since the row offers nothing to tap: the dialog itself has to refuse the
  // entry.
  dialog->toggleEntry(otherAlbum().entries[0]);
  EXPECT_TRUE(dialog->selection().isEmpty());
  EXPECT_EQ(find<PrimaryButton>(QStringLiteral("libImport"))->options().label, QStringLiteral("Import"));
  EXPECT_FALSE(find<PrimaryButton>(QStringLiteral("libImport"))->isButtonEnabled());
}

TEST_F(CastImportTest, ImportSendsTheChosenIdsSelectsTheLastEntryAndReports) {
  openScreen();
  CastImportDialog* dialog = showOtherAlbum();
  ASSERT_TRUE(dialog);
  dialog->selectAll();
  // Dropping the earlier calls leaves those of this import, so the count of one below is exact.
  clearCalls();
  saves = 0;
  tap(find<PrimaryButton>(QStringLiteral("libImport")));
  EXPECT_TRUE(dialog->importing());
  EXPECT_EQ(find<PrimaryButton>(QStringLiteral("libImport"))->options().label, texts.text(QStringLiteral("lib_importing")));
  // The button changes at once, but the engine call is made later and has to be waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !callsOf(functionId::engineImportCast).isEmpty(); }, 5000));
  const QList<FakeCall> calls = callsOf(functionId::engineImportCast);
  ASSERT_EQ(calls.size(), 1);
  bridge::WireReader args = argumentsOf(calls[0]);
  EXPECT_EQ(args.readText(), QStringLiteral("/albums/Autre.qvx"));
  EXPECT_EQ(args.readCount(), 2);
  // The ids are compared as a set, because the order in which a selection is sent is not part of
  // the check.
  QSet<quint64> sent{args.readUint64(), args.readUint64()};
  EXPECT_EQ(sent, (QSet<quint64>{12, 13}));

  // The engine copied both: the cast reads them, the last is selected and the panel marks them.
  QList<CastEntry> after{entry(1, QStringLiteral("u-fox"), QStringLiteral("Renard")), entry(2, QString(), QStringLiteral("Hibou")),
                         entry(3, QStringLiteral("fresh"), QStringLiteral("<img src=x>")), entry(4, QStringLiteral("u-owl"), QString())};
  // Set before the import is answered, because the screen reads the cast again once the answer
  // arrives.
  setCast(after);
  ASSERT_TRUE(answerAsync(functionId::engineImportCast, okReply([](bridge::WireWriter& w) { CastImportCounts{2, 0, 0}.encode(w); })));
  EXPECT_TRUE(QTest::qWaitFor([&] { return windowShows(QStringLiteral("2 entries imported.")); }, 3000));
  // The copies carry ids of the open cast, 3 and 4, not the 12 and 13 they had in the other album;
  // the last one in the list is selected.
  EXPECT_EQ(screen->selectedId(), quint64(4));
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(dialog->selection().isEmpty());
  // Entry 13 is recognised because its uid, "u-owl", is now in the cast that was read again.
  EXPECT_TRUE(dialog->isAlreadyHere(otherAlbum().entries[2]));
  EXPECT_FALSE(dialog->isAlreadyHere(otherAlbum().entries[1])) << "an empty uid, though the cast has one";
}

TEST_F(CastImportTest, AFailedImportIsJournalledAndShownAndReportsNothing) {
  openScreen();
  // The import is started on the screen itself with the panel shut, so showing the failure falls
  // to the screen.
  auto task = std::make_unique<QCoro::Task<std::optional<CastImportCounts>>>(
      screen->importFrom(QStringLiteral("/albums/Autre.qvx"), {12}));
  ASSERT_TRUE(answerAsync(functionId::engineImportCast, errorReply(QStringLiteral("damaged project: cast"))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return windowShows(QStringLiteral("damaged project: cast")); }, 3000));
  bool titled = false;
  for (DialogHeader* header : screen->findChildren<DialogHeader*>()) titled |= header->title() == texts.text(QStringLiteral("lib_import_failed"));
  EXPECT_TRUE(titled);
  int journalled = 0;
  for (const JournalEntry& e : journalEntries()) journalled += e.tag == QStringLiteral("cast.import");
  EXPECT_EQ(journalled, 1);
  EXPECT_EQ(saves, 0);
}

TEST_F(CastImportTest, AnImportEndingAfterTheScreenClosedIsStillSaved) {
  openScreen();
  saves = 0;
  auto task = std::make_unique<QCoro::Task<std::optional<CastImportCounts>>>(
      screen->importFrom(QStringLiteral("/albums/Autre.qvx"), {12}));
  // The screen is destroyed while the engine call is still pending. The import must go on without
  // it, so it has to hold for itself whatever it needs to save and to return the counts.
  screen.reset();
  ASSERT_TRUE(answerAsync(functionId::engineImportCast, okReply([](bridge::WireWriter& w) { CastImportCounts{1, 0, 0}.encode(w); })));
  EXPECT_EQ(awaitTask(std::move(*task)), (CastImportCounts{1, 0, 0}));
  EXPECT_EQ(saves, 1);
}

TEST_F(CastImportTest, RecentProjectsAreOfferedInTheirOrderWithoutTheOpenOne) {
  QList<RecentProject> recent(3);
  recent[0].path = QStringLiteral("/albums/X.qvx");
  // The open album sits in the middle, so leaving it out must close the gap: X and Y become 1 and
  // 2 of 2.
  recent[1].path = album().path;
  recent[2].path = QStringLiteral("/albums/Y.qvx");
  recent[2].drawing = true;  // every kind is offered
  // Overwrites the list from SetUp, and does so before the screen exists, so the panel reads this
  // one.
  awaitTask(saveRecentProjects(recentProjectsFile(), recent));
  openScreen();
  screen->setImportOpen(true);
  CastImportDialog* dialog = screen->importDialog();
  // The paths have no value until the recent list has been read, and they are dereferenced below,
  // hence the assertion.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->albumPaths().has_value(); }, 3000));
  EXPECT_EQ(*dialog->albumPaths(), (QStringList{QStringLiteral("/albums/X.qvx"), QStringLiteral("/albums/Y.qvx")}));
  EXPECT_EQ(dialog->whichText(), QStringLiteral("Album 1 of 2"));
  dialog->stepAlbum(-1);
  EXPECT_EQ(dialog->currentPath(), QStringLiteral("/albums/Y.qvx")) << "previous from the first is the last";
}

TEST_F(CastImportTest, ChoosingFilesAndSteppingThroughAlbums) {
  openScreen();
  screen->setImportOpen(true);
  CastImportDialog* dialog = screen->importDialog();
  ASSERT_TRUE(dialog);
  // Nothing hands the selector to the dialog; constructing it is what puts it in place, so it must
  // exist before the first chooseFile.
  ScriptedFileSelector selector;
  // The open album's own file is not offered.
  selector.answer = QStringLiteral("/projects/Album.qvx");
  awaitTask(dialog->chooseFile());
  EXPECT_FALSE(dialog->currentPath());
  // Each new file goes to the front, so choosing C, B, A leaves the order A, B, C. C then has
  // index 2, a step forward wraps to A and a step back from A wraps to C.
  for (const char* path : {"/albums/C.qvx", "/albums/B.qvx", "/albums/A.qvx"}) {
    selector.answer = QString::fromLatin1(path);
    awaitTask(dialog->chooseFile());
    EXPECT_EQ(dialog->currentPath(), QString::fromLatin1(path)) << "a new file comes first and is shown";
  }
  dialog->showAlbumAt(QStringLiteral("/albums/C.qvx"));
  EXPECT_EQ(dialog->albumPaths()->size(), 3) << "a file already there is not added again";
  EXPECT_EQ(dialog->albumIndex(), 2);
  dialog->stepAlbum(1);
  EXPECT_EQ(dialog->currentPath(), QStringLiteral("/albums/A.qvx"));
  EXPECT_EQ(dialog->whichText(), QStringLiteral("Album 1 of 3"));
  dialog->stepAlbum(-1);
  EXPECT_EQ(dialog->currentPath(), QStringLiteral("/albums/C.qvx"));
  EXPECT_EQ(selector.askedGroups.at(0).extensions, QStringList{QStringLiteral("qvx")});
  // An album that cannot be read says so, and is not read again while the panel is open.
  const auto readsOf = [&](const QString& path) {
    int n = 0;
    for (const FakeCall& call : callsOf(functionId::engineReadAlbumLibrary)) {
      // The bytes of this call begin with the path, so they are read directly and not through
      // argumentsOf, as those of engineImportCast are.
      bridge::WireReader r(reinterpret_cast<const std::uint8_t*>(call.bytes.constData()), call.bytes.size());
      n += r.readText() == path;
    }
    return n;
  };
  // C has been shown three times by now and its read is still unanswered; a pending read must not
  // be started again.
  ASSERT_EQ(readsOf(QStringLiteral("/albums/C.qvx")), 1);
  ASSERT_TRUE(answerAsync(functionId::engineReadAlbumLibrary, errorReply(QStringLiteral("not a Quvrel project"))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return windowShows(texts.text(QStringLiteral("lib_unreadable"))); }, 3000));
  // With no title to show, the panel falls back on the file's name.
  EXPECT_TRUE(windowShows(QStringLiteral("C.qvx")));
  dialog->stepAlbum(1);
  // Away from C and back again: the failure is remembered, so the count of reads stays at one.
  dialog->stepAlbum(-1);
  EXPECT_EQ(readsOf(QStringLiteral("/albums/C.qvx")), 1);
  int warned = 0;
  for (const JournalEntry& e : journalEntries()) warned += e.tag == QStringLiteral("library.read");
  EXPECT_GE(warned, 1);
}

}  // namespace
}  // namespace quvrel::test
