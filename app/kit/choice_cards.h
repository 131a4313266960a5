#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "kit/animated_box.h"
#include "kit/appearance.h"
#include "kit/appearance_values.h"
#include "kit/box_decoration.h"
#include "kit/engine_previews.h"
#include "kit/pressable_area.h"
#include "kit/tween.h"

#include <functional>
#include <optional>

namespace quvrel {

// A miniature of a workspace window drawn in a window style (132 × 76 and its decorations).
struct StylePreviewPainter {
  WindowStyle kind = WindowStyle::board;
  bool operator==(const StylePreviewPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

// The face of a style card for its state.
BoxDecoration styleCardDecoration(bool hovered, bool selected);

// The choice card of a window style: its miniature, name and hint.
class StyleCard : public PressableArea {
  Q_OBJECT
 public:
  StyleCard(WindowStyle kind, QString name, QString hint, bool selected, Action action, QWidget* parent = nullptr);
  WindowStyle kind() const { return kind_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  WindowStyle kind_;
  QString name_, hint_;
  bool selected_;
  AnimatedBox box_{this, 140};
};

// A round accent swatch; the dark variant in the dark palette.
class AccentSwatch : public PressableArea {
  Q_OBJECT
 public:
  AccentSwatch(AccentEntry accent, QString name, bool selected, Action action, QWidget* parent = nullptr);
  const AccentColours& shownVariant() const;
  const QString& accentId() const { return accent_.id; }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AccentEntry accent_;
  bool selected_;
  AnimatedBox box_{this, 120};
};

// The square check mark of candidate rows.
BoxDecoration checkMarkDecoration(bool checked);
// With an eased box the mark moves between its states over the box's time.
void paintCheckMark(QPainter& painter, const QRectF& box, bool checked, AnimatedBox* eased = nullptr);

// A plain choice tile: title and subtitle in a framed box 86 high.
class ChoiceTile : public QWidget {
  Q_OBJECT
 public:
  ChoiceTile(bool selected, QString title, QString subtitle, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool selected_;
  QString title_, subtitle_;
};

// A tab chip with an icon (the lettering panel's tabs).
class IconChoiceChip : public HoverArea {
  Q_OBJECT
 public:
  IconChoiceChip(QString label, QString icon, bool selected, Action action, QWidget* parent = nullptr);
  // Another label and state in place.
  void setContent(const QString& label, bool selected);
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_, icon_;
  bool selected_;
};

// A tinted note with a bar on its left.
class CalloutNote : public QWidget {
  Q_OBJECT
 public:
  CalloutNote(QString text, QColor tint, QWidget* parent = nullptr);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {320, heightForWidth(320)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor tint_;
};

// A source of brushes the import dialog offers.
struct BrushSource {
  QString id;
  QString textKey;
  QStringList extensions;
  bool enabled;
};
const std::vector<BrushSource>& brushSources();
QString brushSourceExtensionText(const BrushSource& source);  // ".kpp .bundle"

class BrushSourceTile : public PressableArea {
  Q_OBJECT
 public:
  BrushSourceTile(BrushSource source, double width, QString name, QString soonText, Action action, QWidget* parent = nullptr);
  bool isActive() const { return isActionEnabled() && isHovered(); }
  double opacity() const { return source_.enabled ? 1.0 : 0.55; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BrushSource source_;
  QString name_, soon_;
  AnimatedBox box_{this, 120};
};

// A candidate of the brush import: check mark, preview, name, size and an optional warning with its notes.
class BrushCandidateRow : public HoverArea {
  Q_OBJECT
 public:
  struct Options {
    QString name;
    QString sizeText;
    QImage preview;
    bool selected = false;
    QString warning;
    QString notes;
    Action action;
  };
  explicit BrushCandidateRow(Options options, QWidget* parent = nullptr);
  QWidget* warningLine() const { return warning_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options options_;
  QWidget* warning_ = nullptr;
  AnimatedBox box_{this, 120};
  AnimatedBox check_{this, 120};
};

// A tile of a bubble style with its engine-made preview (146 × 92) over the caption; the owner
// passes the preview's inputs to bubblePreview() each time it rebuilds the tile.
class PreviewChoiceTile : public HoverArea {
  Q_OBJECT
 public:
  PreviewChoiceTile(QString caption, bool selected, Action action, QWidget* parent = nullptr);
  BubblePreview* bubblePreview() const { return preview_; }
  // Another caption and state in place; the preview stays.
  void setContent(const QString& caption, bool selected);
  const QString& caption() const { return caption_; }
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  bool selected_;
  BubblePreview* preview_;
};

}  // namespace quvrel
