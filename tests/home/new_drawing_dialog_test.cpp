// The new-drawing dialog over the real engine: what it shows, how its size controls answer, and
// the files it creates.
#include <QDir>
#include <QFile>
#include <QTest>

#include <QCoroTask>

#include <memory>

#include "await_task.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_lib.h"
#include "bridge/engine_library_loader.h"
#include "core/cloud_place_picker.h"
#include "core/ui_text.h"
#include "home/new_drawing_dialog.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/choice_tiles.h"
#include "kit/dialog_route.h"
#include "kit/text_field.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace quvrel {
namespace {

using test::awaitTask;

// Opens the new-drawing dialog over a real window, works its chips, cards and fields by mouse and
// keyboard, and reads the finished project back from the engine. open() starts the dialog's task
// and hands back the widget; the task later yields the created project, and a test that wants it
// moves the task out and awaits it. The projects folder is a path that does not exist at first, so
// its presence tells whether a creation got as far as the disk. Projects and sheets taken from the
// engine are disposed by the test that got them. The last test checks the preview's geometry
// alone, without a dialog.
class NewDrawingDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine belongs to the process and another suite may have initialised it already, so it
    // is asked first.
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  }
  void SetUp() override {
    // Only the parent is made here; the folder itself is left for the dialog to create.
    folder = QDir(test::freshDir(QStringLiteral("new-drawing"))).filePath(QStringLiteral("Projets"));
    window = std::make_unique<QWidget>();
    window->resize(1200, 800);
    window->show();
  }
  void TearDown() override {
    // The task was started over the window, so it is dropped before the window is destroyed.
    task.reset();
    window.reset();
  }

  // Opens the dialog over the window and hands it back.
  NewDrawingDialog* open(std::optional<DrawingSession> sheet = std::nullopt) {
    NewDrawingDialog::Options options{texts, sheet, std::nullopt, folder, nullptr};
    // A sheet passed in brings its own canvas size in pixels, which takes the place of a size
    // chosen in the dialog.
    if (sheet) options.sheetSize = QSize(int(engineCanvasWidth(*sheet)), int(engineCanvasHeight(*sheet)));
    // A QCoro task runs at once up to its first wait, so the dialog can already be looked up on
    // the next line. emplace also replaces the task that an earlier opening left moved from.
    task.emplace(showNewDrawingDialog(window.get(), options));
    auto* dialog = window->findChild<NewDrawingDialog*>();
    // The entrance shows a picture of the dialog first; on a loaded machine it may take longer.
    QTest::qWait(DialogRoute::kTransitionMs + 50);
    // A dialog that stays hidden is handed back all the same, and a missing one as null, so the
    // tests assert the pointer first.
    if (dialog) QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000);
    return dialog;
  }
  // Empties the field and then sends real key presses to the inner editor, so the dialog reacts as
  // it does to a user typing.
  void type(AppTextField* field, const QString& text) {
    field->setText(QString());
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), text);
  }
  void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }

  UiText texts = UiText::load(QLocale(QLocale::English));
  QString folder;
  std::unique_ptr<QWidget> window;
  // The project is empty when the dialog closes without creating one. The outer optional is there
  // because no task exists until open() is called.
  std::optional<QCoro::Task<std::optional<ProjectHandle>>> task;
};

TEST_F(NewDrawingDialogTest, OpensOnA4At300DpiWithOneSheet) {
  NewDrawingDialog* dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->sizeCard(QStringLiteral("a4"))->face().selected);
  EXPECT_FALSE(dialog->sizeCard(QStringLiteral("a5"))->face().selected);
  EXPECT_EQ(dialog->sizeCard(QStringLiteral("post-square"))->face().name, QStringLiteral("Square post"));
  EXPECT_EQ(dialog->sizeCard(QStringLiteral("a5"))->face().detail, QStringLiteral("148 × 210 mm"));
  EXPECT_TRUE(dialog->dpiChip(300)->isSelected());
  EXPECT_TRUE(dialog->orientationChip(false)->isSelected());
  EXPECT_EQ(dialog->summary(), QStringLiteral("210 × 297 mm · 300 dpi · 1 sheet"));
  // 210 mm at 300 dpi is 210 / 25.4 × 300 = 2480.3 pixels and 297 mm is 3507.9, each rounded to
  // the nearest.
  EXPECT_EQ(dialog->state().sizePx(), QSize(2480, 3508));
  EXPECT_TRUE(dialog->sizeSection()->isVisible());
  EXPECT_TRUE(dialog->sheetsSection()->isVisible());
  EXPECT_FALSE(dialog->customWidthField()->isVisible()) << "the custom row waits for the custom card";
  EXPECT_TRUE(dialog->preview()->isVisible()) << "a wide dialog shows the preview";
  // Counts the sheets drawn behind the front one, so a single sheet has none.
  EXPECT_EQ(dialog->preview()->geometryNow().backSheets, 0);
  EXPECT_EQ(dialog->windowTitleText(), QStringLiteral("Quvrel · New drawing"));
  ASSERT_TRUE(dialog->placePicker());
  EXPECT_TRUE(dialog->placePicker()->chip(QStringLiteral("local"))->isSelected()) << "this computer only, until the cloud is set up";
  EXPECT_EQ(dialog->cloudPlace(), QStringLiteral("local"));
}

TEST_F(NewDrawingDialogTest, CustomSizesConvertBetweenUnitsAndTurnWithTheOrientation) {
  NewDrawingDialog* dialog = open();
  ASSERT_TRUE(dialog);
  tap(dialog->sizeCard(QStringLiteral("custom")));
  ASSERT_TRUE(dialog->customWidthField()->isVisible());
  // The custom fields start from the size selected before, here A4 in pixels, so switching cards
  // loses nothing.
  EXPECT_EQ(dialog->customWidthField()->text(), QStringLiteral("2480"));
  EXPECT_EQ(dialog->customHeightField()->text(), QStringLiteral("3508"));
  tap(dialog->unitChip(QStringLiteral("mm")));
  EXPECT_EQ(dialog->customWidthField()->text(), QStringLiteral("210.0")) << "2480 px is 209.97 mm";
  EXPECT_EQ(dialog->customHeightField()->text(), QStringLiteral("297.0"));
  // Going back must give the same pixels: the shown 210.0 mm is 2480.3 and rounds to 2480 again,
  // so changing units does not make the size drift.
  tap(dialog->unitChip(QStringLiteral("px")));
  EXPECT_EQ(dialog->customWidthField()->text(), QStringLiteral("2480"));
  EXPECT_EQ(dialog->customHeightField()->text(), QStringLiteral("3508"));

  // The height is still 3508, so 5000 makes the width the longer side. Choosing portrait then
  // swaps the two numbers and changes neither.
  type(dialog->customWidthField(), QStringLiteral("5000"));
  EXPECT_TRUE(dialog->orientationChip(true)->isSelected()) << "a wider size is landscape";
  tap(dialog->orientationChip(false));
  EXPECT_EQ(dialog->customWidthField()->text(), QStringLiteral("3508"));
  EXPECT_EQ(dialog->customHeightField()->text(), QStringLiteral("5000"));

  type(dialog->customWidthField(), QStringLiteral("abc"));
  EXPECT_FALSE(dialog->createButton()->isButtonEnabled());
  EXPECT_EQ(dialog->state().sizeError()->key, QStringLiteral("nd_size_missing"));
  type(dialog->customWidthField(), QStringLiteral("20000"));
  type(dialog->customHeightField(), QStringLiteral("100"));
  // The problem carries a text key and the number that goes with it; the height of 100 lies below
  // that 119. It is reported although the width field holds a number.
  EXPECT_EQ(dialog->state().sizeError(), (SizeProblem{QStringLiteral("nd_size_small"), 119}));
  EXPECT_FALSE(dialog->createButton()->isButtonEnabled());

  // Choosing a ready-made size also leaves the rejected custom one behind, so the create button
  // works again.
  tap(dialog->sizeCard(QStringLiteral("hd")));
  EXPECT_TRUE(dialog->orientationChip(true)->isSelected()) << "hd is landscape by itself";
  tap(dialog->orientationChip(false));
  // The card's 1920 × 1080 is turned by the portrait chip.
  EXPECT_EQ(dialog->state().sizePx(), QSize(1080, 1920));
  EXPECT_TRUE(dialog->createButton()->isButtonEnabled());
}

TEST_F(NewDrawingDialogTest, CreatesTheDrawingAtTheChosenSizeAndNumbersATakenName) {
  NewDrawingDialog* dialog = open();
  ASSERT_TRUE(dialog);
  tap(dialog->createButton());
  // One pass through the event loop lets anything the click had queued run before the checks.
  QTest::qWait(0);
  EXPECT_TRUE(dialog->titleError()) << "an empty title never reaches the engine";
  EXPECT_FALSE(QDir(folder).exists());

  // The spaces around the title must be gone from both the project's title and its file name.
  // Typing also takes back the error.
  type(dialog->titleField(), QStringLiteral("  Fox  "));
  EXPECT_FALSE(dialog->titleError());
  tap(dialog->sizeCard(QStringLiteral("a5")));
  tap(dialog->dpiChip(150));
  dialog->setSheets(3);
  // Three sheets are one in front and two behind.
  EXPECT_EQ(dialog->preview()->geometryNow().backSheets, 2);
  tap(dialog->createButton());
  // Awaiting uses up the task, so the member is empty of meaning until open() fills it again.
  std::optional<ProjectHandle> created = awaitTask(std::move(*task));
  ASSERT_TRUE(created);
  const ProjectInfo info = engineProjectInfo(*created);
  EXPECT_EQ(info.path, QDir(folder).filePath(QStringLiteral("Fox.qvx")));
  EXPECT_EQ(info.title, QStringLiteral("Fox"));
  EXPECT_EQ(info.pages.size(), 3);
  EXPECT_NEAR(info.format.width, 148, 1e-3);
  EXPECT_NEAR(info.format.height, 210, 1e-3);
  EXPECT_EQ(info.format.dpi, 150u);
  created->dispose();

  dialog = open();
  ASSERT_TRUE(dialog);
  type(dialog->titleField(), QStringLiteral("Fox"));
  // Return in the title field has to create the project just as the button does.
  QTest::keyClick(dialog->titleField()->editor(), Qt::Key_Return);
  created = awaitTask(std::move(*task));
  ASSERT_TRUE(created);
  // Fox.qvx is still there from the first creation, so the new file gets the next free number and
  // the old one is kept.
  EXPECT_EQ(engineProjectInfo(*created).path, QDir(folder).filePath(QStringLiteral("Fox (2).qvx")));
  created->dispose();
}

TEST_F(NewDrawingDialogTest, AFailedCreationIsShownAndKeepsTheDialogAsTyped) {
  QFile blocker(folder);  // a file where the projects folder should go
  // The parent must exist before the plain file can be opened for writing; that file then stops a
  // folder of the same name from being made.
  QDir().mkpath(QFileInfo(folder).path());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  NewDrawingDialog* dialog = open();
  ASSERT_TRUE(dialog);
  type(dialog->titleField(), QStringLiteral("Heron"));
  tap(dialog->sizeCard(QStringLiteral("story")));
  tap(dialog->createButton());
  // Waits in steps of 10 ms, up to about half a second, and stops as soon as the error appears.
  for (int i = 0; i < 50 && !dialog->error(); ++i) QTest::qWait(10);
  ASSERT_TRUE(dialog->error());
  // Just the beginning is compared, since the rest of the message may give the cause in other
  // words.
  EXPECT_TRUE(dialog->error()->startsWith(QStringLiteral("The project could not be created"))) << dialog->error()->toStdString();
  EXPECT_FALSE(dialog->isCreating());
  EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Heron"));
  EXPECT_TRUE(dialog->sizeCard(QStringLiteral("story"))->face().selected);
  EXPECT_TRUE(dialog->createButton()->isButtonEnabled()) << "the next attempt is open";
}

TEST_F(NewDrawingDialogTest, TheSheetOnScreenIsSavedAsAProjectWithItsOwnSize) {
  // The size is in pixels and stays fixed; the dpi chosen later decides how large the sheet is in
  // millimetres.
  DrawingSession sheet = engineNewSheet(1200, 600, QStringLiteral("Couleurs"));
  NewDrawingDialog* dialog = open(sheet);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(dialog->sizeSection()->isVisible());
  EXPECT_FALSE(dialog->sheetsSection()->isVisible());
  EXPECT_EQ(dialog->createButton()->options().label, QStringLiteral("Save the project"));
  EXPECT_EQ(dialog->dialogHeight(), NewDrawingDialog::kSheetHeight);
  tap(dialog->dpiChip(300));
  // 1200 / 300 × 25.4 = 101.6 and 600 / 300 × 25.4 = 50.8.
  EXPECT_EQ(dialog->summary(), QStringLiteral("101.6 × 50.8 mm · 300 dpi · 1 sheet"));
  type(dialog->titleField(), QStringLiteral("Gull"));
  tap(dialog->createButton());
  std::optional<ProjectHandle> created = awaitTask(std::move(*task));
  ASSERT_TRUE(created);
  const ProjectInfo info = engineProjectInfo(*created);
  EXPECT_EQ(info.kind, QStringLiteral("drawing"));
  EXPECT_NEAR(info.format.width, 101.6, 1e-3);
  EXPECT_NEAR(info.format.height, 50.8, 1e-3);
  created->dispose();
  // The sheet is the test's own and is released after the save has finished, because the dialog
  // works from it until then.
  sheet.dispose();
}

TEST(SheetStack, TheSheetFitsThePanelAndNeverShrinksBelowItsMinimum) {
  // A panel 360 wide leaves 300 for the sheet after 60 for its surroundings. At that width A4 is
  // about 424 high, which fits into 600, so the width is the limit.
  const SheetStackGeometry a4 = sheetStackGeometry(QSizeF(360, 600), QSize(2480, 3508), 1);
  EXPECT_NEAR(a4.sheet.width(), 300, 1e-9) << "width bound: 360 − 60";
  EXPECT_EQ(a4.box, a4.sheet + QSizeF(44, 44));
  // Scaled to a width of 300 this strip would be 300 × 64 / 16384 = 1.2 high, so the minimum of 24
  // takes over.
  EXPECT_EQ(sheetStackGeometry(QSizeF(360, 600), QSize(16384, 64), 1).sheet.height(), 24);
  // The sheets behind are the count less one, at most two: 99 gives 2 and 2 gives 1. This holds
  // without a valid size as well.
  EXPECT_EQ(sheetStackGeometry(QSizeF(360, 600), std::nullopt, 99).backSheets, 2);
  EXPECT_EQ(sheetStackGeometry(QSizeF(360, 600), std::nullopt, 2).backSheets, 1);
}

}  // namespace
}  // namespace quvrel
