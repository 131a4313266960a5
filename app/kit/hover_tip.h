#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include "base/clock.h"
#include "kit/tip_bubble.h"
#include "kit/tip_positioner.h"

#include <chrono>
#include <optional>

namespace quvrel {

struct HoverTipConfig {
  QString message;  // no tip when empty
  QString shortcut;
  QString detail;
  std::optional<TooltipSide> side;
  std::chrono::milliseconds wait{500};
  bool operator==(const HoverTipConfig&) const = default;
};

class TipLayer;

// The hover tip of one control. It watches the control's pointer events (letting them through),
// opens its bubble in the window's overlay after the wait, or at once while the window is warm (a
// tip is open, or one closed less than 450 ms ago), and gives way to any press or key. One tip
// is open in the whole process at a time.
class HoverTip : public QObject {
  Q_OBJECT
 public:
  explicit HoverTip(QWidget* target, HoverTipConfig config = {});
  ~HoverTip() override;

  void setConfig(const HoverTipConfig& config);
  const HoverTipConfig& config() const { return config_; }
  QWidget* target() const { return target_; }

  bool isOpen() const { return !entry_.isNull(); }
  bool isWaiting() const { return showTimer_.isActive(); }
  double fadeValue() const;
  // The open bubble's layer in the overlay, or none.
  TipLayer* layer() const { return entry_; }

  static HoverTip* current();
  static bool windowWarm();

  static constexpr std::chrono::milliseconds kGrace{450};
  static constexpr int kFadeMs = 140;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void hoverEnter(QEvent* event);
  void show(bool animate);
  void hide(bool grace);
  void cancelTimer();
  void rebuildEntry();

  QPointer<QWidget> target_;
  HoverTipConfig config_;
  SingleShotTimer showTimer_;
  QPointer<TipLayer> entry_;
  QVariantAnimation fade_;
  bool pressed_ = false;
  bool keyWatch_ = false;
};

// The full-window layer of an open tip: places the bubble beside the target and paints it with
// the fade. It takes no pointer input.
class TipLayer : public QWidget {
  Q_OBJECT
 public:
  TipLayer(const TipBubbleContent& content, const QRectF& target, std::optional<TooltipSide> side,
           const QVariantAnimation* fade, QWidget* parent = nullptr);
  TipPlacement placement() const;
  QSizeF bubbleSize() const;
  const TipBubbleContent& content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TipBubbleContent content_;
  QRectF target_;
  std::optional<TooltipSide> side_;
  QPointer<const QVariantAnimation> fade_;
};

}  // namespace quvrel
