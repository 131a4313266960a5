#pragma once

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include "base/enum_names.h"
#include "core/document_controller.h"
#include "core/ui_text.h"
#include "kit/dialog_frame.h"

namespace quvrel {

// What the quit dialog answers.
QUVREL_ENUM(QuitChoice, "QuitChoice", quit, save, discard, cancel)

class PrimaryButton;
class SecondaryButton;

// The picture at the quit question's left: the logo in a square of 60 with a round mark of 24 on
// its lower right corner, reaching 4 past it: a check on the success colour when all is saved,
// a bold "!" on the warning colour when work is unsaved.
class QuitBadge : public QWidget {
  Q_OBJECT
 public:
  explicit QuitBadge(bool unsaved, QWidget* parent = nullptr);
  bool unsaved() const { return unsaved_; }
  static QRectF squareBox() { return {0, 0, 60, 60}; }
  static QRectF markBox() { return {40, 40, 24, 24}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool unsaved_;
};

// The question asked before the application ends: all saved (cancel, quit) or the unsaved work
// listed (cancel, discard, save). Each button closes it at once with its answer; Enter gives
// quit when all is saved, save otherwise. The dialog itself saves nothing.
class QuitDialog : public AppDialog {
  Q_OBJECT
 public:
  QuitDialog(const UiText& texts, QList<UnsavedItem> items, QWidget* parent = nullptr);

  bool allSaved() const { return items_.isEmpty(); }
  QuitChoice defaultAnswer() const { return allSaved() ? QuitChoice::quit : QuitChoice::save; }
  QuitBadge* badge() const { return badge_; }
  // The buttons in order, each with the answer it gives.
  const QList<QPair<PressableArea*, QuitChoice>>& buttons() const { return buttons_; }
  // The rows of the unsaved items, in the list's order.
  const QList<QWidget*>& itemRows() const { return rows_; }
  void answer(QuitChoice choice);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Contents;
  QuitDialog(const UiText& texts, QList<UnsavedItem> items, Contents contents, QWidget* parent);
  QList<UnsavedItem> items_;
  QuitBadge* badge_;
  QList<QWidget*> rows_;
  QList<QPair<PressableArea*, QuitChoice>> buttons_;
  bool answered_ = false;
};

// Shows the quit question modally in the context's window; dismissing it (a tap outside,
// Escape) and a missing context answer cancel.
QCoro::Task<QuitChoice> showQuitDialog(QWidget* context, UiText texts, QList<UnsavedItem> items);

}  // namespace quvrel
