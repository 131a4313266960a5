// The cast and story screens over the real engine: edits reach the project at each change, saves
// follow the last one, and outside pictures that cannot be shown add nothing.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QtEndian>

#include <memory>

#include "await_task.h"
#include "base/clock.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/journal.h"
#include "core_test_util.h"
#include "base/async.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "pages/cast_screen.h"
#include "pages/story_screen.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

class StoryCastScreens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  }

  void SetUp() override {
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    scopedClock = std::make_unique<ScopedClock>(clock);
    path = freshDir(QStringLiteral("album")) + QStringLiteral("/Renard.qvx");
    PageFormat format;
    format.width = 210;
    format.height = 297;
    format.dpi = 150;
    project = awaitTask(engineCreateProject(path, QStringLiteral("Renard"), QString(), format, 2,
                                            LayoutPreset{QStringLiteral("grid"), 1, 2, {}}, false));
  }

  void TearDown() override {
    scopedClock.reset();
    scopedJournal.reset();
    journal->waitForPendingWrites();
    journal.reset();
  }

  std::function<QCoro::Task<>()> countingSave() {
    return [this]() -> QCoro::Task<> {
      ++saves;
      auto saving = engineSaveProject(*project);
      co_await std::move(saving);
    };
  }

  std::unique_ptr<CastScreen> castScreen() {
    auto screen = std::make_unique<CastScreen>(*project, UiText(), CastScreen::Actions{{}, countingSave()});
    screen->resize(1200, 800);
    screen->show();
    return screen;
  }

  int journalled(const QString& tag) {
    journal->waitForPendingWrites();
    int count = 0;
    for (const JournalEntry& e : journal->readEntries().result()) count += e.tag == tag;
    return count;
  }

  ManualClock clock;
  std::unique_ptr<ScopedClock> scopedClock;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  QString path;
  std::optional<ProjectHandle> project;
  int saves = 0;
};

TEST_F(StoryCastScreens, TypingUpdatesAtEachLetterAndSavesOnceAfterTheLast) {
  auto screen = castScreen();
  awaitTask(screen->createEntry(QStringLiteral("character")));
  saves = 0;
  auto* editor = qobject_cast<QLineEdit*>(screen->nameField()->editor());
  ASSERT_TRUE(editor);
  const QString typed = QStringLiteral("Rox");
  for (int i = 0; i < typed.size(); ++i) {
    QTest::keyClick(editor, typed.at(i).toLatin1());
    EXPECT_EQ(engineCastList(*project).at(0).name, typed.left(i + 1));
    clock.advance(std::chrono::milliseconds(500));
  }
  EXPECT_EQ(saves, 0);
  clock.advance(std::chrono::milliseconds(399));
  EXPECT_EQ(saves, 0);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(screen->savePending());
}

TEST_F(StoryCastScreens, ClosingWithASavePendingSavesAndTheCastComesBackFromTheFile) {
  {
    auto screen = castScreen();
    awaitTask(screen->createEntry(QStringLiteral("place")));
    QTest::keyClicks(qobject_cast<QLineEdit*>(screen->nameField()->editor()), QStringLiteral("Foret"));
    auto* notes = qobject_cast<QPlainTextEdit*>(screen->notesField()->editor());
    ASSERT_TRUE(notes);
    QTest::keyClicks(notes, QStringLiteral("brume"));
    ASSERT_TRUE(screen->savePending());
    saves = 0;
  }
  EXPECT_EQ(saves, 1);
  // The save runs on the engine's workers; the reopened file holds the entry.
  awaitTask(engineSaveProject(*project));
  const ProjectHandle reopened = awaitTask(engineOpenProject(path));
  const QList<CastEntry> cast = engineCastList(reopened);
  ASSERT_EQ(cast.size(), 1);
  EXPECT_EQ(cast[0].name, QStringLiteral("Foret"));
  EXPECT_EQ(cast[0].text5, QStringLiteral("brume"));
  EXPECT_EQ(cast[0].kind, QStringLiteral("place"));
}

TEST_F(StoryCastScreens, FilterMovesAndNamesShowAsTheyAre) {
  auto screen = castScreen();
  awaitTask(screen->createEntry(QStringLiteral("object")));
  QTest::keyClicks(qobject_cast<QLineEdit*>(screen->nameField()->editor()), QStringLiteral("<img src=x>"));
  screen->toggleFilter(QStringLiteral("object"));
  awaitTask(screen->createEntry(QStringLiteral("character")));
  // Creating empties the filter and selects the new entry.
  EXPECT_TRUE(screen->kindFilter().isEmpty());
  EXPECT_EQ(screen->selectedId(), engineCastList(*project).at(1).id);
  EXPECT_EQ(screen->countText(), QStringLiteral("cast_count"));
  // Shown first among objects, the object still moves down past nothing hidden: positions count the
  // whole cast.
  screen->toggleFilter(QStringLiteral("character"));
  ASSERT_EQ(screen->filteredEntries().size(), 1);
  const CastEntry character = screen->filteredEntries().at(0);
  screen->moveEntry(character, -1);
  EXPECT_EQ(engineCastList(*project).at(0).id, character.id);
  screen->moveEntry(character, -1);  // already first: nothing
  EXPECT_EQ(engineCastList(*project).at(0).id, character.id);
  screen->clearFilter();
  QCoreApplication::processEvents();
  bool literal = false;
  for (auto* view : screen->findChildren<TextView*>(QStringLiteral("castRowName")))
    literal = literal || view->text() == QStringLiteral("<img src=x>");
  EXPECT_TRUE(literal);
}

TEST_F(StoryCastScreens, PicturesThatCannotBeShownAddNothing) {
  auto screen = castScreen();
  awaitTask(screen->createEntry(QStringLiteral("character")));
  // A PNG head that claims 20 000 × 20 000 pixels, then random bytes.
  QByteArray huge("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  uchar size[8];
  qToBigEndian<quint32>(20000, size);
  qToBigEndian<quint32>(20000, size + 4);
  huge.append(reinterpret_cast<const char*>(size), 8).append("\x08\x06\0\0\0", 5).append(4, '\0');
  QByteArray noise;
  for (int i = 0; i < 4096; ++i) noise.append(char((i * 131 + 7) % 251));
  int refused = 0;
  for (const QByteArray& bytes : {huge, noise}) {
    startDetached(screen->addSheetBytes(bytes));
    ++refused;
    ASSERT_TRUE(processEventsUntil([&] { return journalled(QStringLiteral("cast.picture")) == refused; }));
    EXPECT_TRUE(engineCastList(*project).at(0).pictures.isEmpty());
  }
  // A real picture goes in, comes back and becomes the face by its position.
  QImage picture(40, 30, QImage::Format_RGBA8888);
  picture.fill(QColor(200, 30, 40));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  awaitTask(screen->addSheetBytes(png));
  awaitTask(screen->addSheetBytes(png));
  CastEntry entry = engineCastList(*project).at(0);
  ASSERT_EQ(entry.pictures.size(), 2);
  EXPECT_EQ(entry.value8, -1);
  screen->setFace(entry, entry.pictures[1]);
  entry = engineCastList(*project).at(0);
  EXPECT_EQ(entry.value8, qint32(entry.pictures[1]));
  EXPECT_EQ(screen->sheetCountText(entry), QStringLiteral("cast_sheet_count"));
  ASSERT_TRUE(processEventsUntil([&] { return screen->sheetThumbnail(entry.id, entry.pictures[0]).has_value(); }));
  EXPECT_EQ(screen->sheetThumbnail(entry.id, entry.pictures[0])->size(), QSize(40, 30));
}

TEST_F(StoryCastScreens, AnotherAlbumsCastComesOverWithItsSheetsAndStaysAfterReopening) {
  // The other album: a character with a sheet that is its face, saved.
  const QString otherPath = freshDir(QStringLiteral("other")) + QStringLiteral("/Voyage.qvx");
  PageFormat format;
  format.width = 210;
  format.height = 297;
  format.dpi = 150;
  const ProjectHandle other = awaitTask(engineCreateProject(otherPath, QStringLiteral("Voyage"), QString(), format, 1,
                                                            LayoutPreset{QStringLiteral("grid"), 1, 1, {}}, false));
  const quint64 fox = engineAddCastEntry(other, QStringLiteral("character"), QStringLiteral("<img src=x>"), QString());
  QByteArray pixels(4 * 5 * 4, '\x7f');
  awaitTask(engineAddCastPicture(other, fox, 4, 5, pixels));
  engineUpdateCastEntry(other, fox, std::nullopt, std::nullopt, std::nullopt, 0);
  awaitTask(engineSaveProject(other));
  const AlbumLibrary library = awaitTask(engineReadAlbumLibrary(otherPath));
  ASSERT_EQ(library.entries.size(), 1);
  EXPECT_EQ(library.text2, QStringLiteral("Voyage"));

  auto screen = castScreen();
  saves = 0;
  const std::optional<CastImportCounts> counts = awaitTask(screen->importFrom(otherPath, {fox}));
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->imported, 1u);
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(screen->entries().size(), 1);
  EXPECT_EQ(screen->selectedId(), screen->entries().at(0).id);
  // Again: already here by its uid.
  EXPECT_EQ(awaitTask(screen->importFrom(otherPath, {fox})), (CastImportCounts{0, 1, 0}));
  screen.reset();
  awaitTask(engineSaveProject(*project));
  const ProjectHandle reopened = awaitTask(engineOpenProject(path));
  const QList<CastEntry> cast = engineCastList(reopened);
  ASSERT_EQ(cast.size(), 1);
  EXPECT_EQ(cast[0].name, QStringLiteral("<img src=x>"));
  EXPECT_EQ(cast[0].key, library.entries[0].key);
  ASSERT_EQ(cast[0].pictures.size(), 1);
  EXPECT_EQ(cast[0].value8, qint32(cast[0].pictures[0]));
  const std::optional<QByteArray> sheet = awaitTask(engineCastSheet(reopened, cast[0].id, qint32(cast[0].pictures[0])));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(QImage::fromData(*sheet).size(), QSize(4, 5));
}

TEST_F(StoryCastScreens, StoryLinesAreWrittenReorderedAndSaved) {
  const QList<PageInfo> pages = engineProjectInfo(*project).pages;
  auto screen = std::make_unique<StoryScreen>(*project, UiText(), StoryScreen::Actions{{}, countingSave(), {}});
  screen->resize(1000, 800);
  screen->show();
  EXPECT_EQ(screen->lineCountText(), QStringLiteral("line_count"));
  screen->addLine(pages[0]);
  auto* field = screen->lineField()->editor();
  QTest::keyClicks(field, QStringLiteral("Un"));
  screen->addLine(pages[0]);
  QTest::keyClicks(field, QStringLiteral("Deux"));
  saves = 0;
  clock.advance(std::chrono::milliseconds(900));
  EXPECT_EQ(saves, 1);
  QList<StoryLine> lines = screen->lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].text, QStringLiteral("Un"));
  EXPECT_EQ(lines[1].text, QStringLiteral("Deux"));
  // The first line cannot move up; the second can.
  screen->moveLine(lines[0], -1);
  EXPECT_EQ(screen->lines().at(0).text, QStringLiteral("Un"));
  screen->moveLine(lines[1], -1);
  EXPECT_EQ(screen->lines().at(0).text, QStringLiteral("Deux"));
  EXPECT_EQ(lineLettering(screen->lines().at(0), {}), LineLettering::toLetter);
  QHash<QString, NamedIdEntry> lettered;
  lettered.insert(lines[1].text2, NamedIdEntry{lines[1].text2, 1, QStringLiteral("  Deux ")});
  lettered.insert(lines[0].text2, NamedIdEntry{lines[0].text2, 2, QStringLiteral("Une")});
  EXPECT_EQ(lineLettering(lines[1], lettered), LineLettering::lettered);
  EXPECT_EQ(lineLettering(lines[0], lettered), LineLettering::changed);
  // Leaving with words still unsaved saves them.
  QTest::keyClicks(field, QStringLiteral("!"));
  saves = 0;
  screen.reset();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(engineSplitStory(*project, pages[1].id), 0u);
}

}  // namespace
}  // namespace quvrel::test
