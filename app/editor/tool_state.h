#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "core/tool_options.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

// The tool in hand and what the tools keep between uses: the settings of every brush used, the
// last brush and the recent ones, the colour and the ones before it, and the settings of the
// fill, the screentone, the gradient and the shapes. It holds values only; the editor sends what
// changes to the engine. The setters answer whether anything changed.
class ToolState {
 public:
  static constexpr qsizetype kRecentBrushes = 6;
  static constexpr double kMinBrushSize = 2.0;
  static constexpr double kMaxBrushSize = 120.0;
  static constexpr double kMinBrushOpacity = 0.01;
  static constexpr double kMaxBrushOpacity = 1.0;

  ToolState();

  // The engine's lists, read once.
  void setEngineLists(QStringList brushIds, QStringList blendModes, QStringList screentoneIds);
  const QStringList& brushIds() const { return brushIds_; }
  const QStringList& blendModes() const { return blendModes_; }
  const QStringList& screentoneIds() const { return screentoneIds_; }

  const QHash<QString, BrushSettings>& brushSettings() const { return brushSettings_; }
  bool hasBrushSettings(const QString& id) const { return brushSettings_.contains(id); }
  void putBrushSettings(const QString& id, const BrushSettings& settings) { brushSettings_.insert(id, settings); }
  // The brushes that went away lose their settings and their first place among the recent ones;
  // a last brush among them becomes "pinceau". Answers whether the current tool went too.
  bool forgetBrushes(const QStringList& ids);

  const QString& currentTool() const { return currentTool_; }
  ToolKind currentKind() const { return toolKind(currentTool_); }
  const QString& lastBrush() const { return lastBrush_; }
  const QStringList& recentBrushes() const { return recentBrushes_; }
  // Whether the id is a tool or a brush with settings; others cannot be chosen.
  bool canChoose(const QString& id) const;
  // Makes the tool current; a brush that is not an eraser becomes the last brush and the newest
  // of the recent ones.
  void choose(const QString& id);
  bool isNonBrushTool() const { return quvrel::isNonBrushTool(currentTool_); }
  bool isEraserTool() const { return quvrel::isEraserTool(currentTool_); }
  bool isSelectionTool() const { return quvrel::isSelectionTool(currentTool_); }
  bool isLetteringTool() const { return quvrel::isLetteringTool(currentTool_); }

  // The brush whose settings are in force: the last brush while a tool that is not a brush is
  // current.
  const QString& brushInForce() const { return isNonBrushTool() ? lastBrush_ : currentTool_; }
  // Its settings; a StateError when it has none.
  BrushSettings currentBrushSettings() const;
  // What the engine is sent: the settings in force with the colour and the screentone's angle.
  BrushSettings brushToSend() const;
  double brushSize() const;     // the smallest size when the brush has no settings
  double brushOpacity() const;  // full opacity when the brush has no settings
  // The size (2..120, whole), opacity (0.01..1), steadiness (0..100, whole) or fit (0..10 pixels,
  // one decimal) of the brush in force; false when it has no settings.
  bool setBrushSize(double size);
  bool setBrushOpacity(double opacity);
  bool setBrushStabilizer(double stabilizer);
  bool setBrushFit(double fit);

  quint32 colour() const { return colour_; }
  std::optional<quint32> previousColour() const { return previousColour_; }
  const QList<quint32>& recentColours() const { return recentColours_; }
  // The colour, made opaque, becomes current. Remembered, the colour it replaces becomes the
  // previous one and it goes first in the recent colours (14 at most, each once); after colours
  // set without remembering (a drag), the one replaced is the colour the drag started from.
  bool setColour(quint32 argb, bool remember);

  bool letteringPanelWaiting() const { return letteringPanelWaiting_; }
  bool setLetteringPanelWaiting(bool on);

  const FillOptions& fill() const { return fill_; }
  // Changing the screentone, its scale, weight or angle empties the screentone previews.
  bool setFill(const FillOptions& options);
  const QHash<QString, QImage>& screentonePreviews() const { return screentonePreviews_; }
  void putScreentonePreview(const QString& key, QImage image) { screentonePreviews_.insert(key, std::move(image)); }
  void clearScreentonePreviews() { screentonePreviews_.clear(); }
  // The fill tool's settings, in the brush's opacity and the current colour.
  FillSettings fillSettings() const;
  // The gradient's settings: from the current colour to the previous one (or to transparent).
  GradientSettings gradientSettings() const;

  const ShapeOptions& shapes() const { return shapes_; }
  bool setShapes(const ShapeOptions& options);
  static const QStringList& shapeKinds();
  ShapeSettings shapeSettings() const;
  // A shape begins with the constraint held then; the next shape after it differs.
  void beginShape() { shapes_.constrainAtStart = shapes_.constrain; }
  bool constraintChangedSinceBegin() const { return shapes_.constrain != shapes_.constrainAtStart; }
  void finishShape() { ++shapes_.seed; }

  // The brush pushes to the engine are numbered: only the newest decides the cursor's size.
  quint64 nextBrushPush() { return ++brushPushes_; }
  quint64 lastBrushPush() const { return brushPushes_; }
  double brushCursorSize() const { return brushCursorSize_; }
  void setBrushCursorSize(double size) { brushCursorSize_ = size; }

 private:
  bool changeBrushInForce(const std::function<void(BrushSettings&)>& change);

  QString currentTool_{tool_ids::brush};
  QString lastBrush_{tool_ids::brush};
  QStringList recentBrushes_;
  QStringList brushIds_;
  QStringList blendModes_;
  QStringList screentoneIds_;
  QHash<QString, BrushSettings> brushSettings_;
  quint32 colour_ = 0xFF1A1612;
  std::optional<quint32> previousColour_;
  QList<quint32> recentColours_;
  std::optional<quint32> passingFrom_;  // the colour before the colours set without remembering
  bool letteringPanelWaiting_ = false;
  FillOptions fill_;
  QHash<QString, QImage> screentonePreviews_;
  ShapeOptions shapes_;
  quint64 brushPushes_ = 0;
  double brushCursorSize_ = 0.0;
};

}  // namespace quvrel
