/*
 * Shows a closing dialog that runs a list of tasks one after another and reports whether all of
 * them succeeded. showFarewell() opens the screen and awaits its result; the screen starts run()
 * from the event loop, and run() moves the bar and message through setStep() and ends in finish().
 * Painting pulls its values from the animations and from done_, so a change of state only has to
 * ask for an update. Since the screen can close or be destroyed while a task is awaited, run()
 * checks for that after each task and after the final rest.
 */
#include "core/farewell_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <chrono>

#include "base/async.h"
#include "base/clock.h"
#include "core/error_report.h"
#include "kit/appearance.h"
#include "kit/clamped_text.h"
#include "kit/dialog_route.h"
#include "kit/owl_mascot_painter.h"
#include "kit/paint_box.h"
#include "kit/splash_card.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/working_dots.h"

namespace quvrel {

namespace {

using namespace std::chrono_literals;

const QString kProductName = QStringLiteral("Quvrel");
constexpr auto kMinimumShown = 1500ms;
// The least time the finished state stays up, however long the tasks took.
constexpr auto kRestAfterGreeting = 950ms;

QEasingCurve easeInOut() {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
  return c;
}

TextStyle greetingStyle() {
  const WindowStyle style = currentWindowStyle();
  if (isBoard(style)) return kitTextStyle(24, 600, AppPalette::current().ink, QStringLiteral("Geist"), 1.2);
  return kitTextStyle(28, 500, AppPalette::current().ink, QStringLiteral("Newsreader"), 1.15);
}

// A centred line of text inside the card's column.
QWidget* centred(QWidget* text, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch();
  row->addWidget(text);
  row->addStretch();
  return holder;
}

}  // namespace

// True from 20:00 up to and including 4:59; 5:00 counts as day. The screen asks once, when it is
// built, so its greeting does not change while it is open.
bool isNight(const QTime& localTime) { return localTime.hour() >= 20 || localTime.hour() <= 4; }

// Only whether a value is present counts, not what it says; the answer itself comes from the
// current window style.
bool isInkTheme(const std::optional<QString>& value) { return value.has_value() && isInk(currentWindowStyle()); }

// build() has to come before the connections, because illustration_ is their context object and
// does not exist until then. The callback of fraction_ tests bar_ because fraction_ is constructed
// before the bar is made.
FarewellScreen::FarewellScreen(QList<FarewellTask> tasks, UiText texts, QWidget* parent)
    : DialogFrame(new QWidget, 420, std::nullopt, kProductName, std::nullopt, parent),
      tasks_(std::move(tasks)),
      texts_(std::move(texts)),
      night_(isNight(appClock().nowLocal().time())),
      fraction_(380, 0.0, [this] { if (bar_) bar_->update(); }, this) {
  fraction_.setEasing(splashEaseOut());
  drawing_.setStartValue(0.0);
  drawing_.setEndValue(1.0);
  drawing_.setDuration(900);
  loop_.setStartValue(0.0);
  loop_.setEndValue(1.0);
  loop_.setDuration(2400);
  // A loop count of -1 repeats until stopped; the same holds for dots_.
  loop_.setLoopCount(-1);
  dots_.setStartValue(0.0);
  dots_.setEndValue(1.0);
  dots_.setDuration(1200);
  dots_.setLoopCount(-1);
  build();
  connect(&drawing_, &QVariantAnimation::valueChanged, illustration_, [this] { illustration_->update(); });
  connect(&loop_, &QVariantAnimation::valueChanged, illustration_, [this] { illustration_->update(); });
  connect(&KitSettings::instance(), &KitSettings::reducedMotionChanged, this, &FarewellScreen::followMotionSetting);
  loop_.start();
  followMotionSetting(animationsReduced());
  refresh();
  // The run starts with the screen, from the event loop.
  QTimer::singleShot(0, this, [this] { startDetached(run()); });
}

FarewellScreen::~FarewellScreen() {
  drawing_.stop();
  loop_.stop();
  dots_.stop();
}

QWidget* FarewellScreen::content() const { return surface()->child(); }

void FarewellScreen::build() {
  const AppPalette& pal = AppPalette::current();
  QWidget* card = content();
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(28, isInkTheme(kProductName) ? 36 : 30, 28, 24);
  column->setSpacing(0);

  illustration_ = new PaintBox(QSize(364, 170), [this](QPainter& p, QSizeF size) {
    // drawing_ starts only after the last task, so sleepiness stays at 0 while tasks run and then
    // eases to 1 over 900 ms.
    const double sleepiness = easeInOut().valueForProgress(drawing_.currentValue().toDouble());
    OwlMascotPainter{sleepiness, loop_.currentValue().toDouble(), night_, AppPalette::current().muted}.paint(p, size);
  }, card);
  illustration_->setFixedHeight(170);
  illustration_->setMinimumWidth(10);
  illustration_->setMaximumWidth(QWIDGETSIZE_MAX);
  illustration_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(illustration_);
  column->addSpacing(14);

  greeting_ = new TextView(greeting(), greetingStyle(), card);
  column->addWidget(centred(greeting_, card));
  column->addSpacing(4);
  greetingLine_ = new TextView(greetingLine(), kitTextStyle(14, 400, pal.muted, QStringLiteral("Geist"), 1.4), card);
  column->addWidget(centred(greetingLine_, card));
  column->addSpacing(20);

  bar_ = new PaintBox(QSize(364, 6), [this](QPainter& p, QSizeF size) {
    const AppPalette& palette = AppPalette::current();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(QPointF(0, 0), size), 3, 3);
    p.fillPath(track, palette.line);
    const double w = size.width() * std::clamp(shownFraction(), 0.0, 1.0);
    if (w > 0) {
      QPainterPath fill;
      // The corner radius is capped at half the width, so a barely started bar keeps a proper
      // shape: at a width of 4 it is 2 instead of 3.
      fill.addRoundedRect(QRectF(0, 0, w, size.height()), std::min(3.0, w / 2), 3);
      p.fillPath(fill, done_ ? palette.success : palette.accent);
    }
    if (isInk(currentWindowStyle())) {
      p.setPen(QPen(palette.ink, 1));
      p.setBrush(Qt::NoBrush);
      // Moved in by half a pixel so that the one-pixel pen falls inside the widget instead of
      // being cut at its edge.
      p.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
  }, card);
  bar_->setFixedHeight(6);
  bar_->setMinimumWidth(10);
  bar_->setMaximumWidth(QWIDGETSIZE_MAX);
  bar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  column->addWidget(bar_);
  column->addSpacing(10);

  auto* status = new QWidget(card);
  auto* row = new QHBoxLayout(status);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  check_ = new SvgIcon(QStringLiteral("valider"), 16, pal.success, status);
  row->addWidget(check_, 0, Qt::AlignTop);
  const TextStyle statusStyle = kitTextStyle(13, 400, pal.inkSoft, QStringLiteral("Geist"), 1.35);
  status_ = new ClampedTextView(QString(), statusStyle, 2, status);
  // Two lines are kept, so the card does not change height as the messages change.
  status_->setMinimumHeight(int(std::ceil(13 * 1.35 * 2)));
  row->addWidget(status_, 1, Qt::AlignTop);
  workingDots_ = new WorkingDots(pal.muted, &dots_, status);
  row->addWidget(workingDots_, 0, Qt::AlignTop);
  percent_ = new TextView(QString(), kitTextStyle(12, 500, pal.muted, QStringLiteral("GeistMono"), 1.5), status);
  // A minimum width keeps the row from shifting as the percentage gains digits.
  percent_->setMinimumWidth(44);
  row->addWidget(percent_, 0, Qt::AlignTop);
  column->addWidget(status);
}

QString FarewellScreen::percentText() const { return progressPercentText(progress_); }

QString FarewellScreen::greeting() const {
  return texts_.text(night_ ? QStringLiteral("bye_night") : QStringLiteral("bye_day"));
}

QString FarewellScreen::greetingLine() const {
  return texts_.text(night_ ? QStringLiteral("bye_night_sub") : QStringLiteral("bye_day_sub"));
}

void FarewellScreen::refresh() {
  const AppPalette& pal = AppPalette::current();
  check_->setVisible(done_);
  status_->setText(message_);
  workingDots_->setColour(done_ ? pal.success : pal.muted);
  percent_->setText(percentText());
  // The bar glides to the new value through fraction_, while the percentage text jumps to it at
  // once.
  fraction_.setTarget(progress_);
  bar_->update();
  Q_EMIT changed();
}

void FarewellScreen::setStep(double progress, const QString& message) {
  progress_ = progress;
  message_ = message;
  refresh();
}

// dots_ is started nowhere else, which is why the constructor calls this once with the current
// setting. The test of the state keeps a running animation from being started again.
void FarewellScreen::followMotionSetting(bool reduced) {
  if (reduced) {
    dots_.stop();
  } else if (dots_.state() != QAbstractAnimation::Running) {
    dots_.start();
  }
}

bool FarewellScreen::stillShown() const {
  if (finished_) return false;
  // A route that is already closing counts as gone, even though the widget still exists. Without a
  // DialogRoute as parent, only finished_ decides.
  if (auto* route = qobject_cast<DialogRoute*>(parentWidget())) return !route->isClosing();
  return true;
}

void FarewellScreen::finish(bool result) {
  if (finished_) return;
  // Set before the signal goes out, so a slot that leads back here returns at once and the result
  // is given a single time.
  finished_ = true;
  Q_EMIT finished(result);
  closeDialogWith(this, result);
}

QCoro::Task<> FarewellScreen::run() {
  QPointer<FarewellScreen> self(this);
  const auto opened = appClock().now();
  // The copy lives in the coroutine's frame. It keeps the task functions, and whatever they
  // captured, alive while they are awaited, even if the screen is destroyed.
  QList<FarewellTask> tasks = tasks_;
  const bool tidyingOnly = tasks.isEmpty();
  if (tidyingOnly) {
    tasks.append({texts_.text(QStringLiteral("bye_tidying")), []() -> QCoro::Task<bool> { co_return true; }});
  }
  const double n = double(tasks.size());
  for (qsizetype j = 0; j < tasks.size(); ++j) {
    if (!self || !stillShown()) co_return;
    // A running task shows 0.7 of its share and the full share once done: with two tasks the bar
    // goes 0.35, 0.5, 0.85, 1.0.
    setStep((double(j) + 0.7) / n, tasks[j].label);
    bool ok = false;
    try {
      auto running = tasks[j].run();
      ok = co_await std::move(running);
    } catch (...) {
      // Tasks report their own failures; one that throws anyway counts as failed.
      reportError(QStringLiteral("farewell"), std::current_exception());
      ok = false;
    }
    // self is tested first, because stillShown() reads members and must not run on a destroyed
    // screen.
    if (!self || !stillShown()) co_return;
    if (!ok) {
      // The first failure ends the run: later tasks are not started and the dialog answers false.
      finish(false);
      co_return;
    }
    setStep((double(j) + 1) / n, tasks[j].label);
  }
  done_ = true;
  setStep(1.0, texts_.text(tidyingOnly ? QStringLiteral("bye_ready") : QStringLiteral("bye_saved")));
  drawing_.start();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(appClock().now() - opened);
  // Tasks that took 200 ms rest for 1300 ms to fill the 1500 ms minimum; after 2000 ms the
  // difference is negative and the 950 ms apply.
  auto resting = clockDelay(std::max<std::chrono::milliseconds>(kRestAfterGreeting, kMinimumShown - elapsed));
  co_await std::move(resting);
  if (self && stillShown()) finish(true);
}

QCoro::Task<bool> showFarewell(QWidget* context, QList<FarewellTask> tasks, UiText texts) {
  // Without a widget to show the dialog on, the tasks still run in order and stop at the first
  // failure. An empty list gives true.
  if (!context) {
    for (const FarewellTask& task : tasks) {
      bool ok = false;
      try {
        auto running = task.run();
        ok = co_await std::move(running);
      } catch (...) {
        reportError(QStringLiteral("farewell"), std::current_exception());
      }
      if (!ok) co_return false;
    }
    co_return true;
  }
  auto showing = showAppDialog<bool>(
      context, [tasks, texts]() -> QWidget* { return new FarewellScreen(tasks, texts); }, false);
  const std::optional<bool> result = co_await std::move(showing);
  // A dialog that ends without a result counts as false, so callers do not take it for success.
  co_return result.value_or(false);
}

}  // namespace quvrel
