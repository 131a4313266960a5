#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QWidget>

namespace quvrel {

class ClampedTextView;
class DragGrip;
class IconButton;
class ReferenceEditor;
class SecondaryButton;

// Where a picture goes in the body: as large as fits, aspect kept, centred; empty for a picture
// without width or height.
QRectF fittedPictureRect(QSize picture, const QRectF& body);

// The reference window's picture: fitted into the area and flipped left to right while mirrored.
struct ReferencePicturePainter {
  QImage image;
  bool mirrored = false;
  bool operator==(const ReferencePicturePainter& o) const {
    return image.cacheKey() == o.image.cacheKey() && mirrored == o.mirrored;
  }
  void paint(QPainter& p, QSizeF size) const;
};

// The reference window: a floating, resizable window of the workspace that shows a picture the
// artist draws from, a file or a cast entry's picture, mirrored on demand. Its title bar moves
// it and holds its buttons; its grip resizes it; its place is remembered ("reference"). It
// places itself; the shell shows and hides it.
class ReferenceWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTitleHeight = 34, kButtonSide = 26;
  static constexpr double kRadius = 14;

  explicit ReferenceWindow(ReferenceEditor& editor, QWidget* parent = nullptr);

  DragGrip* titleBar() const { return titleBar_; }
  ClampedTextView* title() const { return title_; }
  IconButton* mirrorButton() const { return mirror_; }
  IconButton* castButton() const { return cast_; }
  IconButton* changeButton() const { return change_; }
  IconButton* closeButton() const { return close_; }
  SecondaryButton* openButton() const { return open_; }
  SecondaryButton* castOpenButton() const { return castOpen_; }
  QWidget* body() const { return body_; }
  DragGrip* resizeGrip() const { return grip_; }
  // The cast pick: an information dialog without entries, else the picker; the chosen entry's
  // picture becomes the reference.
  void pickFromCast();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void layOut();
  QSizeF area() const;

  ReferenceEditor& editor_;
  DragGrip* titleBar_;
  ClampedTextView* title_;
  IconButton* mirror_;
  IconButton* cast_;
  IconButton* change_;
  IconButton* close_;
  QWidget* body_;
  SecondaryButton* open_;
  SecondaryButton* castOpen_;
  DragGrip* grip_;
};

}  // namespace quvrel
