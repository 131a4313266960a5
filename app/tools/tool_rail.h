#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

#include "kit/pressable_area.h"
#include "kit/tip_positioner.h"
#include "kit/tween.h"
#include "tools/tool_catalogue.h"

class QScrollArea;
class QVBoxLayout;

namespace quvrel {

class IconButton;
class ToolRailEditor;

// The tip picture a tool id is drawn with: its own, or its family's when it has none.
QString toolTipPicture(const QString& id);

// One row of the tool rail.
struct ToolRailEntry {
  QString id;
  QString label;
  bool selected = false;
  QColor colour;
  PressableArea::Action action;
  QString shortcut;  // as shown; empty for none
  TooltipSide tipSide = TooltipSide::right;
};

// A tool of the rail: a 46 × 48 tray from which the tool's picture rises, higher when hovered and
// higher still when selected.
class ToolRailTile : public PressableArea {
  Q_OBJECT
 public:
  explicit ToolRailTile(QWidget* parent = nullptr);
  void setEntry(const ToolRailEntry& entry);
  const ToolRailEntry& entry() const { return entry_; }
  // Where the picture's top stands once the animation has settled: 11 idle, 7 hovered, 4 selected.
  double targetPictureTop() const;
  double pictureTop() const { return top_.value().toDouble(); }

  static constexpr int kWidth = 46, kHeight = 48;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ToolRailEntry entry_;
  Tween top_;
};

// The vertical rail of tools at the workspace's side: the brush settings button, the brush in
// hand and the rail's tools, each choosing its tool through the editor. It follows the editor's
// notifications in place.
class ToolRail : public QWidget {
  Q_OBJECT
 public:
  ToolRail(ToolRailEditor* editor, double maxHeight, QWidget* parent = nullptr);

  void setMaxHeight(double maxHeight);
  // Tips open on the left for the left-handed layout.
  void setLeftHanded(bool leftHanded);
  void refresh();

  const std::vector<ToolRailTile*>& tiles() const { return tiles_; }
  ToolRailTile* tile(const QString& id) const;
  IconButton* settingsButton() const { return settings_; }
  PressableArea* brushInHandButton() const { return inHand_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double naturalHeight() const;

  ToolRailEditor* editor_;
  double maxHeight_;
  bool leftHanded_ = false;
  IconButton* settings_;
  PressableArea* inHand_;
  QScrollArea* scroll_;
  QWidget* list_;
  std::vector<ToolRailTile*> tiles_;
};

}  // namespace quvrel
