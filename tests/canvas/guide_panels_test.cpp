// The guide panels over a recording editor: the guide window's place and kind, the perspective
// panel, the rulers section, the symmetry and templates panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QTest>

#include <cmath>

#include "canvas/guide_panel_parts.h"
#include "canvas/guide_window.h"
#include "canvas/perspective_panel.h"
#include "canvas/rulers_section.h"
#include "canvas/symmetry_panel.h"
#include "canvas/templates_panel.h"
#include "fake_guide_editor.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/icon_button.h"
#include "kit/panel_texts.h"
#include "kit/pressable_area.h"
#include "kit/slider_row.h"
#include "kit/themed_switch.h"
#include "kit/value_slider.h"

namespace quvrel::test {
namespace {

// The visible children of a widget's column overlap none of the others, and fit in it.
void expectStacked(QWidget* column) {
  // children() also returns the layout and other plain objects, which the cast drops. Hidden
  // widgets are left out because a layout doesn't place them, so their old geometry could overlap
  // a visible row.
  std::vector<QRect> boxes;
  for (QObject* o : column->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->isVisible()) {
      boxes.push_back(w->geometry());
      EXPECT_LE(w->geometry().bottom(), column->height());
    }
  }
  // Starting j at i + 1 compares each pair once and no box with itself. Boxes that only touch
  // don't intersect: rows 0 to 39 and 40 to 79 pass.
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
}

// A host window over which the panels are shown, and the event loop run until their layouts
// have settled.
class GuidePanels : public ::testing::Test {
 protected:
  // A child's isVisible() is true only when its ancestors are shown as well, so the visibility
  // checks depend on the host being up first. A fatal failure here skips the test body.
  void SetUp() override {
    host.resize(1000, 800);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // One pass may not be enough, since handling a layout request can post another one to the
  // parent. The fixed count also ends the wait if events keep coming.
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  // Drags a slider of a row to the place t.
  static void slideTo(SliderRow* row, double t) {
    // The press and the release land on the same point, with no move between them. At t = 0 the
    // half height matters: QTest takes a null point as the widget's centre, and (0, height / 2)
    // isn't null. At t = 1 the point is x = width, one past the last pixel column.
    ValueSlider* slider = row->slider();
    const QPoint at(int(std::round(t * slider->width())), slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
  }
  // Declared before the host so that it is destroyed after it: the host deletes its child panels,
  // which were built on this editor.
  FakeGuideEditor editor;
  QWidget host;
};

TEST_F(GuidePanels, TheGuideWindowShowsThePanelOfItsKindAndMovesByItsTitleBar) {
  editor.texts_ = UiText(QStringLiteral("en"), {},
                         {{QStringLiteral("perspective_title"), QStringLiteral("Perspective")},
                          {QStringLiteral("pose_title"), QStringLiteral("Pose")}});
  editor.windowKind = QStringLiteral("perspective");
  auto* window = new GuideWindow(editor, &host);
  // The editor is given no offset, so this position is the only source for the drag's starting
  // point below.
  window->move(300, 200);
  window->resize(window->sizeHint());
  window->show();
  settle();
  EXPECT_EQ(window->width(), 312);
  EXPECT_EQ(window->title(), "Perspective");
  EXPECT_TRUE(window->perspectivePanel()->isVisible());

  // The pose kind shows its own panel once it has one; the perspective's goes.
  auto* pose = new QWidget;
  // A bare QWidget has no size hint of its own, so the fixed height gives the layout something to
  // place.
  pose->setFixedHeight(40);
  window->setKindPanel(QStringLiteral("pose"), pose);
  editor.windowKind = QStringLiteral("pose");
  // windowKind is set directly, which tells nobody; notify() is what makes the window read the new
  // kind.
  editor.notify();
  settle();
  EXPECT_EQ(window->title(), "Pose");
  EXPECT_TRUE(pose->isVisible());
  EXPECT_FALSE(window->perspectivePanel()->isVisible());

  // A drag of the title bar places the window from where it is shown.
  QWidget* bar = window->titleBar();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(60, 15));
  // The move is built by hand to carry a held left button: button() is NoButton, as Qt has it for
  // moves, while buttons() holds LeftButton.
  QMouseEvent move(QEvent::MouseMove, QPointF(90, 35), bar->mapToGlobal(QPointF(90, 35)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(90, 35));
  // The pointer went from (60, 15) to (90, 35), a step of (30, 20), which added to the shown
  // position (300, 200) gives (330, 220). The release at the same point adds nothing.
  EXPECT_EQ(editor.windowOffset, QPointF(330, 220));

  QTest::mouseClick(window->closeButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "closeWindow");
}

TEST_F(GuidePanels, ThePerspectivePanelOffersItsControlsOnlyInPerspective) {
  auto* panel = new PerspectivePanel(editor, &host);
  panel->setFixedWidth(288);
  panel->show();
  settle();
  // Fatal, because the chips are indexed up to 3 below.
  ASSERT_EQ(panel->countChips()->count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(panel->countChips()->chip(i)->isSelected());
  EXPECT_FALSE(panel->horizonRow()->isVisible());
  EXPECT_FALSE(panel->verticalsSwitch()->isVisible());
  EXPECT_FALSE(panel->offButton()->isVisible());

  QTest::mouseClick(panel->countChips()->chip(3), Qt::LeftButton);
  settle();
  // A chip's index isn't the number it sends: index 3 sends 5 here, and index 1 sends 2 in the
  // rulers test.
  EXPECT_EQ(editor.calls.last(), "preset 5");
  EXPECT_TRUE(panel->countChips()->chip(3)->isSelected());
  EXPECT_TRUE(panel->horizonRow()->isVisible());
  EXPECT_TRUE(panel->levelButton()->isVisible());
  EXPECT_TRUE(panel->hint()->isVisible());
  // The horizon at 0.42 of the sheet's height; the slider moves it on the sheet.
  EXPECT_EQ(panel->horizonRow()->valueText(), "42 %");
  slideTo(panel->horizonRow(), 0.5);
  // The editor receives sheet units, not the slider's share: half of a height of 1500 is "horizon
  // 750".
  EXPECT_EQ(editor.calls.last(), QStringLiteral("horizon %1").arg(0.5 * 1500));
  QTest::mouseClick(panel->verticalsSwitch()->row(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "verticals");
  EXPECT_TRUE(panel->verticalsSwitch()->row()->box()->isOn());
  QTest::mouseClick(panel->levelButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "level");
  QTest::mouseClick(panel->offButton(), Qt::LeftButton);
  // Turning the perspective off is a change of ruler mode, so it arrives as a ruler call rather
  // than a preset.
  EXPECT_EQ(editor.calls.last(), "ruler aucune");
  settle();
  EXPECT_FALSE(panel->horizonRow()->isVisible());

  // The slider's text is the share of the sheet, past its ends too.
  EXPECT_EQ(PerspectivePanel::horizonText(-150, 1500), "-10 %");
  // Unlike the text, the position is held to 0..1: -150 / 1500 = -0.1 gives 0, and 3000 / 1500 = 2
  // gives 1.
  EXPECT_DOUBLE_EQ(PerspectivePanel::horizonPosition(-150, 1500), 0);
  EXPECT_DOUBLE_EQ(PerspectivePanel::horizonPosition(3000, 1500), 1);
}

TEST_F(GuidePanels, SymmetryRowsSetTheirCountEvenWhenCurrent) {
  auto* panel = new SymmetryPanel(editor, &host);
  panel->resize(panel->sizeHint());
  panel->show();
  settle();
  ASSERT_EQ(panel->rows().size(), 6u);
  EXPECT_EQ(panel->width(), 240);
  QTest::mouseClick(panel->rows()[4], Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "symmetry 8");
  QTest::mouseClick(panel->rows()[4], Qt::LeftButton);
  // The whole list is compared, since last() would read the same if the second click had sent
  // nothing.
  EXPECT_EQ(editor.calls, (QStringList{"symmetry 8", "symmetry 8"}));
  QTest::mouseClick(panel->rows()[0], Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "symmetry 0");
}

TEST(SymmetryOptions, RosettesFallBackToTheirPatternWithoutAText) {
  const auto labels = [](const UiText& texts) {
    QStringList out;
    for (const SymmetryOption& o : symmetryOptions(texts)) out << o.label;
    return out;
  };
  const UiText empty(QStringLiteral("fr"), {},
                     {{QStringLiteral("symmetry_off"), QStringLiteral("Symétrie désactivée")},
                      {QStringLiteral("symmetry_mirror"), QStringLiteral("Miroir")},
                      {QStringLiteral("symmetry_radial_n"), QString()}});
  EXPECT_EQ(labels(empty), (QStringList{"Symétrie désactivée", "Miroir", "Rosace ×4", "Rosace ×6", "Rosace ×8",
                                        "Rosace ×12"}));
  // The {n} in the text is replaced by the option's count, so the last option, 12, reads "Rosette
  // ×12". Only that label is checked, as this table has no text for the first two.
  const UiText english(QStringLiteral("en"), {}, {{QStringLiteral("symmetry_radial_n"), QStringLiteral("Rosette ×{n}")}});
  EXPECT_EQ(labels(english).last(), "Rosette ×12");
  std::vector<int> counts;
  for (const SymmetryOption& o : symmetryOptions(english)) counts.push_back(o.count);
  // This order is what the panel's rows rely on: row 4 sends 8 and row 0 sends 0 in the test
  // above.
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 4, 6, 8, 12}));
}

TEST_F(GuidePanels, TemplatesPanelChoosesPlacesAndRemoves) {
  editor.texts_ = UiText(QStringLiteral("en"), {}, {{QStringLiteral("tpl_scenes"), QStringLiteral("Scenes")}});
  auto* panel = new TemplatesPanel(editor, &host);
  panel->resize(panel->sizeHint());
  panel->show();
  settle();
  EXPECT_EQ(panel->width(), 318);
  ASSERT_EQ(panel->tiles().size(), 9u);
  // Group labels: the table's text, or the group's id, in upper case.
  EXPECT_EQ(panel->groupLabel(0)->text(), "SCENES");
  EXPECT_EQ(panel->groupLabel(1)->text(), "GRIDS");
  EXPECT_FALSE(panel->placingSection()->isVisible());
  // Three tiles to a row.
  EXPECT_EQ(panel->tile("street")->y(), panel->tile("landscape")->y());

  QTest::mouseClick(panel->tile("room"), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "template room");
  settle();
  EXPECT_TRUE(panel->placingSection()->isVisible());
  EXPECT_EQ(panel->sizeRow()->valueText(), "100 %");
  QTest::mouseClick(panel->moveButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "placing 1");
  // The table set above has no text for this key, so the key itself is the label.
  EXPECT_EQ(panel->moveButton()->options().label, "tpl_placing");
  slideTo(panel->sizeRow(), 0);
  // The slider's ends are scales 0.2 and 4, shown as 20 % and 400 %. The text is read without
  // settling, so it must follow the drag at once.
  EXPECT_EQ(editor.calls.last(), QStringLiteral("scale %1").arg(0.2));
  EXPECT_EQ(panel->sizeRow()->valueText(), "20 %");
  slideTo(panel->sizeRow(), 1);
  EXPECT_EQ(editor.calls.last(), QStringLiteral("scale %1").arg(4));
  EXPECT_EQ(panel->sizeRow()->valueText(), "400 %");
  QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "resetTemplate");

  // Another template keeps placing on; the chosen tile again clears it.
  QTest::mouseClick(panel->tile("face"), Qt::LeftButton);
  EXPECT_TRUE(editor.placing);
  QTest::mouseClick(panel->tile("face"), Qt::LeftButton);
  // A second click on the chosen tile removes the template, and placing must end with it, or the
  // mode would stay on with nothing to place.
  EXPECT_EQ(editor.calls.last(), "template none");
  EXPECT_FALSE(editor.placing);
  settle();
  EXPECT_FALSE(panel->placingSection()->isVisible());

  QTest::mouseClick(panel->tile("2pt"), Qt::LeftButton);
  settle();
  QTest::mouseClick(panel->removeButton(), Qt::LeftButton);
  // The last two calls are compared together to fix their order: the template is cleared first,
  // then the menus close.
  EXPECT_EQ(editor.calls.mid(editor.calls.size() - 2), (QStringList{"template none", "closeMenus"}));
}

TEST(TemplatesPanel, SizeSliderAndPreviewBoxes) {
  for (const double scale : {0.2, 1.0, 4.0}) {
    SCOPED_TRACE(scale);
    // The two functions undo each other within 0.2 to 4, the ends included. Beyond that the
    // position is clamped, so a scale of 9 gives 1 and can't be recovered.
    EXPECT_NEAR(templateScaleAt(templateSizePosition(scale)), scale, 1e-12);
  }
  EXPECT_DOUBLE_EQ(templateSizePosition(9), 1);
  EXPECT_EQ(templateSizeText(0.2), "20 %");
  // 58 high at the sheet's shape, at most a tile wide, centred.
  EXPECT_EQ(TemplatesPanel::previewBox({1000, 2000}), QRectF(30.5, 0, 29, 58));
  // At 58 high this sheet would be 174 wide, so the width is cut to 90, the height becomes 30, and
  // the top margin is (58 - 30) / 2 = 14.
  EXPECT_EQ(TemplatesPanel::previewBox({3000, 1000}), QRectF(0, 14, 90, 30));
}

TEST_F(GuidePanels, RulersSectionGrowsWithThePerspectivesRows) {
  auto* panel = new RulersPanel(editor, &host);
  // The host has no layout to size the panel, so the test does it whenever the panel reports a new
  // natural size. Without this the height would stay as first set.
  QObject::connect(panel, &RulersPanel::naturalSizeChanged, &host, [panel] { panel->resize(panel->sizeHint()); });
  panel->resize(panel->sizeHint());
  panel->show();
  settle();
  EXPECT_EQ(panel->section()->hint()->text(), "ruler_hint");
  QTest::mouseClick(panel->section()->rulerChips()->chip(1), Qt::LeftButton);
  EXPECT_EQ(editor.calls.last(), "ruler droite");
  EXPECT_TRUE(panel->section()->rulerChips()->chip(1)->isSelected());
  EXPECT_EQ(panel->section()->hint()->text(), "ruler_place");

  // The perspective adds its verticals: the panel grows to hold them, nothing overlaps.
  const int before = panel->height();
  QTest::mouseClick(panel->section()->pointChips()->chip(1), Qt::LeftButton);
  settle();
  EXPECT_EQ(editor.calls.last(), "preset 2");
  EXPECT_EQ(panel->section()->hint()->text(), "perspective_hint");
  EXPECT_TRUE(panel->section()->verticalsSwitch()->isVisible());
  EXPECT_GT(panel->height(), before);
  // Checked after settling, when the added row has its final place; a section too short for its
  // rows would show here as an overlap or an overrun.
  expectStacked(panel->section());
}

}  // namespace
}  // namespace quvrel::test
