#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "canvas/reference_editor.h"
#include "core/ui_text.h"
#include "kit/pressable_area.h"

namespace quvrel {

// One cast entry in the picker: a 108 × 108 box with rounded corners and a thin border (the
// accent while hovered) showing its picture, its name below on one line. Its picture is loaded
// and decoded when it is made; a tile gone meanwhile drops it.
class CastPickerTile : public PressableArea {
  Q_OBJECT
 public:
  static constexpr int kSide = 108, kNameGap = 4;
  CastPickerTile(CastPick entry, Action action, QWidget* parent = nullptr);
  const QString& name() const { return entry_.name; }
  const QImage& picture() const { return picture_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CastPick entry_;
  QImage picture_;
};

// The picker's content: the entries as tiles in wrapping rows 12 apart, in list order, in a
// scrolling area 320 high. A tap calls chosen with the entry's index.
QWidget* buildCastPickerBody(const QList<CastPick>& entries, std::function<void(QWidget* tile, int index)> chosen);

// The cast picker dialog ("cast_pick", one "close" action, at most 520 wide): the index of the
// entry tapped, or none when it was closed.
QCoro::Task<std::optional<int>> showCastPicker(QWidget* context, QList<CastPick> entries, UiText texts);

// The reference window's cast pick: without entries an information dialog ("cast_pick_empty");
// otherwise the picker, and the chosen entry's picture, once loaded, becomes the reference. An
// entry whose loader yields nothing leaves the reference as it was.
QCoro::Task<> pickReferenceFromCast(QPointer<QWidget> context, ReferenceEditor& editor);

}  // namespace quvrel
