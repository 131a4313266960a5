#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <vector>

#include "lettering/text_layout.h"

namespace quvrel::engine {

// Lays out lettering as a letterer sets it: rich spans (family, size, weight, slant, colour),
// alignment (justified lines all but the last), capitals, hyphenation in the interface's
// language, line and letter spacing from the item's two text measures, lines that follow the
// curve of a round balloon, the block centred in its area; letters stacked for vertical
// lettering, stretched to the area, or set along an arc or a wave.
//
// Layouts are kept for the last items asked about, so that the fit test, the picture and the
// caret queries of one keystroke lay the text out once.
class RichTextLayouter final : public TextLayouter {
 public:
  RichTextLayouter();
  ~RichTextLayouter() override;
  TextLayout layout(const ItemState& state, const QString& text, const TextArea& area) const override;

 private:
  struct Cached;
  mutable std::mutex mutex_;
  mutable std::vector<std::shared_ptr<const Cached>> recent_;  // most recent last
};

}  // namespace quvrel::engine
