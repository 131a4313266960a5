#pragma once

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace quvrel {

class GuideEditor;
class IconButton;
class PerspectivePanel;

inline constexpr double kGuideWindowWidth = 312;

// Where the guide window stands in a workspace area: its remembered top-left corner, or
// (W − 652, 96) before it has one, kept within 8..W − 320 across and 8..H − 160 down (the
// margin wins in an area too small for the window).
QPointF guideWindowPlace(std::optional<QPointF> offset, QSizeF area);

// The guide window: a small floating window over the canvas, opened by touching a guide on the
// sheet, that shows the panel of its kind ("perspective" or "pose"; setKindPanel gives a kind
// another panel). Its title bar drags it; the workspace shell places it (see guideWindowPlace).
class GuideWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleHeight = 34;
  static constexpr double kRadius = 14;

  explicit GuideWindow(GuideEditor& editor, QWidget* parent = nullptr);

  // The panel shown for a kind; the window takes it over.
  void setKindPanel(const QString& kind, QWidget* panel);
  QWidget* kindPanel(const QString& kind) const { return panels_.value(kind); }
  PerspectivePanel* perspectivePanel() const { return perspective_; }
  QWidget* titleBar() const { return titleBar_; }
  IconButton* closeButton() const { return close_; }
  QString title() const;

  QSize sizeHint() const override;

 Q_SIGNALS:
  // Its height follows its panel's; the workspace lays it out again.
  void naturalSizeChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  GuideEditor& editor_;
  QVBoxLayout* column_;
  QWidget* titleBar_;
  IconButton* close_;
  PerspectivePanel* perspective_;
  QHash<QString, QPointer<QWidget>> panels_;
};

}  // namespace quvrel
