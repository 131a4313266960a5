#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include "kit/appearance_values.h"
#include "kit/theme.h"

#include <optional>

class QPainter;

namespace quvrel {

// Ticks every 5 px from the bottom edge in blue pencil (the board kinds' ruler strip).
struct RulerStripBackdrop {
  bool operator==(const RulerStripBackdrop&) const { return true; }
  void paint(QPainter& painter, QSizeF size) const;
};

// The page behind a screen: its fill, then the kind's texture (grid, screentone or wash).
struct PageBackdropPainter {
  WindowStyle kind = WindowStyle::board;
  std::optional<QColor> fill;  // the palette's background when none
  bool operator==(const PageBackdropPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// The area behind a header: a finer grid, a screentone band or a wash.
struct HeaderBackdropPainter {
  WindowStyle kind = WindowStyle::board;
  bool operator==(const HeaderBackdropPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// A bar with a bottom rule (and the ruler strip in the board kinds), around one child.
class RuledBar : public QWidget {
  Q_OBJECT
 public:
  RuledBar(QWidget* child, QMargins padding, QWidget* parent = nullptr);
  static double ruleWidth(WindowStyle kind);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A tinted note: the colour at 10 %, a 3 px left border, an optional icon, and the text.
class NoticeBox : public QWidget {
  Q_OBJECT
 public:
  NoticeBox(const QString& text, const QColor& colour, const QString& icon = {}, QWidget* parent = nullptr);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor colour_;
  QString icon_;
};

}  // namespace quvrel
