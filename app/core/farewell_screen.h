#pragma once

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/ui_text.h"
#include "kit/dialog_frame.h"
#include "kit/tween.h"

namespace quvrel {

class ClampedTextView;
class PaintBox;
class SvgIcon;
class TextView;
class WorkingDots;

// One step of the farewell: the text shown while it runs, and the work, which answers true when
// it did it and false when it failed (having reported the failure itself).
struct FarewellTask {
  QString label;
  std::function<QCoro::Task<bool>()> run;
};

// Night is 20:00 to 4:59, day 5:00 to 19:59 (local time).
bool isNight(const QTime& localTime);

// Whether the current window style is one of the ink ones, for a value that is given.
bool isInkTheme(const std::optional<QString>& value);

// The last card the application shows: the owl, a greeting for the day or the night, the bar and
// the status line, while the given tasks run one after the other. All done: the greeting, a short
// rest (at least 0.95 s after it, 1.5 s in all), then it closes with true. A task that fails
// closes it at once with false; the tasks after it never run.
class FarewellScreen : public DialogFrame {
  Q_OBJECT
 public:
  FarewellScreen(QList<FarewellTask> tasks, UiText texts, QWidget* parent = nullptr);
  ~FarewellScreen() override;

  bool night() const { return night_; }
  double progress() const { return progress_; }
  const QString& message() const { return message_; }
  bool done() const { return done_; }
  QString percentText() const;
  QString greeting() const;
  QString greetingLine() const;
  double shownFraction() const { return fraction_.value().toDouble(); }
  bool dotsRunning() const { return dots_.state() == QAbstractAnimation::Running; }
  bool loopRunning() const { return loop_.state() == QAbstractAnimation::Running; }
  bool drawingStarted() const { return drawing_.state() != QAbstractAnimation::Stopped || drawing_.currentTime() > 0; }

 Q_SIGNALS:
  // After each change of the progress, the message or done.
  void changed();
  void finished(bool result);

 private:
  QWidget* content() const;
  void build();
  void refresh();
  void setStep(double progress, const QString& message);
  void followMotionSetting(bool reduced);
  bool stillShown() const;
  void finish(bool result);
  QCoro::Task<> run();

  QList<FarewellTask> tasks_;
  UiText texts_;
  bool night_ = false;
  double progress_ = 0;
  QString message_;
  bool done_ = false;
  bool finished_ = false;
  QVariantAnimation drawing_;
  QVariantAnimation loop_;
  QVariantAnimation dots_;
  Tween fraction_;
  PaintBox* illustration_ = nullptr;
  TextView* greeting_ = nullptr;
  TextView* greetingLine_ = nullptr;
  PaintBox* bar_ = nullptr;
  SvgIcon* check_ = nullptr;
  ClampedTextView* status_ = nullptr;
  WorkingDots* workingDots_ = nullptr;
  TextView* percent_ = nullptr;
};

// Shows the farewell modally (a tap outside does nothing) and answers its result: false when it
// closed without one. Without a context the tasks still run, in order, without the card: work the
// user asked to save is never dropped because the window is going.
QCoro::Task<bool> showFarewell(QWidget* context, QList<FarewellTask> tasks, UiText texts);

}  // namespace quvrel
