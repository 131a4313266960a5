#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace quvrel {

class OutsetShadow;

// The box every studio popover opens in: a panel of the given width around its content, opaque,
// rounded 16 and shadowed, at most the maximum height (the content then scrolls). Each time it is
// shown it fades in and grows from 0.96 to full size about its origin.
class PopoverPanel : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    double width = 300;
    double inset = 6;
    std::optional<double> maxHeight{};  // none: as tall as the content
    Qt::Alignment origin = Qt::AlignTop | Qt::AlignHCenter;
  };
  PopoverPanel(QWidget* content, Options options, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  const Options& options() const { return options_; }
  // The panel's width and height: the content's height for the inner width plus the inset,
  // limited to the maximum height.
  QSize sizeHint() const override;
  void setMaxHeight(std::optional<double> height);

  // The entrance: 0 when shown, 1 once it has settled (150 ms later).
  double progress() const;
  static constexpr int kEntranceMs = 150;
  // The eased value t of the entrance at a fraction of its time, on the cubic (0, 0, 0.58, 1).
  static double easedAt(double fraction);
  static double opacityAt(double t) { return t; }
  static double scaleAt(double t) { return 0.96 + 0.04 * t; }
  // The point the panel grows from, in its own coordinates.
  QPointF originPoint() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyEntrance();
  QWidget* content_;
  QScrollArea* scroll_ = nullptr;
  Options options_;
  QVariantAnimation entrance_;
  OutsetShadow* shadow_ = nullptr;
};

}  // namespace quvrel
