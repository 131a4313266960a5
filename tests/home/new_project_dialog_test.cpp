// The new-project wizard over the real engine: its steps, what its controls show, and the albums
// it creates.
#include <QApplication>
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
#include "home/new_project_dialog.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/choice_tiles.h"
#include "kit/dialog_route.h"
#include "kit/labelled_field.h"
#include "kit/number_stepper.h"
#include "kit/icon_button.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "test_env.h"

#include <gtest/gtest.h>

namespace quvrel {
namespace {

using test::awaitTask;

// Drives the wizard with simulated clicks and keys over the real engine library, then checks its
// controls, its preview and the albums it writes. SetUp provides a folder path and a visible
// window. open() starts the dialog coroutine, keeps it in `task` and finds the dialog among the
// window's children. From there a test works on the widgets directly, and createAndWait() presses
// the next button and awaits the same task for the project handle. That await moves the task out,
// so a further album in one test needs another open() first.
class NewProjectDialogTest : public ::testing::Test {
 protected:
  // The engine is one instance for the whole process, so the guard keeps this suite from
  // initialising it again when another suite in the same binary has already done so.
  static void SetUpTestSuite() {
    if (!EngineLib::instance().isInitialised())
      awaitTask(EngineLib::instance().init(bridge::openEngineLibrary(QStringLiteral(QUVREL_ENGINE_DIR))));
  }
  void SetUp() override {
    // `folder` is just a path inside the fresh directory and is not created here. Two tests depend
    // on that: one checks that it still does not exist, another puts a plain file in its place.
    folder = QDir(test::freshDir(QStringLiteral("new-project"))).filePath(QStringLiteral("Albums"));
    window = std::make_unique<QWidget>();
    window->resize(1300, 860);
    window->show();
  }
  void TearDown() override {
    // The coroutine was handed the raw window pointer, so the test lets go of the task before it
    // destroys the window.
    task.reset();
    window.reset();
  }

  NewProjectDialog* open() {
    // A QCoro task starts running at once, up to its first suspension, which is why the dialog can
    // be looked up directly after this line.
    task.emplace(showNewProjectDialog(window.get(), NewProjectDialog::Options{texts, folder, nullptr}));
    auto* dialog = window->findChild<NewProjectDialog*>();
    // The entrance shows a picture of the dialog first; on a loaded machine it may take longer.
    QTest::qWait(DialogRoute::kTransitionMs + 50);
    // Polls for up to five seconds more and stops as soon as the dialog is visible, so a fast
    // machine loses no time here.
    if (dialog) QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000);
    return dialog;
  }
  // Clears the field before typing, so the keys replace the old text instead of adding to it. With
  // an empty `text` it does no more than clear.
  void type(AppTextField* field, const QString& text) {
    field->setText(QString());
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), text);
  }
  // The click is delivered to `w` itself at its centre, not to a child that happens to lie under
  // that point.
  void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
  QString text(const char* key, const Placeholders& values = {}) const { return texts.text(QString::fromLatin1(key), values); }
  const AlbumProfile& profile(const char* id) const {
    for (const AlbumProfile& p : albumProfiles())
      if (p.id == QLatin1String(id)) return p;
    return albumProfiles().front();
  }
  // Expects the wizard on its last step, where the next button creates. It dereferences `task`, so
  // open() must have run since the last call.
  std::optional<ProjectHandle> createAndWait(NewProjectDialog* dialog) {
    tap(dialog->nextButton());
    return awaitTask(std::move(*task));
  }

  // Fixed to English whatever the machine's locale, because the failed-creation test compares with
  // a literal English sentence.
  UiText texts = UiText::load(QLocale(QLocale::English));
  QString folder;
  std::unique_ptr<QWidget> window;
  std::optional<QCoro::Task<std::optional<ProjectHandle>>> task;
};

TEST_F(NewProjectDialogTest, OpensOnTheEuroAlbumWithItsSummaryAndSteps) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->windowTitleText(), QStringLiteral("Quvrel · ") + text("home_new"));
  EXPECT_EQ(dialog->step(), 0);
  EXPECT_TRUE(dialog->stepPage(0)->isVisible());
  EXPECT_FALSE(dialog->backButton()->isVisible());
  // Page count, format and resolution in one line: 48 pages, the album format and 300 dpi, the
  // same defaults the controls are checked for below.
  EXPECT_EQ(dialog->footerText()->text(), text("pages_other", {{QStringLiteral("n"), 48}}) + QStringLiteral(" · ") +
                                              text("fmt_album") + QStringLiteral(" · ") +
                                              text("dpi_value", {{QStringLiteral("n"), 300}}));
  EXPECT_TRUE(dialog->previewPanel()->isVisible()) << "a wide dialog shows the book";
  EXPECT_EQ(dialog->stepTile(0)->icon(), QStringLiteral("livre"));
  EXPECT_TRUE(dialog->stepTile(0)->isCurrent());
  EXPECT_EQ(dialog->stepTile(2)->icon(), QStringLiteral("planche"));
  ASSERT_TRUE(dialog->placePicker());
  EXPECT_TRUE(dialog->placePicker()->chip(localCloudPlace)->isSelected()) << "only this computer until the cloud is set up";
  // A place that is not offered has no chip at all, so the lookup gives null rather than an
  // unselected chip.
  EXPECT_FALSE(dialog->placePicker()->chip(QStringLiteral("quvrel")));

  EXPECT_TRUE(dialog->profileChip(QStringLiteral("euro"))->isSelected());
  EXPECT_TRUE(dialog->formatCard(QStringLiteral("album"))->face().selected);
  EXPECT_TRUE(dialog->orientationCard(false)->face().selected);
  // Page 1 is hidden while step 0 is showing, so isVisible() would be false for whatever it holds.
  // isVisibleTo() asks whether the row would show once its page does.
  EXPECT_FALSE(dialog->customSizeRow()->isVisibleTo(dialog->stepPage(1)));
  EXPECT_TRUE(dialog->dpiChip(300)->isSelected());
  EXPECT_TRUE(dialog->readingChip(false)->isSelected());
  // Index 1 is the gutter: the profile test below taps this stepper and reads the change in
  // gutterMm.
  EXPECT_EQ(dialog->marginStepper(1)->options().value, 4);

  EXPECT_EQ(dialog->pagesStepper()->options().value, 48);
  EXPECT_TRUE(dialog->pagesChip(48)->isSelected());
  EXPECT_TRUE(dialog->layoutCard(QStringLiteral("grid6"))->face().selected);
  EXPECT_EQ(dialog->layoutField()->help(), text("panels_other", {{QStringLiteral("n"), 6}}));
  EXPECT_FALSE(dialog->gridSteppers()->isVisibleTo(dialog->stepPage(2)));
  EXPECT_FALSE(dialog->layoutCard(QStringLiteral("grid6"))->face().panels.empty()) << "cards show the engine's panels";
}

TEST_F(NewProjectDialogTest, TheFirstStepNeedsATitleAndTheOthersAreOpen) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  // With an empty title both ways forward are tried, the next button and a later step's tile.
  // Neither may move the wizard, and the button must also mark the title.
  tap(dialog->nextButton());
  EXPECT_EQ(dialog->step(), 0);
  EXPECT_TRUE(dialog->titleError());
  tap(dialog->stepTile(2));
  EXPECT_EQ(dialog->step(), 0) << "a tile is no way around the title";
  QTest::keyClicks(dialog->titleField()->editor(), QStringLiteral("O"));
  EXPECT_FALSE(dialog->titleError()) << "one letter clears the mark";

  // Keyboard focus takes effect in the active window, so the window is activated before Enter is
  // expected to move focus to the author field.
  QApplication::setActiveWindow(window.get());
  QTest::keyClick(dialog->titleField()->editor(), Qt::Key_Return);
  EXPECT_TRUE(dialog->authorField()->hasInputFocus()) << "Enter in the title moves to the author";
  QTest::keyClick(dialog->authorField()->editor(), Qt::Key_Return);
  EXPECT_EQ(dialog->step(), 1) << "Enter in the author goes on";
  EXPECT_EQ(dialog->stepTile(0)->icon(), QStringLiteral("valider"));
  tap(dialog->stepTile(2));
  EXPECT_EQ(dialog->step(), 2);
  // Gives the step change time to finish before the page's visibility and the preview's position,
  // which must match within 0.5, are read.
  QTest::qWait(400);
  EXPECT_TRUE(dialog->stepPage(2)->isVisible());
  EXPECT_EQ(dialog->nextButton()->options().label, text("np_create"));
  EXPECT_NEAR(dialog->preview()->shownPageLeft(), kPageLeftOnPagesStep, 0.5) << "the first page moves out on the pages step";
  tap(dialog->backButton());
  EXPECT_EQ(dialog->step(), 1);
  // The title is emptied while on step 1, so the move back to step 0 is made in the very state
  // that blocked the way forward.
  type(dialog->titleField(), QString());
  tap(dialog->stepTile(0));
  EXPECT_EQ(dialog->step(), 0) << "going back never asks";
}

TEST_F(NewProjectDialogTest, ProfileChipsFollowTheValues) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  ToggleChip* euro = dialog->profileChip(QStringLiteral("euro"));
  // One tap raises the gutter from 4 to 5. The chip's selection follows from the current values,
  // so tapping back to 4 selects euro again without the chip being touched.
  tap(dialog->marginStepper(1)->plusButton());
  EXPECT_EQ(dialog->state().values.gutterMm, 5);
  EXPECT_FALSE(euro->isSelected()) << "a gutter of 5 is no longer the euro album";
  tap(dialog->marginStepper(1)->minusButton());
  EXPECT_TRUE(euro->isSelected());
  tap(dialog->orientationCard(true));
  EXPECT_TRUE(euro->isSelected()) << "the orientation is not part of a profile";
  EXPECT_TRUE(dialog->footerText()->text().contains(text("np_landscape")));
  // The album format is 240 by 320 mm upright, so in landscape the width becomes 320.
  EXPECT_EQ(dialog->buildSettings().width, 320) << "the sides sent to the engine are exchanged";

  tap(dialog->profileChip(QStringLiteral("manga")));
  EXPECT_TRUE(dialog->profileChip(QStringLiteral("manga"))->isSelected());
  EXPECT_FALSE(euro->isSelected());
  EXPECT_TRUE(dialog->dpiChip(600)->isSelected());
  EXPECT_TRUE(dialog->readingChip(true)->isSelected());
  EXPECT_TRUE(dialog->layoutCard(QStringLiteral("bandes3"))->face().selected) << "the engine knows the manga layout";
  tap(dialog->marginStepper(0)->plusButton());
  EXPECT_FALSE(dialog->profileChip(QStringLiteral("manga"))->isSelected());

  // This profile uses a custom size instead of a listed format, which is why the custom row
  // appears. customStepper(false) is the width and customStepper(true) the height.
  tap(dialog->profileChip(QStringLiteral("webtoon")));
  EXPECT_TRUE(dialog->customSizeRow()->isVisibleTo(dialog->stepPage(1)));
  EXPECT_EQ(dialog->customStepper(false)->options().value, 210);
  EXPECT_EQ(dialog->customStepper(true)->options().value, 840);
  const PageFormat s = dialog->buildSettings();
  EXPECT_EQ(QSizeF(s.width, s.height), QSizeF(210, 840));
  EXPECT_EQ(s.dpi, 150u);
  // One sum checks three values: it is 0 when margin, gutter and bleed are all 0, as long as none
  // is negative.
  EXPECT_EQ(s.margin + s.gutter + s.bleed, 0);
  EXPECT_EQ(dialog->chosenLayout()->id, QStringLiteral("splash"));
  EXPECT_EQ(dialog->state().pageCount(), 4);
  EXPECT_FALSE(dialog->state().values.cover);
}

TEST_F(NewProjectDialogTest, TheGridCardShowsItsSteppersAndCountsItsCells) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  // Taken as a copy, because the card's own panels are replaced when the margins change further
  // down.
  const std::vector<QPolygonF> before = dialog->layoutCard(QStringLiteral("grid6"))->face().panels;
  // The empty id stands for the grid card, whose layout is built from the two steppers instead of
  // being picked from the list.
  tap(dialog->layoutCard(QString()));
  EXPECT_TRUE(dialog->layoutCard(QString())->face().selected);
  EXPECT_TRUE(dialog->gridSteppers()->isVisibleTo(dialog->stepPage(2)));
  EXPECT_EQ(dialog->gridStepper(false)->options().value, 3);
  EXPECT_EQ(dialog->gridStepper(true)->options().value, 4);
  // 3 times 4 gives 12 panels. Taking one off the second stepper leaves 3 times 3, so the text
  // then says 9.
  EXPECT_EQ(dialog->layoutField()->help(), text("panels_other", {{QStringLiteral("n"), 12}}));
  EXPECT_EQ(dialog->preview()->face().panels.size(), 12u) << "the book shows the layout Create sends";
  tap(dialog->gridStepper(true)->minusButton());
  EXPECT_EQ(dialog->layoutField()->help(), text("panels_other", {{QStringLiteral("n"), 9}}));

  // The arguments are margin, gutter and bleed. A wider gutter moves the panel edges, so the
  // outlines must differ from the copy taken before.
  dialog->setMargins(12, 12, 3);
  EXPECT_NE(dialog->layoutCard(QStringLiteral("grid6"))->face().panels, before) << "cards follow the gutter";
}

TEST_F(NewProjectDialogTest, CreatesAnEightPageMangaAlbumAndNumbersATakenName) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  // The blanks around both texts must be gone from the album's title, its author and the file
  // name.
  type(dialog->titleField(), QStringLiteral("  Kitsune  "));
  type(dialog->authorField(), QStringLiteral(" Aiko "));
  dialog->goToStep(1);
  tap(dialog->profileChip(QStringLiteral("manga")));
  dialog->goToStep(2);
  tap(dialog->pagesChip(8));
  std::optional<ProjectHandle> created = createAndWait(dialog);
  ASSERT_TRUE(created);
  ProjectInfo info = engineProjectInfo(*created);
  EXPECT_EQ(info.path, QDir(folder).filePath(QStringLiteral("Kitsune.qvx")));
  EXPECT_EQ(info.title, QStringLiteral("Kitsune"));
  EXPECT_EQ(info.text4, QStringLiteral("Aiko"));
  EXPECT_NEAR(info.format.width, 182, 1e-3);
  EXPECT_NEAR(info.format.height, 257, 1e-3);
  EXPECT_EQ(info.format.dpi, 600u);
  EXPECT_TRUE(info.format.rightToLeft);
  ASSERT_EQ(info.pages.size(), 9) << "eight pages and the cover";
  EXPECT_TRUE(info.pages.front().cover);
  EXPECT_EQ(info.pages.back().panels.size(), 3) << "three tiers on every page";
  // Releasing the handle leaves Kitsune.qvx on disk, and that file is what makes the name taken
  // for the second album.
  created->dispose();

  dialog = open();
  ASSERT_TRUE(dialog);
  type(dialog->titleField(), QStringLiteral("Kitsune"));
  dialog->goToStep(2);
  created = createAndWait(dialog);
  ASSERT_TRUE(created);
  info = engineProjectInfo(*created);
  EXPECT_EQ(info.path, QDir(folder).filePath(QStringLiteral("Kitsune (2).qvx")));
  EXPECT_EQ(info.text4, QString()) << "no author is an empty one";
  // The second wizard starts from the defaults again, not from the manga choices: 48 pages and the
  // cover make 49.
  EXPECT_EQ(info.pages.size(), 49);
  created->dispose();
}

TEST_F(NewProjectDialogTest, CreateWithoutATitleGoesBackToTheFirstStep) {
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  type(dialog->titleField(), QStringLiteral("Heron"));
  dialog->goToStep(2);
  // The title is blanked after the first step has been passed, so this covers the check made at
  // creation, not the one made on leaving step 0. Two spaces count as no title.
  dialog->titleField()->setText(QStringLiteral("  "));
  tap(dialog->nextButton());
  // Runs the pending events once before the step and the disk are looked at.
  QTest::qWait(0);
  EXPECT_EQ(dialog->step(), 0);
  EXPECT_TRUE(dialog->titleError());
  EXPECT_FALSE(QDir(folder).exists()) << "nothing reaches the disk";
}

TEST_F(NewProjectDialogTest, AFailedCreationIsShownAndKeepsEveryValue) {
  // Makes the parent directory and leaves the path of `folder` itself free for the blocking file.
  QDir().mkpath(QFileInfo(folder).path());
  QFile blocker(folder);  // a file where the projects folder should go
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  NewProjectDialog* dialog = open();
  ASSERT_TRUE(dialog);
  type(dialog->titleField(), QStringLiteral("Heron"));
  dialog->goToStep(1);
  tap(dialog->dpiChip(150));
  dialog->goToStep(2);
  tap(dialog->nextButton());
  // The failure arrives asynchronously, so this polls for up to 50 times 10 ms and stops at the
  // first error text.
  for (int i = 0; i < 50 && !dialog->error(); ++i) QTest::qWait(10);
  ASSERT_TRUE(dialog->error());
  // Just the opening of the message is compared, since the reason after it comes from the failure
  // itself.
  EXPECT_TRUE(dialog->error()->startsWith(QStringLiteral("The project could not be created"))) << dialog->error()->toStdString();
  // The error takes the place of the album summary in the footer.
  EXPECT_EQ(dialog->footerText()->text(), *dialog->error());
  EXPECT_FALSE(dialog->isCreating());
  EXPECT_EQ(dialog->step(), 2);
  EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Heron"));
  EXPECT_EQ(dialog->state().values.dpi, 150);
  EXPECT_TRUE(dialog->nextButton()->isButtonEnabled()) << "the next attempt is open";
  tap(dialog->backButton());
  EXPECT_FALSE(dialog->error()) << "changing step clears the text";
}

}  // namespace
}  // namespace quvrel
