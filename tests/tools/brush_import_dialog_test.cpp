// The brush import dialog over the real engine library, with brush files the fixture writers
// make: a drop reads the file and lists its brushes with their samples, back and close drop the
// engine's pending file, an import adds the set, and the texts of errors and notes.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "bridge/engine_calls.h"
#include "core/startup_sequence.h"
#include "root/workspace_root.h"
#include "brush_fixtures.h"
#include "engine_editor_fixture.h"
#include "kit/brush_import_tile.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/text_field.h"
#include "tools/brush_import_dialog.h"
#include "tools/brush_library.h"

namespace quvrel::test {
namespace {

using namespace quvrel::fixtures;

// A small table in place of the real translations. Plain keys map to themselves in capitals, so an
// expected value shows which key was looked up; the entries with braces show that the placeholders
// are filled in.
UiText texts() {
  QHash<QString, QString> table;
  for (const char* key : {"brush_import_error_not_recognised", "brush_import_error_unsupported_version",
                          "brush_import_error_corrupt", "brush_import_error_empty", "brush_import_error_io",
                          "brush_import_note_texture", "brush_import_found_one", "brush_import_none", "brush_import_all"})
    table.insert(QString::fromLatin1(key), QString::fromLatin1(key).toUpper());
  table.insert(QStringLiteral("brush_import_note_unknown"), QStringLiteral("unknown {name}"));
  table.insert(QStringLiteral("brush_import_note_tip_kind"), QStringLiteral("tip {name}"));
  table.insert(QStringLiteral("brush_import_found"), QStringLiteral("{n} from {software}"));
  table.insert(QStringLiteral("brush_import_do"), QStringLiteral("import {n}"));
  table.insert(QStringLiteral("brush_import_photoshop"), QStringLiteral("PS"));
  return UiText(QStringLiteral("en"), {}, table);
}

// Covers the pure text functions, with no dialog and no engine: an error's kind is searched for
// inside the engine's message, and a note may carry a name after a colon.
TEST(BrushImportTexts, ErrorsAndNotes) {
  const UiText t = texts();
  struct Case {
    const char* name;
    QString error;
    QString expected;
  };
  // The kind may stand anywhere in the message, wrapped or not. With two kinds present the
  // position does not decide: "io: x, corrupt: y" names io first and still gives the corrupt text.
  // A message with no known kind falls back to the io text.
  const std::vector<Case> errors = {
      {"wrapped corrupt", QStringLiteral("AnyhowException(x: AnyhowException(corrupt: bad length"), QStringLiteral("BRUSH_IMPORT_ERROR_CORRUPT")},
      {"empty in the middle", QStringLiteral("EngineError(reading failed, empty: nothing)"), QStringLiteral("BRUSH_IMPORT_ERROR_EMPTY")},
      {"corrupt before io", QStringLiteral("io: x, corrupt: y"), QStringLiteral("BRUSH_IMPORT_ERROR_CORRUPT")},
      {"a kind at the start", QStringLiteral("unsupported_version 99"), QStringLiteral("BRUSH_IMPORT_ERROR_UNSUPPORTED_VERSION")},
      {"no kind", QStringLiteral("disk on fire"), QStringLiteral("BRUSH_IMPORT_ERROR_IO")},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(brushImportErrorText(t, c.error), c.expected);
  }
  // The part after the colon fills {name}: "unknown:wetEdges" becomes "unknown wetEdges".
  EXPECT_EQ(brushImportNoteText(t, QStringLiteral("unknown:wetEdges")), QStringLiteral("unknown wetEdges"));
  EXPECT_EQ(brushImportNoteText(t, QStringLiteral("tip_kind:erodible")), QStringLiteral("tip erodible"));
  EXPECT_EQ(brushImportNoteText(t, QStringLiteral("texture")), QStringLiteral("BRUSH_IMPORT_NOTE_TEXTURE"));
  // A note or a software name without an entry in the table comes back as it was given.
  EXPECT_EQ(brushImportNoteText(t, QStringLiteral("no_text_of_its_own")), QStringLiteral("no_text_of_its_own"));
  EXPECT_EQ(brushImportSoftwareLabel(t, QStringLiteral("photoshop")), QStringLiteral("PS"));
  EXPECT_EQ(brushImportSoftwareLabel(t, QStringLiteral("procreate")), QStringLiteral("procreate"));
}

// Shows the dialog over the engine fixture, with one fresh folder for the brush files that are
// dropped and another for what the engine stores.
class BrushImportDialogTest : public EngineEditorTest {
 protected:
  void SetUp() override {
    EngineEditorTest::SetUp();
    // The library is one object for the whole process, so it is emptied before and after each
    // test; otherwise sets from one test would show up in the next.
    BrushLibrary::instance().clear();
    files = freshDir(QStringLiteral("brushfiles"));
    support = freshDir(QStringLiteral("support"));
    // The last function reads the support member when it is called, not now, so a test can still
    // point the dialog at another folder after this.
    dialog = std::make_unique<BrushImportDialog>(
        BrushImportDialog::Options{texts(), [] { return 0xFF2040A0u; }, [this] { return support; }});
    dialog->resize(640, 700);
    dialog->show();
  }
  void TearDown() override {
    // The dialog goes first, while the engine and the editor of the base fixture still exist.
    dialog.reset();
    BrushLibrary::instance().clear();
    EngineEditorTest::TearDown();
  }

  QString writeAbr(const QString& name, const Bytes& bytes) {
    const QString path = files + QStringLiteral("/") + name;
    writeFile(path.toStdString(), bytes);
    return path;
  }

  // Plays a whole drag and drop on the drop zone. The events are sent, not posted, so the drag
  // highlight can be checked right after each one; reading a good file goes on afterwards and
  // needs waitFor.
  void drop(const QString& path) {
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path)});
    QWidget* zone = dialog->dropZone();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(dialog->dragOver());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &dropped);
    EXPECT_FALSE(dialog->dragOver());
    // The events only point at the mime data, so it is deleted here, after both have been handled.
    delete mime;
  }

  // Runs the event loop until the condition holds or ten seconds have passed. It does not report a
  // timeout, so callers check the condition again afterwards.
  void waitFor(const std::function<bool()>& done) {
    QDeadlineTimer limit(10000);
    while (!done() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // Tells whether the engine still holds a scanned file by asking for the tip picture of its first
  // brush: an exception is taken to mean that there is none.
  bool pending() {
    try {
      engineBrushTipImage(0, 280, 64, -1);
      return true;
    } catch (...) {
      return false;
    }
  }

  QString files, support;
  std::unique_ptr<BrushImportDialog> dialog;
};

TEST_F(BrushImportDialogTest, ADroppedFileIsListedWithSamplesAndImported) {
  // Three brushes, the last naming no tip, so the counts of three below also show that such a
  // preset is listed.
  const QString path = writeAbr(QStringLiteral("Inks.abr"),
                                abrNew({discTip("a", 40, 16, true), squareTip("b", 20)},
                                       {Preset{"Pen", "a", "", 12}, Preset{"Block", "b", "", 30, 100, 0, 100, 25, {{"useTexture", true}}},
                                        Preset{"Round", ""}}));
  EXPECT_EQ(dialog->sourceTile(QStringLiteral("abr"))->objectName(), QStringLiteral("source-abr"));
  drop(path);
  waitFor([&] { return dialog->step() == BrushImportStep::review; });
  ASSERT_EQ(dialog->step(), BrushImportStep::review);
  ASSERT_TRUE(dialog->scan());
  EXPECT_EQ(dialog->scan()->brushes.size(), 3);
  EXPECT_EQ(dialog->selection().size(), 3);
  // The proposed set name is the file's name without its extension.
  EXPECT_EQ(dialog->setNameField()->text(), QStringLiteral("Inks"));
  EXPECT_EQ(dialog->importButton()->options().label, QStringLiteral("import 3"));
  ASSERT_TRUE(dialog->candidateRow(1));
  EXPECT_TRUE(dialog->candidateRow(1)->isVisible());
  // The samples come after the review step has been reached, so they need a wait of their own.
  waitFor([&] { return dialog->samples().size() == 3; });
  ASSERT_EQ(dialog->samples().size(), 3);
  EXPECT_EQ(dialog->samples()[0].size(), QSize(280, 64));
  // Counts the pixels that are not fully transparent. The sample has 280 x 64 = 17920 of them, and
  // more than 300 must be painted, which a blank picture would fail.
  int painted = 0;
  const QImage sample = dialog->samples()[1].convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < sample.height(); ++y)
    for (int x = 0; x < sample.width(); ++x) painted += qAlpha(sample.pixel(x, y)) > 0;
  EXPECT_GT(painted, 300);

  // Unselecting every candidate leaves nothing to import.
  dialog->toggleAll();
  // Everything was selected, so the toggle clears the selection instead of filling it.
  EXPECT_TRUE(dialog->selection().isEmpty());
  EXPECT_FALSE(dialog->importButton()->isButtonEnabled());
  // Leaves out index 1, so "Pen" and "Round" are imported and "Block" is not.
  dialog->toggleCandidate(0);
  dialog->toggleCandidate(2);
  EXPECT_EQ(dialog->importButton()->options().label, QStringLiteral("import 2"));

  // A name of blanks imports under the proposed one.
  dialog->setNameField()->setText(QStringLiteral("   "));
  awaitTask(dialog->runImport());
  // Asks the engine to read the folder again, so the checks cover what was stored and not just
  // what the dialog shows.
  const QList<ImportedBrushSet> listed = awaitTask(engineImportedBrushes(support));
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].name, QStringLiteral("Inks"));
  EXPECT_EQ(listed[0].source, QStringLiteral("photoshop"));
  ASSERT_EQ(listed[0].brushes.size(), 2);
  EXPECT_EQ(listed[0].brushes[0].name, QStringLiteral("Pen"));
  EXPECT_EQ(listed[0].brushes[1].name, QStringLiteral("Round"));
  // The library must know each brush under the id the engine gave it, since tools are chosen by
  // that id.
  for (const ImportedBrush& brush : listed[0].brushes) {
    const auto inLibrary = BrushLibrary::instance().findBrush(brush.id);
    ASSERT_TRUE(inLibrary) << brush.name.toStdString();
    EXPECT_EQ(inLibrary->name, brush.name);
  }

  // The editor draws with an imported brush.
  editor->selectTool(listed[0].brushes[0].id);
  EXPECT_EQ(editor->currentTool(), listed[0].brushes[0].id);

  // Closing drops the engine's pending file.
  EXPECT_TRUE(pending());
  dialog.reset();
  EXPECT_FALSE(pending());
}

TEST_F(BrushImportDialogTest, OneBrushBackAndFailures) {
  const QString one = writeAbr(QStringLiteral("One.abr"), abrOld(2, {OldBrush{1, "Only"}}));
  drop(one);
  waitFor([&] { return dialog->step() == BrushImportStep::review; });
  ASSERT_EQ(dialog->step(), BrushImportStep::review);
  // The toggle names what it would do next: with the only brush selected it offers none, and once
  // that is unselected it offers all.
  EXPECT_EQ(dialog->selectToggle()->label(), QStringLiteral("BRUSH_IMPORT_NONE"));
  dialog->toggleCandidate(0);
  EXPECT_EQ(dialog->selectToggle()->label(), QStringLiteral("BRUSH_IMPORT_ALL"));
  EXPECT_TRUE(pending());
  dialog->backToChoose();
  EXPECT_EQ(dialog->step(), BrushImportStep::choose);
  EXPECT_FALSE(dialog->scan());
  EXPECT_FALSE(pending());

  // A folder dropped: not recognised, said in the banner and journalled; nothing else changes.
  drop(files);
  // Checked without waiting, because a folder is refused while the drop event is being handled.
  EXPECT_EQ(dialog->step(), BrushImportStep::choose);
  EXPECT_EQ(dialog->error(), QStringLiteral("BRUSH_IMPORT_ERROR_NOT_RECOGNISED"));
  const QList<QWidget*> banners = dialog->findChildren<QWidget*>(QStringLiteral("brush-import-error"));
  // Only visible banners are counted, so a hidden one does not disturb the result.
  EXPECT_EQ(std::count_if(banners.begin(), banners.end(), [](QWidget* b) { return b->isVisible(); }), 1);
  // Entries are written in the background; reading before they are finished could miss the one
  // checked below.
  journal->waitForPendingWrites();
  QFuture<QList<JournalEntry>> reading = journal->readEntries();
  reading.waitForFinished();
  const QList<JournalEntry> entries = reading.result();
  ASSERT_FALSE(entries.isEmpty());
  EXPECT_EQ(entries.last().tag, QStringLiteral("brushes.import"));

  // A damaged file: back to the choice with the damage said.
  Bytes damaged = abrNew({discTip("a", 40, 8, true)}, {});
  // Cutting off the last ten bytes leaves the start intact, so the file is still recognised and
  // fails later as corrupt, not as an unknown format.
  damaged.resize(damaged.size() - 10);
  drop(writeAbr(QStringLiteral("Damaged.abr"), damaged));
  // The choice is also the step the drop starts from, so the wait asks for an error as well.
  waitFor([&] { return dialog->step() == BrushImportStep::choose && dialog->error(); });
  EXPECT_EQ(dialog->error(), QStringLiteral("BRUSH_IMPORT_ERROR_CORRUPT"));

  // Sources still to come do nothing.
  EXPECT_FALSE(dialog->sourceTile(QStringLiteral("krita"))->isActionEnabled());
  EXPECT_TRUE(dialog->sourceTile(QStringLiteral("sut"))->isActionEnabled());
}

// What was imported is in the library again at the next start, read by the start-up's step on the
// engine's workers; a set that cannot be read is left out without stopping the others.
TEST_F(BrushImportDialogTest, AtTheNextStartTheImportedSetsReachTheLibrary) {
  // Switches to the folder that the start-up step reads; the dialog picks it up through its
  // function at import time.
  support = brushesFolder();
  drop(writeAbr(QStringLiteral("Pencils.abr"), abrOld(2, {OldBrush{1, "HB"}, OldBrush{1, "2B"}})));
  waitFor([&] { return dialog->step() == BrushImportStep::review; });
  ASSERT_EQ(dialog->step(), BrushImportStep::review);
  awaitTask(dialog->runImport());
  const QList<ImportedBrushSet> imported = awaitTask(engineImportedBrushes(support));
  ASSERT_EQ(imported.size(), 1);
  ASSERT_EQ(imported[0].brushes.size(), 2);
  // A set folder whose set.json is not valid JSON, placed beside the good one.
  const QString broken = support + QStringLiteral("/brushes/0badc0de0badc0de");
  ASSERT_TRUE(QDir().mkpath(broken));
  writeFile((broken + QStringLiteral("/set.json")).toStdString(), Bytes{'{', 'x'});

  // A new start: the library is empty until the start-up's step has read the folder.
  BrushLibrary::instance().clear();
  installWorkspaceRoot();
  StartupSteps steps;
  int notified = 0;
  // The dialog is the connection's context. TearDown destroys it before clearing the library, so a
  // late signal cannot reach the counter, which is gone by then.
  QObject::connect(&BrushLibrary::instance(), &BrushLibrary::changed, dialog.get(), [&] { ++notified; });
  awaitTask(steps.loadImportedBrushes());
  // Two brushes arrive with a single notification, so listeners do not rebuild once per brush.
  EXPECT_EQ(notified, 1);
  for (const ImportedBrush& brush : imported[0].brushes) {
    const auto inLibrary = BrushLibrary::instance().findBrush(brush.id);
    ASSERT_TRUE(inLibrary) << brush.name.toStdString();
    EXPECT_EQ(inLibrary->name, brush.name);
  }
  // An imported id is made of "imp:", the set's folder name and the brush key; nothing may be
  // listed under the broken folder's name.
  EXPECT_FALSE(BrushLibrary::instance().findBrush(QStringLiteral("imp:0badc0de0badc0de:b1")));
  editor->selectTool(imported[0].brushes[1].id);
  EXPECT_EQ(editor->currentTool(), imported[0].brushes[1].id);
}

// The tile keeps the size of a library card however long its label is, and only the lit look has a
// fill.
TEST(BrushImportTile, KeepsItsSizeAndLightsUnderThePointer) {
  BrushImportTile tile(QStringLiteral("A very long label that would not fit in the tile at all"), QStringLiteral("tip"), [] {});
  EXPECT_EQ(tile.size(), QSize(182, 61));
  EXPECT_EQ(tile.objectName(), QStringLiteral("brush-import-tile"));
  const BrushImportTileLook rest = brushImportTileLook(false), lit = brushImportTileLook(true);
  EXPECT_NE(rest, lit);
  EXPECT_EQ(lit.outline, AppPalette::current().accent);
  EXPECT_EQ(lit.iconBox, AppPalette::current().accent);
  EXPECT_EQ(lit.fill, AppPalette::current().accentPale);
  EXPECT_FALSE(rest.fill);
}

}  // namespace
}  // namespace quvrel::test
