#pragma once

#include <QPlainTextEdit>
#include <QPointer>

namespace quvrel {

class LetteringController;

// The invisible field that all typing into a bubble goes through, so that keys, dead keys and input
// methods behave as in any text field: fully transparent, the pointer passes through it, 200 × 40
// at the workspace's bottom left. Its text and selection are the controller's text state both
// ways; the canvas draws the words from the engine, never from here. Undo and redo step the
// drawing's history instead of the field's own. It lies over the canvas, whose corner is its
// parent's: canvas points are its parent's points.
class BubbleTextField : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit BubbleTextField(LetteringController& lettering, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {200, 40}; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // An input method places its window by the caret in the bubble, not by this hidden field.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void showState();
  void tellState();

  QPointer<LetteringController> lettering_;
  bool showing_ = false;
};

}  // namespace quvrel
