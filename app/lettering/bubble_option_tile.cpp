/*
 * Renders a bubble preview only when its key differs from the one last asked for. The owner sets a
 * source, checks wantsPreview and calls renderPreview; setting a source or look starts no render
 * by itself.
 */
#include "lettering/bubble_option_tile.h"

#include "kit/preview_image.h"

namespace quvrel {

BubbleOptionTile::BubbleOptionTile(BubbleStylePatch look, QWidget* parent)
    : PreviewChoiceTile(QString(), false, {}, parent), look_(std::move(look)) {}

void BubbleOptionTile::setChoice(const QString& label, bool selected, Action action) {
  setContent(label, selected);
  setAction(std::move(action));
}

void BubbleOptionTile::setSource(std::optional<Source> source) { source_ = std::move(source); }

QString BubbleOptionTile::wantedKey() const {
  if (!source_) return {};
  return BubblePreview::keyFor(source_->lookKey, source_->bubbleId, source_->sampleText);
}

bool BubbleOptionTile::wantsPreview() const {
  // A disposed drawing session is never rendered from, even if the key has changed.
  return source_ && !source_->sheet.isDisposed() && wantedKey() != askedKey_;
}

void BubbleOptionTile::renderPreview() {
  if (!wantsPreview()) return;
  // Recorded before the render starts, so a failed one is not asked for again under the same key.
  askedKey_ = wantedKey();
  // The old picture goes first: a render that fails leaves the tile empty, never showing the
  // bubble as it was.
  bubblePreview()->loader()->clear();
  bubblePreview()->setInputs({source_->sheet, source_->bubbleId, source_->lookKey, source_->sampleText, look_});
}

void BubbleOptionTile::dropPreview() {
  // Forgetting the key along with the picture makes the same source due for rendering again.
  askedKey_.clear();
  bubblePreview()->loader()->clear();
}

const QImage& BubbleOptionTile::previewImage() const { return bubblePreview()->image(); }

// This is the key of the picture the loader holds, which can differ from both the wanted and the
// asked key.
const QString& BubbleOptionTile::shownKey() const { return bubblePreview()->loader()->imageKey(); }

}  // namespace quvrel
