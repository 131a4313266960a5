// Bubbles made through the real engine show on the canvas widget, where they are, and follow a
// drag and its undo.
#include <gtest/gtest.h>

#include <QTest>

#include "bridge/engine_calls.h"
#include "canvas/drawing_canvas.h"
#include "engine_editor_fixture.h"
#include "lettering/lettering_controller.h"

namespace quvrel::test {
namespace {

constexpr quint32 kFill = 0xFF3E7A52u;

class LetteringOnCanvas : public EngineEditorTest {
 protected:
  void SetUp() override {
    EngineEditorTest::SetUp();
    canvas = std::make_unique<DrawingCanvas>(*editor);
    canvas->resize(900, 700);
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    runEventsFor(250);
    ASSERT_TRUE(editor->viewState());
  }
  void TearDown() override {
    canvas.reset();
    EngineEditorTest::TearDown();
  }

  QPointF onCanvas(QPointF sheet) const {
    const QList<float> t = editor->viewState()->transform;
    return {t[0] * sheet.x() + t[2] * sheet.y() + t[4], t[1] * sheet.x() + t[3] * sheet.y() + t[5]};
  }
  QColor shownAt(QPointF sheet) {
    runEventsFor(100);
    return canvas->grab().toImage().pixelColor(onCanvas(sheet).toPoint());
  }

  std::unique_ptr<DrawingCanvas> canvas;
};

TEST_F(LetteringOnCanvas, ABubbleShowsWhereItIsAndFollowsItsDragAndUndo) {
  const QPointF a = onCanvas({900, 900}), b = onCanvas({1500, 1300});
  const quint64 id = engineAddBubble(editor->session(), QStringLiteral("caption"), a.x(), a.y(), b.x(), b.y());
  ASSERT_NE(id, 0u);
  LetteringItem item = *engineLetteringItem(editor->session(), id);
  item.fillColour = qint32(kFill);
  engineUpdateLetteringItem(editor->session(), item);
  editor->refreshLayerState();
  ASSERT_TRUE(editor->lettering().pictures().contains(id));

  EXPECT_EQ(shownAt({1000, 1250}), QColor(kFill)) << "inside the caption, clear of its words";
  EXPECT_EQ(shownAt({700, 1250}), QColor(Qt::white)) << "the sheet beside it";

  const QPointF from = onCanvas({1200, 1100}), to = onCanvas({1200, 1700});
  ASSERT_TRUE(engineBeginBubbleDrag(editor->session(), id, QStringLiteral("move"), from.x(), from.y()));
  engineDragBubble(editor->session(), to.x(), to.y(), false);
  engineEndBubbleDrag(editor->session());
  editor->refreshLayerState();
  EXPECT_EQ(shownAt({1000, 1850}), QColor(kFill)) << "moved down by 600";
  EXPECT_EQ(shownAt({1000, 1000}), QColor(Qt::white)) << "gone from where it was";

  editor->undo();
  EXPECT_EQ(shownAt({1000, 1250}), QColor(kFill));
  EXPECT_EQ(shownAt({1000, 1850}), QColor(Qt::white));
  editor->undo();
  editor->undo();
  EXPECT_TRUE(editor->lettering().items().isEmpty());
  EXPECT_EQ(shownAt({1000, 1250}), QColor(Qt::white));
}

}  // namespace
}  // namespace quvrel::test
