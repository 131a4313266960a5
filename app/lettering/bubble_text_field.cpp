#include "lettering/bubble_text_field.h"

#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTimer>

#include "lettering/lettering_controller.h"

namespace quvrel {

namespace {

bool isHistoryKey(QKeyEvent* event) {
  return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
         ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_Y);
}

}  // namespace

BubbleTextField::BubbleTextField(LetteringController& lettering, QWidget* parent)
    : QPlainTextEdit(parent), lettering_(&lettering) {
  setObjectName(QStringLiteral("bubble-text"));
  setAccessibleName(QStringLiteral("bubble text"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_InputMethodEnabled);
  auto* opacity = new QGraphicsOpacityEffect(this);
  opacity->setOpacity(0);
  setGraphicsEffect(opacity);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUndoRedoEnabled(false);  // the drawing's history holds the typing
  setTabChangesFocus(true);
  QFont f = font();
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(200, 40);
  // Only while a bubble is being typed in does the field take keys.
  setFocusPolicy(Qt::ClickFocus);
  connect(this, &QPlainTextEdit::textChanged, this, &BubbleTextField::tellState);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &BubbleTextField::tellState);
  connect(this, &QPlainTextEdit::selectionChanged, this, &BubbleTextField::tellState);
  connect(&lettering, &LetteringController::textStateSet, this, &BubbleTextField::showState);
  connect(&lettering, &LetteringController::focusWanted, this, [this](bool focused) {
    if (focused) {
      if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    } else if (hasFocus()) {
      // The workspace takes the keys back.
      if (QWidget* p = parentWidget()) p->setFocus(Qt::OtherFocusReason); else clearFocus();
    }
  });
}

void BubbleTextField::showState() {
  if (!lettering_) return;
  const BubbleTextState& state = lettering_->textState();
  showing_ = true;
  if (toPlainText() != state.text) setPlainText(state.text);
  QTextCursor cursor = textCursor();
  const int length = int(state.text.size());
  cursor.setPosition(std::clamp(state.base, 0, length));
  cursor.setPosition(std::clamp(state.extent, 0, length), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
  showing_ = false;
}

void BubbleTextField::tellState() {
  if (showing_ || !lettering_ || !lettering_->isEditing()) return;
  const QTextCursor cursor = textCursor();
  lettering_->onTextChanged({toPlainText(), cursor.anchor(), cursor.position()});
}

void BubbleTextField::keyPressEvent(QKeyEvent* event) {
  if (lettering_ && isHistoryKey(event)) {
    lettering_->stepHistory(!event->matches(QKeySequence::Undo));
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

bool BubbleTextField::event(QEvent* event) {
  // Undo and redo are not the field's: they reach keyPressEvent, which hands them to the drawing.
  if (event->type() == QEvent::ShortcutOverride && isHistoryKey(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

void BubbleTextField::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  // A menu or popup that opens over the workspace takes the focus only for a while.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
  // A press on the canvas takes the focus before the press itself arrives, and a press inside the
  // bubble being typed in gives it back: only a focus still lost afterwards ends the edit.
  QTimer::singleShot(0, this, [this] {
    if (!hasFocus() && lettering_) lettering_->onFocusChanged(false);
  });
}

QVariant BubbleTextField::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle && lettering_ && parentWidget()) {
    const QRectF caret = lettering_->caretBox();
    if (!caret.isNull()) {
      const QPointF origin = mapFromParent(QPoint(0, 0));
      return caret.translated(origin).adjusted(-1, 0, 1, 0).toAlignedRect();
    }
  }
  return QPlainTextEdit::inputMethodQuery(query);
}

}  // namespace quvrel
