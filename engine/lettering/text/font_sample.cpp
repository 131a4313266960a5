/*
 * Draws a font sample by posing as a lettering item: it fills a temporary ItemState, has the
 * default layouter set the text in a box centred on the origin, and paints the resulting outlines
 * into a QImage. Nothing is kept between calls here, and no session is involved.
 */
#include "lettering/text/font_sample.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "lettering/item_defaults.h"
#include "lettering/item_picture.h"
#include "lettering/item_preview.h"
#include "lettering/lettering_items.h"
#include "lettering/text/lettering_fonts.h"

namespace quvrel::engine {

namespace {

// The card's margin, as a share of its smaller side.
constexpr double kMargin = 0.06;

}  // namespace

std::vector<std::uint8_t> renderFontSample(const std::string& family, const std::string& text, float size, int width,
                                           int height, std::uint32_t colour) {
  if (width < 1 || height < 1 || width > kMaxSampleSide || height > kMaxSampleSide) return {};
  // Checked before the layout, which resolves fonts through QFontDatabase and so needs the
  // graphical application.
  if (!lettering_fonts::fontSystemReady()) return {};
  ItemState state;
  LetteringItem& item = state.item;
  item.kind = "text";
  item.shape = "none";
  item.width = float(width);
  item.height = float(height);
  item.font = family;
  capUtf8(item.font, kMaxItemName);
  // NaN, infinite, zero and negative sizes become 18; a size of 5000 becomes 1000.
  item.fontSize = std::isfinite(size) && size > 0 ? std::min(size, 1000.0f) : 18.0f;
  item.textColour = static_cast<std::int32_t>(colour);
  item.align = "center";
  item.measure23 = 1.0f;
  item.effect = "none";
  item.curve = "none";
  item.text = text;
  capUtf8(item.text, kMaxItemText);
  const double margin = kMargin * std::min(width, height);
  // A 200 by 100 card has a margin of 6, so the box starts at (-94, -44) and measures 188 by 88.
  // The painter's translation below puts that origin at the card's middle.
  const QRectF box(-width / 2.0 + margin, -height / 2.0 + margin, width - 2 * margin, height - 2 * margin);
  const TextLayout layout = defaultTextLayouter().layout(state, QString::fromStdString(item.text), {box, false});

  QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width / 2.0, height / 2.0);
    // What overflows the card is cut at its edge.
    p.setClipRect(QRectF(-width / 2.0, -height / 2.0, width, height));
    std::vector<PicturePath> paths;
    for (const GlyphRun& run : layout.runs) paths.push_back({run.outline, run.colour});
    paintPicture(p, paths);
  }
  return straightRgba(image);
}

}  // namespace quvrel::engine
