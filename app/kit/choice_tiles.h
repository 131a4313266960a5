#pragma once

#include <QColor>
#include <QPolygonF>
#include <QSizeF>
#include <QString>

#include "kit/box_decoration.h"
#include "kit/face_tile.h"
#include "kit/tween.h"

#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace quvrel {

// The tiles with which dialogs and panels offer a choice. Each face is a value: its inputs, its
// repaint test and paint(); the tile widget (a FaceTile) holds it. The frames are the themed
// surface of the hovered and selected states. Texts are plain and cut to one line with an ellipsis.

// Where a tile's frame and content stand: the whole tile, less room for the hard shadow of the
// ink styles at the right and bottom.
QRectF tileFrameRect(QSizeF size);

// A drawing size preset: a 30 × 30 box holding the format's frame, then the name over the detail.
// The frame is 30 wide and 30 / r high when r ≥ 1, else 30 r wide and 30 high (r = width / height;
// one that is not a positive number counts as a square).
QSizeF formatTileFrameSize(double aspect);
struct FormatTileFace {
  QString name{};
  QString detail{};
  double aspect = 1;
  bool selected = false;
  bool custom = false;  // the free size: a tinted frame with the crop icon
  bool hovered = false;
  std::optional<BoxDecoration> frame{};  // the eased frame; none: the frame of the state
  bool operator==(const FormatTileFace&) const = default;
  BoxDecoration stateFrame() const;  // the frame of the hovered and selected state
  QString accessibleLabel() const;
  void paint(QPainter& painter, QSizeF size) const;
};

// A page size: the page drawn at s = min(76 / max(w, h), 0.19) per millimetre, its size easing
// over 220 ms when it changes, over the name and the size in millimetres ("210 × 297 mm").
double pageSizePreviewScale(double widthMm, double heightMm);
QSizeF pageSizePreviewSize(double widthMm, double heightMm);
QString pageSizeText(double widthMm, double heightMm);
struct PageSizeTileFace {
  double widthMm = 210;
  double heightMm = 297;
  QString name{};
  bool selected = false;
  bool custom = false;
  bool hovered = false;
  std::optional<QSizeF> preview{};  // the eased preview size; none: the page's own
  std::optional<BoxDecoration> frame{};
  bool operator==(const PageSizeTileFace&) const = default;
  BoxDecoration stateFrame() const;  // the frame of the hovered and selected state
  QString accessibleLabel() const;
  void paint(QPainter& painter, QSizeF size) const;
};

// Portrait or landscape: a 20 × 28 sheet (28 × 20 when landscape) beside the label.
struct OrientationTileFace {
  QString label{};
  bool landscape = false;
  bool selected = false;
  bool hovered = false;
  std::optional<BoxDecoration> frame{};
  bool operator==(const OrientationTileFace&) const = default;
  BoxDecoration stateFrame() const;  // the frame of the hovered and selected state
  QString accessibleLabel() const;
  void paint(QPainter& painter, QSizeF size) const;
};

// A panel layout: a 96-high page card with the layout's panel outlines (as the engine gives them,
// in millimetres; none draws an empty page), frames 2.5 × the page's frame width, over the label.
struct LayoutPresetTileFace {
  QString label{};
  QSizeF pageMm{210, 297};
  double frameWidth = 1;
  std::vector<QPolygonF> panels{};
  bool selected = false;
  bool hovered = false;
  std::optional<BoxDecoration> frame{};
  bool operator==(const LayoutPresetTileFace&) const = default;
  BoxDecoration stateFrame() const;  // the frame of the hovered and selected state
  QString accessibleLabel() const;
  void paint(QPainter& painter, QSizeF size) const;
};

// The six colours of notes, opaque, and the colour a swatch of any index shows (the index taken
// modulo 6, never negative: −1 shows the sixth).
const std::array<QColor, 6>& noteSwatchColours();
QColor noteSwatchColour(int index);
// A 22 × 22 circle of a note colour ringed in paper ink: 2 wide when selected, else 1 wide at 35 %
// while hovered and 14 % otherwise.
BoxDecoration noteSwatchDecoration(bool hovered, bool selected);
struct NoteColourSwatchFace {
  int index = 0;
  bool selected = false;
  QString label{};  // names the colour: the swatch's tip
  bool hovered = false;
  std::optional<BoxDecoration> frame{};  // the eased ring; none: the ring of the state
  bool operator==(const NoteColourSwatchFace&) const = default;
  BoxDecoration stateFrame() const;  // the frame of the hovered and selected state
  QString accessibleLabel() const;
  void paint(QPainter& painter, QSizeF size) const;
};

class FormatTile : public FaceTile<FormatTileFace> {
  Q_OBJECT
 public:
  static constexpr int kWidth = 158, kHeight = 52;
  FormatTile(FormatTileFace face, Action action, QWidget* parent = nullptr);
};

class PageSizeTile : public FaceTile<PageSizeTileFace> {
  Q_OBJECT
 public:
  static constexpr int kSide = 128;
  PageSizeTile(PageSizeTileFace face, Action action, QWidget* parent = nullptr);
  // The preview's size as shown now (easing toward the page's after a change).
  QSizeF shownPreviewSize() const;

 protected:
  void faceChanged() override;
  void prepare(PageSizeTileFace& face) const override;

 private:
  Tween* preview_;
};

class OrientationTile : public FaceTile<OrientationTileFace> {
  Q_OBJECT
 public:
  static constexpr int kHeight = 48;
  OrientationTile(OrientationTileFace face, Action action, int width = 132, QWidget* parent = nullptr);
};

class LayoutPresetTile : public FaceTile<LayoutPresetTileFace> {
  Q_OBJECT
 public:
  static constexpr int kWidth = 104, kHeight = 4 + 96 + 6 + 16 + 6;
  LayoutPresetTile(LayoutPresetTileFace face, Action action, QWidget* parent = nullptr);
};

class NoteColourSwatch : public FaceTile<NoteColourSwatchFace> {
  Q_OBJECT
 public:
  static constexpr int kSide = 22;
  NoteColourSwatch(NoteColourSwatchFace face, Action action, QWidget* parent = nullptr);

 protected:
  void faceChanged() override;
};

}  // namespace quvrel
