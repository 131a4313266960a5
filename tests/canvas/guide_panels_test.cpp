// The guide panels over a recording editor: the guide window's place and kind, the perspective
// panel, the rulers section, the symmetry and templates panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QTest>

#include "canvas/guide_panel_parts.h"
#include "canvas/guide_window.h"
#include "canvas/perspective_panel.h"
#include "canvas/rulers_section.h"
#include "canvas/symmetry_panel.h"
#include "canvas/templates_panel.h"
#include "fake_guide_editor.h"
#include "kit/choice_rows.h"

namespace quvrel::test {
namespace {

// The visible children of a widget's column overlap none of the others.
void expectStacked(QWidget* column) {
  std::vector<QRect> boxes;
  for (QObject* o : column->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->isVisible()) boxes.push_back(w->geometry());
  }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
}

TEST(RulersSection, GrowsWithThePerspectivesRows) {
  FakeGuideEditor editor;
  QWidget host;
  host.resize(800, 800);
  auto* panel = new RulersPanel(editor, &host);
  QObject::connect(panel, &RulersPanel::naturalSizeChanged, &host, [panel] { panel->resize(panel->sizeHint()); });
  panel->resize(panel->sizeHint());
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  const int before = panel->height();
  QTest::mouseClick(panel->section()->pointChips()->chip(1), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(editor.calls.last(), "preset 2");
  EXPECT_GT(panel->height(), before);
  expectStacked(panel->section());
}

}  // namespace
}  // namespace quvrel::test
