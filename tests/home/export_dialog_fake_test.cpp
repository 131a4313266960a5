// The export dialog over the recording fake engine: the names it writes, the run's progress,
// cancel and failures, the debounced preview and the dialog's two layouts.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include "base/clock.h"
#include "bridge/engine_function_ids.h"
#include "bridge/fake_engine_control.h"
#include "bridge/wire_writer.h"
#include "core/app_preferences.h"
#include "core/file_selector.h"
#include "core/journal.h"
#include "home/export_dialog.h"
#include "home/export_run.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_frame.h"
#include "kit/text_block.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace quvrel::test {
namespace {

using bridge::WireWriter;

// Answers the save and folder dialogs with what the test put there.
class ScriptedSelector : public FileSelector {
 public:
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup>) override { co_return std::nullopt; }
  // Notes the offered file types and the suggested name before it answers, so a test can check
  // what the dialog proposed as well as what it did with the reply.
  QCoro::Task<std::optional<QString>> saveFile(QList<FileTypeGroup> groups, QString suggested,
                                               std::optional<QString>) override {
    lastGroups = groups;
    lastSuggested = suggested;
    co_return savePath;
  }
  QCoro::Task<std::optional<QString>> chooseFolder(std::optional<QString>) override { co_return folder; }
  // Both start empty, and an empty optional is then the answer the dialog gets: no path at all. A
  // test has to set the one its scope needs before it presses start, savePath for a single file
  // and folder for an album written as images.
  std::optional<QString> savePath, folder;
  QList<FileTypeGroup> lastGroups;
  QString lastSuggested;
};

// The padding has to make a plain sort by name equal the page order. The table walks the width
// from its floor of two digits (page 5 gives 05) to its ceiling of four, where page 1 becomes 0001
// but page 12000 still keeps its five digits, as padding does not shorten a number.
TEST(ExportNamingTest, AlbumNumbersSortInPageOrder) {
  struct Case {
    const char* name;
    int first, last;
    QString firstFile, lastFile;
  } cases[] = {
      {"pages 3 to 12", 3, 12, "Title-03.png", "Title-12.png"},
      {"pages 1 to 5", 1, 5, "Title-01.png", "Title-05.png"},
      {"pages 1 to 150", 1, 150, "Title-001.png", "Title-150.png"},
      {"pages 95 to 104", 95, 104, "Title-095.png", "Title-104.png"},
      {"pages 1 to 12000, held to four digits", 1, 12000, "Title-0001.png", "Title-12000.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The width comes from the last page number and not from how many pages are exported. Pages 95
    // to 104 are ten files, yet they need three digits, since 95 would sort after 104 while 095
    // sorts before it.
    const int width = albumNumberWidth(c.last);
    EXPECT_EQ(QFileInfo(albumImagePath(QStringLiteral("/out"), QStringLiteral("Title"), c.first, width, QStringLiteral("png"))).fileName(), c.firstFile);
    EXPECT_EQ(QFileInfo(albumImagePath(QStringLiteral("/out"), QStringLiteral("Title"), c.last, width, QStringLiteral("png"))).fileName(), c.lastFile);
  }
  // An extension is added unless the name already ends in it. The comparison ignores case, so .PNG
  // stays as typed, and just the last suffix counts, so Planche.png.jpg still gets a .png.
  EXPECT_EQ(withFileExtension(QStringLiteral("/d/Planche"), QStringLiteral("png")), QStringLiteral("/d/Planche.png"));
  EXPECT_EQ(withFileExtension(QStringLiteral("/d/Planche.PNG"), QStringLiteral("png")), QStringLiteral("/d/Planche.PNG"));
  EXPECT_EQ(withFileExtension(QStringLiteral("/d/Planche.png.jpg"), QStringLiteral("png")), QStringLiteral("/d/Planche.png.jpg.png"));
  EXPECT_EQ(ExportModel::fileExtension(QStringLiteral("jpeg")), QStringLiteral("jpg"));
  EXPECT_EQ(ExportModel::fileExtension(QStringLiteral("tiff")), QStringLiteral("tif"));
  EXPECT_EQ(ExportModel::fileExtension(QStringLiteral("cbz")), QStringLiteral("cbz"));
  ProjectInfo blank;
  // Nothing usable is left of this title once the spaces and the characters unfit for a file name
  // are gone, so it falls back to the same name as having no project.
  blank.title = QStringLiteral(" <>:? ");
  EXPECT_EQ(exportBaseFileName(blank), QStringLiteral("Quvrel"));
  EXPECT_EQ(exportBaseFileName(std::nullopt), QStringLiteral("Quvrel"));
  // The journal line names pdf as a "pdf document" and leaves png bare. The count is put in as it
  // is, so a single page reads "1 items"; the run tests below compare against this exact wording.
  EXPECT_EQ(exportStartedLine(ExportScope::album, QStringLiteral("png"), 12), QStringLiteral("started album as png, 12 items"));
  EXPECT_EQ(exportStartedLine(ExportScope::page, QStringLiteral("pdf"), 1), QStringLiteral("started page as pdf document, 1 items"));
}

// Two helpers without a window: one turns an engine message into a line fit for the user, the
// other says where the preview draws the cuts between strips, as fractions of the picture's
// height.
TEST(ExportNamingTest, EngineErrorsAreCleanedAndStripsCutBelowTheFullHeight) {
  // The wrapper is taken off only when its closing bracket is there, which is why
  // "EngineError(open" comes back whole. Of a message with several lines the first one is kept,
  // with or without the wrapper.
  const std::pair<QString, QString> errors[] = {
      {QStringLiteral("EngineError(disk full)"), QStringLiteral("disk full")},
      {QStringLiteral("EngineError(first line\nsecond line)"), QStringLiteral("first line")},
      {QStringLiteral("plain text\nmore"), QStringLiteral("plain text")},
      {QStringLiteral("EngineError(open"), QStringLiteral("EngineError(open")},
  };
  for (const auto& [in, out] : errors) EXPECT_EQ(cleanEngineError(in), out) << in.toStdString();

  // A cut falls at each multiple of 1600 below the height of 5000: 1600, 3200 and 4800, which
  // divided by 5000 give 0.32, 0.64 and 0.96. The last strip is the 200 left over.
  const QList<double> cuts = stripCutFractions(true, std::make_pair(1000, 5000), 1600);
  ASSERT_EQ(cuts.size(), 3);
  EXPECT_DOUBLE_EQ(cuts[0], 0.32);
  EXPECT_DOUBLE_EQ(cuts[1], 0.64);
  EXPECT_DOUBLE_EQ(cuts[2], 0.96);
  // Here 4800 is exactly three strips, so the third multiple is the bottom edge and gives no cut.
  // Only 1600 / 4800 and 3200 / 4800 remain.
  const QList<double> thirds = stripCutFractions(true, std::make_pair(1000, 4800), 1600);
  ASSERT_EQ(thirds.size(), 2) << "4800 itself is no cut";
  EXPECT_DOUBLE_EQ(thirds[0], 1.0 / 3);
  EXPECT_DOUBLE_EQ(thirds[1], 2.0 / 3);
  // No cuts come back when strips are off, when no picture size is known yet, or when the height
  // is zero and a fraction of it would have no meaning.
  EXPECT_TRUE(stripCutFractions(false, std::make_pair(1000, 5000), 1600).isEmpty());
  EXPECT_TRUE(stripCutFractions(true, std::nullopt, 1600).isEmpty());
  EXPECT_TRUE(stripCutFractions(true, std::make_pair(1000, 0), 1600).isEmpty());
}

// Runs the real dialog against the fake engine. The dialog's calls are recorded with their reply
// port and stay open until the test posts an answer, so a test decides when an item ends and can
// act while one is under way. The fake writes no image files: where a test is about files being
// kept or deleted, it creates them itself.
class ExportDialogTest : public ::testing::Test {
 protected:
  static FakeEngine& fake() { return processFakeEngine(); }

  void SetUp() override {
    // The fake is shared by the whole process, so calls and queued replies of an earlier test
    // would otherwise shift the call numbers that answerCall counts from 0.
    fake().reset();
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scopedJournal = std::make_unique<ScopedJournal>(*journal);
    preferences = std::make_unique<AppPreferences>(freshDir(QStringLiteral("prefs")));
    AppPreferences::setInstance(preferences.get());
    setFileSelector(&selector);
    out = freshDir(QStringLiteral("export"));
  }
  void TearDown() override {
    // The window goes first because it owns the dialog, which may still use the selector, the
    // preferences and the journal. After that each global pointer is cleared before the object
    // behind it is destroyed.
    window.reset();
    // A test's launcher captures its local variables by reference, and those are gone by now, so
    // it must not stay installed.
    setProgramLauncher({});
    setFileSelector(nullptr);
    AppPreferences::setInstance(nullptr);
    preferences.reset();
    scopedJournal.reset();
    // Writes still queued have to land before the journal is destroyed.
    journal->waitForPendingWrites();
    journal.reset();
  }

  // Builds a reply the way the dialog's calls expect it: a status byte of 0, then the encoded
  // result. The result may be empty, as done() uses it for calls that return nothing.
  static QByteArray success(const std::function<void(WireWriter&)>& result) {
    return writtenBytes(*fake().library(), [&](WireWriter& w) {
      w.putUint8(0);
      result(w);
    });
  }
  // The counterpart of success(): a status byte of 1 followed by the message, which is what the
  // dialog then shows and journals.
  static QByteArray failure(const QString& text) {
    return writtenBytes(*fake().library(), [&](WireWriter& w) {
      w.putUint8(1);
      w.putText(text);
    });
  }
  static QByteArray done() { return success([](WireWriter&) {}); }
  // The picture is a small 9 × 16 image of one colour, while width and height are merely the size
  // the reply claims for the full export. Tests tell replies apart by the colour of a pixel and
  // check the claimed size through the model's previewSize.
  static QByteArray previewReply(QColor colour, int width, int height) {
    QImage image(9, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return success([&](WireWriter& w) { RenderedImage{png, quint32(width), quint32(height)}.encode(w); });
  }

  // A project of `pages` pages, numbered from 1, each with one panel.
  static ProjectInfo projectOf(int pages, QString title = QStringLiteral("Title")) {
    // Ids and numbers differ on purpose, so that mixing them up shows: page number 1 has id 100
    // and panel 1000, page number 2 has id 101 and panel 1001.
    ProjectInfo info;
    info.title = std::move(title);
    info.format.width = 210;
    info.format.height = 297;
    info.format.dpi = 300;
    for (int i = 0; i < pages; ++i) {
      PageInfo page;
      page.id = 100 + i;
      page.number = quint32(i + 1);
      PanelInfo panel;
      panel.id = 1000 + i;
      page.panels << panel;
      info.pages << page;
    }
    return info;
  }

  // Opens the dialog on the project in a window of the given size; its first preview is asked.
  ExportDialog* open(const ProjectInfo& info, std::optional<quint64> pageId = std::nullopt, QSize size = {1200, 800}) {
    // Queued before the dialog exists, so the project info is there as soon as it asks. Other
    // calls get no queued reply and wait for answerCall.
    fake().pushReplyFor(functionId::engineProjectInfo, success([&](WireWriter& w) { info.encode(w); }));
    ExportDialogInput input;
    input.texts = texts;
    input.project = ProjectHandle::adopt(0x5150, 0, fake().library());
    input.pageId = pageId;
    // Counts how often the dialog asks for the work to be made ready before an export. It reaches
    // into the fixture through this, so the dialog must not outlive the fixture.
    input.prepare = [this]() -> QCoro::Task<bool> {
      ++prepared;
      co_return prepareAnswer;
    };
    // Replacing the window destroys the former one together with its dialog. Tests that call
    // open() in a loop must therefore not keep a dialog pointer from one round to the next.
    window = std::make_unique<QWidget>();
    window->resize(size);
    // The window is the parent and owns the dialog, so the returned pointer is valid until the
    // next open() or TearDown.
    auto* dialog = new ExportDialog(input, window.get());
    // The window has no layout that would size its child, so the dialog gets its rectangle
    // directly. Its width is what decides between the two layouts.
    dialog->setGeometry(QRect(QPoint(0, 0), size));
    window->show();
    return dialog;
  }

  // Calls of the id, in order.
  static QList<FakeCall> callsOf(std::int32_t id) {
    QList<FakeCall> out;
    for (const FakeCall& c : fake().calls())
      if (c.id == id) out << c;
    return out;
  }
  // Waits for the n-th call (from 0) of the id and answers it.
  static FakeCall answerCall(std::int32_t id, int n, const QByteArray& reply) {
    // Waiting runs the event loop, which the dialog's coroutines need to get as far as making the
    // call. Up to three seconds are allowed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return callsOf(id).size() > n; }, 3000)) << "no call " << n << " of " << id;
    const QList<FakeCall> calls = callsOf(id);
    // The failed expectation above does not leave the function, so this keeps the index below
    // within the list.
    if (calls.size() <= n) return {};
    // The answer goes to the port of that one call, so calls can be answered in any order; the
    // preview test uses this to let an older answer arrive last.
    EXPECT_TRUE(fake().post(calls[n].port, reply));
    return calls[n];
  }
  // Lets work that is already due run to its end without waiting for time to pass. It is meant for
  // checks that something did not happen, where there is no condition to wait for.
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  QList<JournalEntry> entries(const QString& tag) {
    // Writes are queued, so reading before they are done could miss the newest entries.
    journal->waitForPendingWrites();
    auto future = journal->readEntries();
    future.waitForFinished();
    QList<JournalEntry> out;
    for (const JournalEntry& e : future.result())
      if (e.tag == tag) out << e;
    return out;
  }
  // Looks for the UTF-8 text anywhere in the raw argument bytes, without decoding the call. A
  // match says the text was sent, not in which argument.
  static bool textHas(const FakeCall& call, const QString& text) { return call.bytes.contains(text.toUtf8()); }

  // Fixed to English, so the texts do not depend on the language of the machine that runs the
  // tests.
  UiText texts = UiText::load(QLocale(QLocale::English));
  ScriptedSelector selector;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scopedJournal;
  std::unique_ptr<AppPreferences> preferences;
  std::unique_ptr<QWidget> window;
  QString out;
  int prepared = 0;
  bool prepareAnswer = true;
};

// Follows a whole run through: choice of range, folder, ten page calls, result and journal, then
// the button that opens the folder.
TEST_F(ExportDialogTest, AnAlbumRangeGoesIntoAFolderPageByPageAndTheFolderIsShown) {
  ExportDialog* dialog = open(projectOf(12));
  answerCall(functionId::engineExportPreviewPage, 0, previewReply(Qt::red, 2480, 3508));
  dialog->applyChange([](ExportModel& m) {
    m.format = QStringLiteral("png");
    m.fromPage = 3;
  });
  // Must be set before start is pressed, because the run asks for the folder before it makes its
  // first call.
  selector.folder = out;
  dialog->startButton()->options().action();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isRunning(); }, 2000));
  // Pages 3 to 12 with both ends included: 12 - 3 + 1 = 10.
  EXPECT_EQ(dialog->totalCount(), 10);
  EXPECT_FALSE(dialog->startButton()->isVisible()) << "no start while running";
  EXPECT_FALSE(dialog->closeButton()->isVisible());
  EXPECT_FALSE(dialog->frameCloseButton()->isVisible());
  EXPECT_TRUE(dialog->cancelButton()->isVisible());
  for (int i = 0; i < 10; ++i) {
    const FakeCall call = answerCall(functionId::engineExportPageFile, i, done());
    // Item 0 is page 3, so i + 3 padded to two digits runs from Title-03.png to Title-12.png:
    // files carry the page's number in the album, not its place in the run.
    const QString name = QStringLiteral("Title-%1.png").arg(i + 3, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(textHas(call, QDir(out).filePath(name))) << name.toStdString();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 2000));
  EXPECT_EQ(dialog->doneCount(), 10);
  // An album of images has no single file to point at, so the result is the folder itself.
  EXPECT_EQ(dialog->resultPath(), out);
  EXPECT_FALSE(dialog->errorText());
  // The work is made ready once for the run, not once for each page.
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(dialog->openFolderButton()->isVisible());
  EXPECT_TRUE(dialog->footerText()->text().contains(out));
  const QList<JournalEntry> started = entries(QStringLiteral("export"));
  ASSERT_EQ(started.size(), 1);
  EXPECT_EQ(started[0].body.trimmed(), QStringLiteral("started album as png, 10 items"));

  // The folder opens in the file manager, started without a shell; a failure is only journalled.
  QStringList launched;
  // Stands in for starting a program: it records the program and its arguments as separate strings
  // and reports a failure, so no file manager opens during the test.
  setProgramLauncher([&](const QString& program, const QStringList& arguments, QString* error) {
    launched << program << arguments;
    *error = QStringLiteral("no such program");
    return false;
  });
  dialog->openFolderButton()->options().action();
  EXPECT_EQ(launched, (QStringList{fileManagerCommand(out, true).first} + fileManagerCommand(out, true).second));
  const QList<JournalEntry> warned = entries(QStringLiteral("export.openFolder"));
  ASSERT_EQ(warned.size(), 1);
  EXPECT_TRUE(warned[0].body.contains(QStringLiteral("no such program")));
  EXPECT_FALSE(dialog->errorText()) << "the user sees nothing of it";
}

TEST_F(ExportDialogTest, ACancelLetsTheCurrentItemFinishThenDeletesEveryWrittenFile) {
  ExportDialog* dialog = open(projectOf(10));
  dialog->applyChange([](ExportModel& m) { m.format = QStringLiteral("png"); });
  selector.folder = out;
  dialog->startButton()->options().action();
  // Two pages are completed and their files put on disk, so that the cancel has something to
  // delete.
  for (int i = 0; i < 2; ++i) {
    const FakeCall call = answerCall(functionId::engineExportPageFile, i, done());
    QFile written(QDir(out).filePath(QStringLiteral("Title-%1.png").arg(i + 1, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(written.open(QIODevice::WriteOnly));  // what the engine would have written
  }
  // The third call is now open and unanswered, which is the state the cancel has to meet: an item
  // already handed to the engine.
  ASSERT_TRUE(QTest::qWaitFor([&] { return callsOf(functionId::engineExportPageFile).size() == 3; }, 2000));
  dialog->cancelButton()->options().action();
  EXPECT_TRUE(dialog->cancelRequested());
  EXPECT_FALSE(dialog->cancelButton()->isActionEnabled()) << "one press is enough";
  // The third file appears after the cancel but before the answer, as with an engine that finishes
  // its page. It has to be deleted too, although it was not there when cancel was pressed.
  QFile third(QDir(out).filePath(QStringLiteral("Title-03.png")));
  ASSERT_TRUE(third.open(QIODevice::WriteOnly));
  third.close();
  answerCall(functionId::engineExportPageFile, 2, done());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 2000));
  // Gives a fourth call the chance to show up before the count below says there is none.
  settle();
  EXPECT_EQ(callsOf(functionId::engineExportPageFile).size(), 3) << "no fourth item starts";
  // The item that was under way at the cancel still counts as done.
  EXPECT_EQ(dialog->doneCount(), 3);
  EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty()) << QDir(out).entryList(QDir::Files).join(' ').toStdString();
  EXPECT_EQ(dialog->errorText(), texts.text(QStringLiteral("export_cancelled")));
  EXPECT_FALSE(dialog->resultPath());
  EXPECT_TRUE(dialog->errorLine()->isVisible());
}

// A PDF is one document held open over several calls: opened, filled page by page, finished. A
// cancel may skip the remaining pages but not the finish call, and the file is deleted after that.
TEST_F(ExportDialogTest, ACancelledPdfIsStillFinishedAndThenRemoved) {
  ExportDialog* dialog = open(projectOf(4));
  ASSERT_EQ(dialog->model().format, QStringLiteral("pdf")) << "an album starts as a PDF";
  // Typed without an extension, so the path sent to the engine must have .pdf added.
  selector.savePath = QDir(out).filePath(QStringLiteral("Album"));
  dialog->startButton()->options().action();
  const QString pdf = QDir(out).filePath(QStringLiteral("Album.pdf"));
  const FakeCall opened = answerCall(functionId::engineNewExportDocument, 0,
                                     success([](WireWriter& w) {
                                       w.putUint64(0x7777);
                                       w.putInt32(0);
                                     }));
  EXPECT_TRUE(textHas(opened, pdf));
  EXPECT_EQ(selector.lastSuggested, QStringLiteral("Title.pdf"));
  EXPECT_EQ(selector.lastGroups.value(0).label, QStringLiteral("PDF"));
  answerCall(functionId::engineExportAddPage, 0, done());
  ASSERT_TRUE(QTest::qWaitFor([&] { return callsOf(functionId::engineExportAddPage).size() == 2; }, 2000));
  // The second page is with the engine at this moment. Its answer is still awaited, then pages 3
  // and 4 are skipped and the run goes straight to finishing.
  dialog->requestCancel();
  answerCall(functionId::engineExportAddPage, 1, done());
  // Created before the finish call is answered, since the run deletes the file once that answer is
  // in.
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  answerCall(functionId::engineFinishExport, 0, done());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 2000));
  EXPECT_EQ(callsOf(functionId::engineExportAddPage).size(), 2);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(dialog->doneCount(), 2) << "the finish call adds no item";
  EXPECT_EQ(dialog->errorText(), texts.text(QStringLiteral("export_cancelled")));
  EXPECT_EQ(entries(QStringLiteral("export")).value(0).body.trimmed(), QStringLiteral("started album as pdf document, 4 items"));
}

TEST_F(ExportDialogTest, AnEngineFailureIsJournalledAndSaidInTheUsersWords) {
  // What the user reads depends on the message. The disk error is quoted by its first line inside
  // a general sentence, while the empty panel has a sentence of its own that does not quote the
  // engine.
  struct Case {
    const char* name;
    QString error;
    QString shown;
  } cases[] = {
      {"a disk error", QStringLiteral("disk full\nat writer"),
       texts.text(QStringLiteral("export_failed"), {{QStringLiteral("erreur"), QStringLiteral("disk full")}})},
      {"an empty panel", QStringLiteral("page 2 has an empty panel"), texts.text(QStringLiteral("export_empty_panel"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the list of calls, so the page calls of the second case are again numbered from 0.
    fake().reset();
    ExportDialog* dialog = open(projectOf(5));
    dialog->applyChange([](ExportModel& m) { m.format = QStringLiteral("png"); });
    const QString folder = freshDir(QStringLiteral("failed"));
    selector.folder = folder;
    dialog->startButton()->options().action();
    answerCall(functionId::engineExportPageFile, 0, done());
    QFile first(QDir(folder).filePath(QStringLiteral("Title-01.png")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    first.close();
    // The second page fails after the first was completed: the run must stop there, without a
    // third call, and keep the first file. A cancel would have deleted it.
    answerCall(functionId::engineExportPageFile, 1, failure(c.error));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 2000));
    settle();
    EXPECT_EQ(callsOf(functionId::engineExportPageFile).size(), 2);
    EXPECT_EQ(dialog->errorText(), c.shown);
    EXPECT_FALSE(dialog->resultPath());
    EXPECT_TRUE(QFile::exists(first.fileName())) << "complete pages stay";
    bool journalled = false;
    // Both cases write to the same journal, so an entry counts only if it has this case's own
    // message. The INFO level is left out because the line for the start of the run has the same
    // tag.
    for (const JournalEntry& e : entries(QStringLiteral("export")))
      journalled = journalled || (e.level != QLatin1String("INFO") && e.body.contains(c.error.section('\n', 0, 0)));
    EXPECT_TRUE(journalled);
  }
}

TEST_F(ExportDialogTest, AFailedPdfLeavesNoFileAndASaveNameKeepsItsTypedExtension) {
  // Id 101 is the second page, number 2. Being opened on a page makes the dialog start with the
  // page scope, which saves through the file dialog instead of asking for a folder.
  ExportDialog* dialog = open(projectOf(3), 101);
  answerCall(functionId::engineExportPreviewPage, 0, previewReply(Qt::red, 2480, 3508));
  ASSERT_EQ(dialog->model().scope, ExportScope::page);
  dialog->applyChange([](ExportModel& m) { m.format = QStringLiteral("png"); });
  selector.savePath = QDir(out).filePath(QStringLiteral("Planche.PNG"));
  dialog->startButton()->options().action();
  const FakeCall call = answerCall(functionId::engineExportPageFile, 0, done());
  EXPECT_TRUE(textHas(call, QDir(out).filePath(QStringLiteral("Planche.PNG"))));
  // For a single page the suggestion is the title plus the page's label, here "Title - Page
  // 2.png".
  EXPECT_EQ(selector.lastSuggested, QStringLiteral("Title - ") + texts.text(QStringLiteral("album_page"), {{QStringLiteral("n"), 2}}) +
                                        QStringLiteral(".png"));
  // The first run has to be over before the format is changed and start is pressed again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 2000));
  EXPECT_EQ(dialog->resultPath(), QDir(out).filePath(QStringLiteral("Planche.PNG")));

  dialog->applyChange([](ExportModel& m) { m.format = QStringLiteral("pdf"); });
  selector.savePath = QDir(out).filePath(QStringLiteral("Planche"));
  const QString pdf = QDir(out).filePath(QStringLiteral("Planche.pdf"));
  dialog->startButton()->options().action();
  answerCall(functionId::engineNewExportDocument, 0, success([](WireWriter& w) {
               w.putUint64(0x7878);
               w.putInt32(0);
             }));
  // Stands for the half-written document that is on disk when adding a page fails. Unlike finished
  // image pages, it is of no use and must be deleted.
  QFile partial(pdf);
  ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
  partial.close();
  answerCall(functionId::engineExportAddPage, 0, failure(QStringLiteral("cannot encode")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isRunning(); }, 2000));
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_FALSE(dialog->resultPath()) << "a new start clears the former result";
}

TEST_F(ExportDialogTest, ChangesWithinTheDelayMakeOnePreviewAndLateAnswersAreDropped) {
  ManualClock clock;
  // Installed before the dialog is opened, so its delay runs on the test's clock and passes only
  // when the test advances it.
  ScopedClock scoped(clock);
  ExportDialog* dialog = open(projectOf(6));
  // The opening preview is asked for without any delay: it arrives while the clock stands still.
  answerCall(functionId::engineExportPreviewPage, 0, previewReply(Qt::red, 2480, 3508));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->previewImage().isNull(); }, 2000));
  // Each change starts the wait again. The changes come at 0, 50 and 100 ms, so the preview is due
  // at 240: at 239 there must be no new call, and one more millisecond brings a single call for
  // all three.
  dialog->applyChange([](ExportModel& m) { m.quality = 70; });
  clock.advance(std::chrono::milliseconds(50));
  dialog->applyChange([](ExportModel& m) { m.colourMode = QStringLiteral("gray"); });
  clock.advance(std::chrono::milliseconds(50));
  dialog->stepPreview(1);
  clock.advance(std::chrono::milliseconds(139));
  settle();
  EXPECT_EQ(callsOf(functionId::engineExportPreviewPage).size(), 1) << "still waiting";
  clock.advance(std::chrono::milliseconds(1));
  settle();
  ASSERT_EQ(callsOf(functionId::engineExportPreviewPage).size(), 2) << "one call 140 ms after the last change";
  EXPECT_EQ(dialog->captionText(), texts.text(QStringLiteral("album_page"), {{QStringLiteral("n"), 2}}) + QStringLiteral(" · 2 / 6"));

  // A newer refresh starts before the older answer comes: the older one is dropped when it lands.
  dialog->stepPreview(1);
  clock.advance(std::chrono::milliseconds(140));
  settle();
  ASSERT_EQ(callsOf(functionId::engineExportPreviewPage).size(), 3);
  // Call 2 is answered while call 1 is still open, so the newest preview is already on show when
  // the older answer comes in below.
  answerCall(functionId::engineExportPreviewPage, 2, previewReply(Qt::blue, 2480, 3508));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->previewImage().pixelColor(0, 0) == QColor(Qt::blue); }, 2000));
  // The late answer differs in colour and in claimed size, so the checks below notice if either
  // the picture or the size used for the summary were taken from it.
  answerCall(functionId::engineExportPreviewPage, 1, previewReply(Qt::green, 100, 100));
  settle();
  EXPECT_EQ(dialog->previewImage().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_EQ(dialog->model().previewSize, std::make_pair(2480, 3508));

  // A failed preview says the engine's bare message; the picture stays and the dialog works on.
  dialog->stepPreview(-1);
  clock.advance(std::chrono::milliseconds(140));
  settle();
  answerCall(functionId::engineExportPreviewPage, 3, failure(QStringLiteral("no pixels")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->errorText().has_value(); }, 2000));
  EXPECT_EQ(dialog->errorText(), QStringLiteral("no pixels"));
  EXPECT_EQ(dialog->previewImage().pixelColor(0, 0), QColor(Qt::blue));

  // The arrows stop at the ends; so do the keys.
  for (int i = 0; i < 8; ++i) QTest::keyClick(dialog, Qt::Key_Right);
  // Eight presses from index 1 would lead to 9; the index stops at 5, the last of six pages.
  EXPECT_EQ(dialog->model().previewIndex, 5);
  EXPECT_FALSE(dialog->nextButton()->isActionEnabled());
  EXPECT_TRUE(dialog->previousButton()->isActionEnabled());
  // Without the check for modifiers this would step back to index 4.
  QTest::keyClick(dialog, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(dialog->model().previewIndex, 5) << "only without modifiers";
}

// The limit itself belongs to the narrow layout: 900 stacks the two columns and 901 is the first
// width to put them side by side.
TEST_F(ExportDialogTest, ThePreviewStandsBesideTheOptionsAbove900AndAboveThemBelow) {
  struct Case {
    const char* name;
    int width;
    bool wide;
  } cases[] = {{"901 wide", 901, true}, {"900 wide", 900, false}, {"1200 wide", 1200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake().reset();
    ExportDialog* dialog = open(projectOf(2), std::nullopt, QSize(c.width, 800));
    settle();
    EXPECT_EQ(dialog->isWide(), c.wide);
    const QRect preview = dialog->previewColumn()->geometry(), options = dialog->optionsColumn()->geometry();
    EXPECT_TRUE(dialog->previewColumn()->isVisible());
    EXPECT_TRUE(dialog->optionsColumn()->isVisible());
    if (c.wide) {
      EXPECT_EQ(preview.width(), ExportDialog::kPreviewColumnWidth);
      // QRect::right() is the last column inside the rectangle, so the + 1 leads to the first one
      // beyond it, and 28 is the gap. The same holds for bottom() and the gap of at least 20
      // below.
      EXPECT_EQ(options.left(), preview.right() + 1 + 28);
    } else {
      EXPECT_GE(options.top(), preview.bottom() + 1 + 20);
    }
  }
}

}  // namespace
}  // namespace quvrel::test
