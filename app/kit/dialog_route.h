#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <any>
#include <coroutine>
#include <memory>
#include <optional>

#include <QCoroTask>

namespace quvrel {

// What an awaiting caller gets back from a dialog: none when the barrier dismissed it, it was
// closed without a value, or its window went away.
struct DialogOutcome {
  std::optional<std::any> result;
  bool done = false;
  std::coroutine_handle<> waiter;
};

// A modal dialog in the window's overlay: the dimmed barrier and the dialog centred over it,
// fading and growing in (and back out) with the shared easing. No nested event loop: the caller
// awaits the outcome.
class DialogRoute : public QWidget {
  Q_OBJECT
 public:
  DialogRoute(QWidget* dialog, bool barrierDismissible, std::shared_ptr<DialogOutcome> outcome);
  ~DialogRoute() override;

  // Starts the exit; the outcome is delivered once the dialog has gone.
  void close(std::optional<std::any> result);
  QWidget* dialog() const { return dialog_; }
  bool isClosing() const { return closing_; }
  double progress() const;  // 0..1 of the entrance

  static constexpr int kTransitionMs = 200;
  static double ease(double t);
  // The dialog's opacity and scale at a point of the transition.
  static double opacityAt(double t) { return ease(t); }
  static double scaleAt(double t) { return 0.97 + 0.03 * ease(t); }
  // Fits and centres the dialog again, after its content changed its height.
  void place();
  // Shows another dialog in this route, in place of the one it shows (which is deleted later):
  // the same barrier and outcome, no transition.
  void replaceDialog(QWidget* dialog);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void finish();
  void snapshot();

  QPointer<QWidget> dialog_;
  bool dismissible_;
  std::shared_ptr<DialogOutcome> outcome_;
  std::optional<std::any> result_;
  QVariantAnimation animation_;
  QPixmap picture_;
  bool closing_ = false;
  bool delivered_ = false;
};

struct DialogAwaiter {
  std::shared_ptr<DialogOutcome> outcome;
  bool await_ready() const noexcept { return outcome->done; }
  void await_suspend(std::coroutine_handle<> h) noexcept { outcome->waiter = h; }
  std::optional<std::any> await_resume() const { return outcome->result; }
};

// Shows the dialog in the overlay of the context's window; without a context it completes at once.
std::shared_ptr<DialogOutcome> presentDialog(QWidget* context, QWidget* dialog, bool barrierDismissible);

// Shows what the builder builds, modally; the task completes with the value the dialog was
// closed with, or none.
template <typename T>
QCoro::Task<std::optional<T>> showAppDialog(QWidget* context, std::function<QWidget*()> builder,
                                            bool barrierDismissible = true) {
  auto outcome = presentDialog(context, context ? builder() : nullptr, barrierDismissible);
  DialogAwaiter awaiter{outcome};  // named: GCC 12 destroys a temporary awaiter with members twice
  const std::optional<std::any> result = co_await awaiter;
  if (!result || !result->has_value()) co_return std::nullopt;
  if (const T* value = std::any_cast<T>(&*result)) co_return *value;
  co_return std::nullopt;
}

// Puts the dialog in place of the one that holds the widget; without a route it is deleted.
void replaceDialog(QWidget* inside, QWidget* dialog);

// Closes the dialog that holds the widget, without a value or with one.
void closeDialog(QWidget* inside);
void closeDialogWith(QWidget* inside, std::any value);

}  // namespace quvrel
