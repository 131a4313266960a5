#pragma once

#include <QString>

#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "kit/choice_cards.h"

namespace quvrel {

// One choice of the lettering panel: the selected bubble as the engine draws it with one look
// slot changed (146 × 92), over the choice's label. The tile does not render on its own: its
// owner asks for the previews a few at a time, the tiles in view first, and the tile renders only
// for a key it has not asked for yet, so that a failing preview is reported once and stays empty.
class BubbleOptionTile : public PreviewChoiceTile {
  Q_OBJECT
 public:
  static constexpr int kWidth = 154;

  // What the selected bubble's previews are drawn from.
  struct Source {
    DrawingSession sheet;
    quint64 bubbleId = 0;
    QString sampleText;
    QString lookKey;  // optionTileLookKey of the item
  };

  BubbleOptionTile(BubbleStylePatch look, QWidget* parent = nullptr);

  const BubbleStylePatch& look() const { return look_; }
  // Another look in place; a look that depends on the item changes with its key.
  void setLook(const BubbleStylePatch& look) { look_ = look; }
  // The label, the selected state and the tap, in place.
  void setChoice(const QString& label, bool selected, Action action);
  // The bubble to preview; none: nothing selected.
  void setSource(std::optional<Source> source);
  // The key of the picture the tile should show now; empty without a source.
  QString wantedKey() const;
  // Whether a render is due: a source whose key the tile has not asked for yet.
  bool wantsPreview() const;
  // Asks the engine for the wanted picture now.
  void renderPreview();
  // Lets the picture go (the panel closed); the next source renders again.
  void dropPreview();
  const QImage& previewImage() const;
  const QString& shownKey() const;

 private:
  BubbleStylePatch look_;
  std::optional<Source> source_;
  QString askedKey_;
};

}  // namespace quvrel
