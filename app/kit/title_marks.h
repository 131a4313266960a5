#pragma once

#include <QImage>
#include <QObject>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include "kit/pressable_area.h"

#include <functional>
#include <optional>
#include <vector>

namespace quvrel {

// The application logo ("assets/quvrel/logo.svg") fitted in a square.
class AppLogo : public QWidget {
  Q_OBJECT
 public:
  explicit AppLogo(double size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// One layer of a sheet as the strip shows it.
struct StripLayer {
  bool visible = true;
  QImage image;  // null when the layer has no image yet
};
// The images the strip stacks: visible layers with an image, in layer order.
std::vector<QImage> stripImages(const std::vector<StripLayer>& layers);
// 32 × aspect wide (the first image's, or 0.72), clamped to 12..64.
double thumbnailStripWidth(const std::vector<QImage>& images);

// The stack of layer images that stands for a sheet, 32 high on white.
class ThumbnailStrip : public QWidget {
  Q_OBJECT
 public:
  explicit ThumbnailStrip(std::vector<StripLayer> layers = {}, QWidget* parent = nullptr);
  void setLayers(std::vector<StripLayer> layers);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QImage> images_;
};

// The title width of the title plate: the maximum clamped to 40..240.
double projectTitleWidth(double maximum);
// Whether a title needs more than two lines at the plate's width (then it carries a tip).
bool projectTitleOverflows(const QString& title, double width);

// The project title plate: the sheet's strip, the product word and the title.
class ProjectTitleMark : public QWidget {
  Q_OBJECT
 public:
  ProjectTitleMark(std::vector<StripLayer> layers, QString title, double maximumTitleWidth, QWidget* parent = nullptr);
  bool hasTitleTip() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ThumbnailStrip* strip_;
  QWidget* titleBox_;
  QString title_;
  double titleWidth_;
};

// The width a row of tool tiles needs: 38 per tile, 11 per divider, 12, and 2 per gap between entries.
double segmentedTileRowWidth(int tiles, int dividers);

// The floating tool bar: tiles with dividers, scrolling when the room is short.
class SegmentedTileRow : public QWidget {
  Q_OBJECT
 public:
  struct Entry {
    QWidget* control = nullptr;  // none for a divider
  };
  SegmentedTileRow(std::vector<Entry> entries, double maximumWidth, QWidget* parent = nullptr);
  bool scrolls() const { return scroll_ != nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QScrollArea* scroll_ = nullptr;
};

// The current colour in a rainbow ring with a surface gap.
struct HueRingSwatchPainter {
  QColor colour;
  double outer = 24, inner = 14, ring = 2;
  bool operator==(const HueRingSwatchPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// What the cloud subsystem tells about a project: its icon, colour, status text and detail.
struct CloudStatusLook {
  QString icon;
  QColor colour;
  QString text;
  QString detail;
};
class CloudStatusSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // None when the project has no cloud record or status.
  virtual std::optional<CloudStatusLook> statusOf(const QString& projectId) const = 0;
 Q_SIGNALS:
  void changed();
};

// A project's cloud status icon with its tip; nothing without a service or a record.
class CloudStatusBadge : public QWidget {
  Q_OBJECT
 public:
  CloudStatusBadge(CloudStatusSource* source, QString projectId, QWidget* parent = nullptr);
  std::optional<CloudStatusLook> shown() const { return look_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  QPointer<CloudStatusSource> source_;
  QString projectId_;
  std::optional<CloudStatusLook> look_;
  class HoverTip* tip_;
};

}  // namespace quvrel
