// Lettering on the canvas over the real engine: frames drawn with the lettering tools become
// bubbles being typed in, presses select, drag and edit them, and what is typed through the
// bubble's text field (dead keys and input methods too) reaches the engine and goes back with undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>

#include <chrono>
#include <memory>

#include "base/clock.h"
#include "bridge/engine_calls.h"
#include "canvas/canvas_feedback_painter.h"
#include "canvas/drawing_canvas.h"
#include "editor/editor_controller.h"
#include "engine_editor_fixture.h"
#include "lettering/bubble_option_tile.h"
#include "lettering/bubble_text_field.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_panel.h"

namespace quvrel::test {
namespace {

using std::chrono::milliseconds;

// A clock that moves only when the test says.
class SteppedClock final : public Clock {
 public:
  std::chrono::microseconds now() const override { return now_; }
  void advance(milliseconds d) { now_ += d; }

 private:
  std::chrono::microseconds now_{1'000'000'000'000};
};

class LetteringOnCanvas : public EngineEditorTest {
 protected:
  void SetUp() override {
    EngineEditorTest::SetUp();
    clockScope = std::make_unique<ScopedClock>(clock);
    canvas = std::make_unique<DrawingCanvas>(*editor);
    canvas->resize(900, 700);
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    // The field lives over the canvas, as in the workspace.
    field = std::make_unique<BubbleTextField>(editor->lettering(), canvas.get());
    field->show();
    runEventsFor(200);
    ASSERT_TRUE(editor->viewState());
    editor->selectTool(QStringLiteral("bulle"));
  }
  void TearDown() override {
    field.reset();
    canvas.reset();
    clockScope.reset();
    EngineEditorTest::TearDown();
  }

  LetteringController& lettering() { return editor->lettering(); }

  // One press, drag and release through the editor's gesture road, a moment after the last one.
  bool press(QPointF at, milliseconds after = milliseconds(1000)) {
    clock.advance(after);
    const bool began = editor->startGesture(at, 1.0);
    if (began) editor->completeGesture();
    return began;
  }
  void drag(QPointF from, QPointF to) {
    clock.advance(milliseconds(1000));
    ASSERT_TRUE(editor->startGesture(from, 1.0));
    for (int i = 1; i <= 8; ++i) editor->updateGesture(from + (to - from) * (i / 8.0), 1.0);
    editor->completeGesture();
  }
  // A bubble with words, made and selected by a frame drawn on the canvas; the edit ended.
  quint64 bubbleWith(const QString& words, QPointF from = {250, 200}, QPointF to = {550, 400}) {
    drag(from, to);
    const quint64 id = lettering().selectedItem().value_or(0);
    if (!words.isEmpty()) type(words);
    lettering().endTextEditIfEditing();
    return id;
  }
  // Types the characters into the bubble's field, a key press and release each, as a keyboard
  // layout that has them sends them.
  void type(const QString& text) {
    for (const QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field.get(), &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field.get(), &release);
    }
  }
  QString engineText(quint64 id) {
    const std::optional<LetteringItem> item = engineLetteringItem(editor->session(), id);
    return item ? item->text : QStringLiteral("<gone>");
  }

  SteppedClock clock;
  std::unique_ptr<ScopedClock> clockScope;
  std::unique_ptr<DrawingCanvas> canvas;
  std::unique_ptr<BubbleTextField> field;
};

TEST_F(LetteringOnCanvas, AFrameDrawnWithEachToolIsANewItemBeingTyped) {
  struct Case {
    const char* tool;
    const char* kind;
    const char* hint;
  };
  for (const Case c : {Case{"bulle", "speech", "lettering_hint_speech"}, Case{"texte", "text", "lettering_hint_text"}}) {
    SCOPED_TRACE(c.tool);
    editor->selectTool(QString::fromLatin1(c.tool));
    lettering().deselect();
    drag({200, 150}, {500, 350});
    ASSERT_TRUE(lettering().selectedRecord());
    EXPECT_EQ(lettering().selectedRecord()->kind, QLatin1String(c.kind));
    EXPECT_TRUE(lettering().isEditing());
    EXPECT_EQ(lettering().textState(), (BubbleTextState{QString(), 0, 0})) << "the caret at the end of no text";
    EXPECT_EQ(field->toPlainText(), QString());
    // The blank bubble shows the hint of its kind while a lettering tool is in hand.
    const quint64 id = *lettering().selectedItem();
    EXPECT_TRUE(lettering().showsHint(id));
    EXPECT_EQ(lettering().hintText(), QLatin1String(c.hint));
    lettering().endTextEditIfEditing();
  }
  // A press on the empty sheet with a bubble selected only deselects.
  ASSERT_TRUE(lettering().selectedItem());
  const qsizetype before = lettering().items().size();
  EXPECT_FALSE(press({80, 620}));
  EXPECT_FALSE(lettering().selectedItem());
  EXPECT_EQ(lettering().items().size(), before);
}

TEST_F(LetteringOnCanvas, ASecondPressSoonAndNearOnTheBodyEditsTheWords) {
  const quint64 id = bubbleWith(QStringLiteral("Salut"));
  ASSERT_NE(id, 0u);
  const QPointF body(400, 300);
  struct Case {
    const char* name;
    milliseconds gap;
    QPointF offset;
    bool edits;
  };
  const Case cases[] = {
      {"300 ms and 5 px apart", milliseconds(300), {3, 4}, true},
      {"400 ms apart", milliseconds(400), {3, 4}, false},
      {"close in time but 8 px away", milliseconds(100), {0, 8}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lettering().endTextEditIfEditing();
    EXPECT_TRUE(press(body)) << "a press on the selected bubble drags it";
    press(body + c.offset, c.gap);
    EXPECT_EQ(lettering().isEditing(), c.edits);
    EXPECT_EQ(lettering().selectedItem(), id);
  }
  EXPECT_EQ(engineText(id), QStringLiteral("Salut"));
}

TEST_F(LetteringOnCanvas, WhileTypingPressesPlaceTheCaretShiftExtendsAndADoublePressTakesTheWord) {
  const quint64 id = bubbleWith(QStringLiteral("«Ah ! Toi…»"));
  lettering().beginTextEdit();
  ASSERT_TRUE(lettering().isEditing());
  // Find, along the bubble's middle, the canvas point whose offset falls inside "Toi".
  std::optional<QPointF> onToi;
  for (double x = 260; x < 540 && !onToi; x += 2) {
    const int offset = int(engineBubbleTextOffsetAt(editor->session(), id, x, 300));
    if (offset == 7) onToi = QPointF(x, 300);
  }
  ASSERT_TRUE(onToi) << "no point of the text gives the offset inside Toi";
  press(*onToi);
  EXPECT_EQ(lettering().textState().extent, 7);
  EXPECT_EQ(lettering().textState().base, 7);

  // The second press of a double press takes the word; the pointer trembling before it goes up
  // keeps it.
  clock.advance(milliseconds(200));
  ASSERT_TRUE(editor->startGesture(*onToi, 1.0));
  EXPECT_EQ(lettering().textState().start(), 6);
  EXPECT_EQ(lettering().textState().end(), 9);
  editor->updateGesture(*onToi + QPointF(2, 1), 1.0);
  editor->completeGesture();
  EXPECT_EQ(lettering().textState().start(), 6);
  EXPECT_EQ(lettering().textState().end(), 9);

  // Shift: from the base of the selection to the pressed offset.
  lettering().onTextChanged({lettering().textState().text, 1, 1});
  editor->setShiftHeld(true);
  press(*onToi);
  editor->setShiftHeld(false);
  EXPECT_EQ(lettering().textState().base, 1);
  EXPECT_EQ(lettering().textState().extent, 7);
  EXPECT_EQ(field->textCursor().selectedText(), QStringLiteral("Ah ! T"));
  EXPECT_TRUE(lettering().isEditing());
}

TEST_F(LetteringOnCanvas, DeadKeysAndInputMethodsTypeAccentsAndUndoTakesBackTheTyping) {
  drag({250, 200}, {550, 400});
  const quint64 id = lettering().selectedItem().value_or(0);
  ASSERT_TRUE(lettering().isEditing());
  type(QStringLiteral("Tu"));
  // A dead circumflex gives nothing on its own; the next key brings the composed letter.
  QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Circumflex, Qt::NoModifier, QString());
  QApplication::sendEvent(field.get(), &dead);
  QKeyEvent composed(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("ê"));
  QApplication::sendEvent(field.get(), &composed);
  EXPECT_EQ(engineText(id), QStringLiteral("Tuê"));
  // An input method: what it is composing stays out of the bubble until it commits.
  QInputMethodEvent composing(QStringLiteral("^"), {});
  QApplication::sendEvent(field.get(), &composing);
  EXPECT_EQ(engineText(id), QStringLiteral("Tuê"));
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("é"));
  QApplication::sendEvent(field.get(), &commit);
  EXPECT_EQ(engineText(id), QStringLiteral("Tuêé"));
  lettering().endTextEditIfEditing();

  // A word typed in a second edit is one step: undo takes back exactly it.
  lettering().beginTextEdit();
  type(QStringLiteral(" déjà là"));
  EXPECT_EQ(engineText(id), QStringLiteral("Tuêé déjà là"));
  QTest::keyClick(field.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(lettering().isEditing()) << "undo ends the edit";
  EXPECT_EQ(engineText(id), QStringLiteral("Tuêé"));
  editor->undo();
  EXPECT_EQ(engineText(id), QString()) << "the first edit was its own step";
  editor->redo();
  EXPECT_EQ(engineText(id), QStringLiteral("Tuêé"));
}

TEST_F(LetteringOnCanvas, ACursorPressOnABubblePicksTheBubbleToolAndMovesIt) {
  const quint64 id = bubbleWith(QStringLiteral("Viens !"));
  const LetteringItem before = *engineLetteringItem(editor->session(), id);
  lettering().deselect();
  editor->selectTool(QStringLiteral("curseur"));
  drag({400, 300}, {460, 340});
  EXPECT_EQ(editor->currentTool(), QStringLiteral("bulle"));
  EXPECT_EQ(lettering().selectedItem(), id);
  const LetteringItem after = *engineLetteringItem(editor->session(), id);
  EXPECT_GT(after.centreX, before.centreX);
  EXPECT_GT(after.centreY, before.centreY);
  editor->undo();
  EXPECT_FLOAT_EQ(engineLetteringItem(editor->session(), id)->centreX, before.centreX);
}

TEST_F(LetteringOnCanvas, TheSelectedBubbleShowsItsHandlesExceptWhileTyped) {
  const quint64 id = bubbleWith(QStringLiteral("Coucou"));
  const std::optional<ItemFrame> frame = engineLetteringItemFrame(editor->session(), id, 30.0);
  ASSERT_TRUE(frame && frame->corners.size() == 8);
  // Inside the top-left handle, clear of the frame's dashes along its edges.
  const QPoint inHandle = QPointF(frame->corners[0] + 2.5, frame->corners[1] + 2.5).toPoint();
  const auto feedbackAlpha = [&] {
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    CanvasFeedbackPainter{editor.get()}.paint(p, QSizeF(canvas->size()));
    p.end();
    return qAlpha(image.pixel(inHandle));
  };
  EXPECT_GT(feedbackAlpha(), 200) << "a handle, filled";
  EXPECT_TRUE(CanvasFeedbackPainter{editor.get()}.bounds().contains(QPointF(inHandle)));
  lettering().beginTextEdit();
  EXPECT_LT(feedbackAlpha(), 60) << "no handles while typing";
  lettering().endTextEditIfEditing();
  editor->selectTool(QStringLiteral("stylo"));
  EXPECT_LT(feedbackAlpha(), 60) << "nor with another tool";
  EXPECT_FALSE(lettering().showsHint(id));
}

TEST_F(LetteringOnCanvas, TheWorkspaceAndTheRingSeeTheSelectedBubble) {
  const quint64 id = bubbleWith(QStringLiteral("Hop"));
  const LetteringItem item = *engineLetteringItem(editor->session(), id);
  const std::optional<BubbleBox> box = editor->selectedBubble();
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, (BubbleBox{item.centreX, item.centreY, item.width, item.height}));

  // The ring's lettering entries come after undo and redo and act on the bubble.
  std::vector<QuickRingEntry> ring = editor->quickTools();
  ASSERT_GE(ring.size(), 5u);
  EXPECT_EQ(ring[2].label, QStringLiteral("help_keys_bubble_edit"));
  EXPECT_EQ(ring[3].label, QStringLiteral("lettering_duplicate"));
  EXPECT_EQ(ring[4].label, QStringLiteral("lettering_delete"));
  const qsizetype before = lettering().items().size();
  ring[3].action();
  EXPECT_EQ(lettering().items().size(), before + 1);
  EXPECT_NE(lettering().selectedItem(), id) << "the copy is selected";
  editor->quickTools()[4].action();
  EXPECT_EQ(lettering().items().size(), before);
  EXPECT_FALSE(lettering().selectedItem());
  EXPECT_FALSE(editor->selectedBubble());
  // Without a selected bubble the ring has no lettering entries.
  ring = editor->quickTools();
  EXPECT_TRUE(std::none_of(ring.begin(), ring.end(), [](const QuickRingEntry& e) {
    return e.label == QLatin1String("lettering_delete");
  }));
  lettering().select(id);
  editor->quickTools()[2].action();
  EXPECT_TRUE(lettering().isEditing());
}

// The lettering panel's view of the real editor.
class PanelOnEditor : public LetteringBarEditor {
 public:
  explicit PanelOnEditor(EditorController& editor) : editor_(editor) {}
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    editor_.onChanged(receiver, std::move(callback));
  }
  const UiText& texts() const override { return editor_.texts(); }
  LetteringController& lettering() override { return editor_.lettering(); }
  const QString& currentTool() const override { return editor_.currentTool(); }
  void selectTool(const QString& id) override { editor_.selectTool(id); }
  Panel openPanel() const override { return editor_.openPanel(); }
  void toggleOpenMenu(Panel panel) override { editor_.toggleOpenMenu(panel); }
  quint32 colour() const override { return editor_.colour(); }
  void hideLetteringBar() override {}
  bool letteringBarClosed() const override { return false; }

 private:
  EditorController& editor_;
};

TEST_F(LetteringOnCanvas, TheLetteringPanelPreviewsEachShapeAndACloudTileMakesACloud) {
  const quint64 id = bubbleWith(QStringLiteral("Au secours"));
  ASSERT_NE(id, 0u);
  PanelOnEditor view(*editor);
  LetteringPanel panel(view);
  panel.resize(LetteringPanel::kWidth, 900);
  panel.show();
  panel.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.pendingPreviews() == 0; }, 5000));
  BubbleOptionTile* oval = panel.tile(QStringLiteral("shape:oval"));
  BubbleOptionTile* cloud = panel.tile(QStringLiteral("shape:cloud"));
  ASSERT_FALSE(oval->previewImage().isNull());
  ASSERT_FALSE(cloud->previewImage().isNull());
  const qreal k = std::clamp(panel.devicePixelRatioF(), 1.0, 3.0);
  EXPECT_EQ(cloud->previewImage().size(), (QSize(qRound(146 * k), qRound(92 * k))));
  EXPECT_EQ(cloud->previewImage().devicePixelRatio(), k);
  EXPECT_NE(cloud->previewImage(), oval->previewImage()) << "each tile shows its own shape";

  emit cloud->tapped();
  ASSERT_TRUE(lettering().selectedRecord());
  EXPECT_EQ(lettering().selectedRecord()->shape, QStringLiteral("cloud"));
  EXPECT_EQ(engineLetteringItem(editor->session(), id)->shape, QStringLiteral("cloud"));
  EXPECT_TRUE(cloud->isSelected());
  EXPECT_FALSE(oval->isSelected());
}

}  // namespace
}  // namespace quvrel::test
