/*
 * Paints items with QPainter, either one alone into an image of its own for a style preview, or an
 * ordered list onto a painter the caller supplies. Both ways ask drawItem for paths in item units
 * and hand them to paintPicture, so what differs is the transform set beforehand. The preview
 * works on a copy of the item's state, so trying out a patch changes nothing in the list.
 */
#include "lettering/item_preview.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

#include "lettering/balloon_geometry.h"
#include "lettering/item_defaults.h"
#include "lettering/item_picture.h"

namespace quvrel::engine {

namespace {

constexpr int kMaxPreviewSide = 2048;
// Share of the preview the item fills.
constexpr double kPreviewFill = 0.86;

}  // namespace

LetteringItem patched(const LetteringItem& item, const BubbleStylePatch& patch) {
  LetteringItem out = item;
  if (patch.shape) out.shape = *patch.shape;
  if (patch.border) out.border = *patch.border;
  if (patch.wobble) out.wobble = *patch.wobble;
  if (patch.curve) out.curve = *patch.curve;
  if (patch.stretch) out.stretch = *patch.stretch;
  if (patch.textOutline) out.textOutline = *patch.textOutline;
  if (patch.effect) out.effect = *patch.effect;
  if (patch.gradientColour) out.gradientColour = *patch.gradientColour;
  // Runs after the last field is copied, so that it judges old and new values together.
  sanitise(out);
  return out;
}

std::vector<std::uint8_t> renderItemPreview(const LetteringItems& items, std::uint64_t id,
                                            const BubbleStylePatch& patch, const std::string& text, int width,
                                            int height) {
  if (width < 1 || height < 1 || width > kMaxPreviewSide || height > kMaxPreviewSide) return {};
  ItemState state;
  if (const auto* e = items.find(id))
    state = e->state;
  else
    state.item = newLetteringItem("speech", {0, 0}, std::nullopt, 2480, 1);
  state.item = patched(state.item, patch);
  if (!text.empty()) {
    state.item.text = text;
    capUtf8(state.item.text, kMaxItemText);
  }
  // Shown upright and on its own: the preview is of the look, not of the place.
  state.item.rotation = 0;
  const std::vector<PicturePath> paths = drawItem(state, nullptr, items.layouter());

  QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::transparent);
  const QRectF bounds = boundsOf(paths);
  // A picture without area would divide by zero below; the image then stays transparent but is
  // still returned at full size.
  if (bounds.width() > 0 && bounds.height() > 0) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio wins, so both sides fit: bounds of 200 × 100 in a 400 × 400 image give
    // min(1.72, 3.44) = 1.72.
    const double scale = std::min(width * kPreviewFill / bounds.width(), height * kPreviewFill / bounds.height());
    // Qt applies the last call first: the picture's centre goes to the origin, is scaled, then
    // moves to the middle of the image.
    p.translate(width / 2.0, height / 2.0);
    p.scale(scale, scale);
    p.translate(-bounds.center());
    paintPicture(p, paths);
  }
  return straightRgba(image);
}

std::vector<std::uint8_t> straightRgba(const QImage& premultiplied) {
  const QImage straight = premultiplied.convertToFormat(QImage::Format_RGBA8888);
  const std::size_t row = std::size_t(straight.width()) * 4;
  std::vector<std::uint8_t> out(row * std::size_t(straight.height()));
  // Scan lines of a QImage may be padded, hence the copy row by row.
  for (int y = 0; y < straight.height(); ++y) std::memcpy(out.data() + std::size_t(y) * row, straight.constScanLine(y), row);
  return out;
}

void paintItems(QPainter& painter, const LetteringItems& items) { paintItems(painter, items.states(), items.layouter()); }

void paintItems(QPainter& painter, const std::vector<ItemState>& items, const TextLayouter& layouter) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LetteringItem& item = items[i].item;
    const LetteringItem* previous = i > 0 && item.linked ? &items[i - 1].item : nullptr;
    painter.save();
    // The true combines the placement with the painter's transform instead of replacing it.
    painter.setTransform(itemPlacement(item), true);
    paintPicture(painter, drawItem(items[i], previous, layouter));
    painter.restore();
  }
  painter.restore();
}

}  // namespace quvrel::engine
