/*
 * Makes the small PNG pictures of a project, one of a drawing sheet and one of a whole page: work
 * out the small image, paint into it over white, encode it in memory. A sheet's pixels come from
 * its session, and its lettering is painted over them. A page has no pixels of its own: the caller
 * supplies a PNG for a panel, which is decoded, clipped to the panel's outline and framed. Nothing
 * is kept between calls.
 */
#include "project/project_thumbnails.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/engine_errors.h"
#include "lettering/item_json.h"
#include "lettering/item_preview.h"

namespace quvrel::engine {

namespace {

PngBytes pngOf(const QImage& img) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return {bytes.begin(), bytes.end()};
}

}  // namespace

PngBytes sheetThumbnail(const DrawingSession& sheet, const std::string& lettering) {
  const RawImage small = sheet.compositeThumbnail(kProjectThumbnailSide, true);
  QImage out(static_cast<int>(small.width), static_cast<int>(small.height), QImage::Format_RGBX8888);
  for (int y = 0; y < out.height(); ++y) {
    uchar* row = out.scanLine(y);
    const std::uint8_t* src = &small.pixels[static_cast<std::size_t>(y) * small.width * 4];
    for (int x = 0; x < out.width(); ++x) {
      // Premultiplied colour is at most its alpha, so the sum stays within a byte: 100 at alpha
      // 200 gives 100 + 55 = 155.
      const unsigned white = 255u - src[x * 4 + 3];  // premultiplied over white paper
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = static_cast<uchar>(src[x * 4 + c] + white);
      row[x * 4 + 3] = 255;
    }
  }
  if (!lettering.empty()) {
    std::vector<ItemState> items;
    try {
      items = itemsFromText(lettering);
    } catch (const EngineError&) {
      // A thumbnail without bubbles rather than none: the file says what is wrong when it is opened.
    }
    // Items are placed in sheet units, so the painter shrinks them as the pixels were: a 2048-wide
    // sheet on a 256-wide picture gives 0.125.
    QPainter painter(&out);
    painter.scale(double(out.width()) / sheet.width(), double(out.height()) / sheet.height());
    paintItems(painter, items, defaultTextLayouter());
  }
  return pngOf(out);
}

PngBytes pageThumbnail(const PageFormat& format, const PageInfo& page,
                       const std::function<std::optional<PngBytes>(std::uint64_t panelId)>& panelPicture) {
  // The longer side becomes 256: a page of 210 by 297 gives a scale of about 0.862 and a picture
  // of 181 by 256.
  const double scale = kProjectThumbnailSide / std::max(format.width, format.height);
  QImage img(std::max(1, static_cast<int>(std::lround(format.width * scale))),
             std::max(1, static_cast<int>(std::lround(format.height * scale))), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const auto& panel : page.panels) {
    if (panel.outline.size() < 3) continue;
    QPainterPath path;
    path.moveTo(panel.outline.front().x * scale, panel.outline.front().y * scale);
    for (const auto& pt : panel.outline) path.lineTo(pt.x * scale, pt.y * scale);
    path.closeSubpath();
    // No picture, or one that cannot be decoded, leaves the panel white with its frame.
    if (const auto png = panelPicture(panel.id)) {
      const QImage pic = QImage::fromData(png->data(), static_cast<int>(png->size()), "PNG");
      if (!pic.isNull()) {
        painter.save();
        painter.setClipPath(path);
        // A panel reshaped after it was drawn keeps its drawing where it was on the page.
        const QRectF target = panel.values5.size() == 4
                                  ? QRectF(panel.values5[0] * scale, panel.values5[1] * scale,
                                           panel.values5[2] * scale, panel.values5[3] * scale)
                                  : path.boundingRect();
        painter.drawImage(target, pic);
        // Lifts the clip, so the frame's line is drawn at its full width over the picture's edge.
        painter.restore();
      }
    }
    painter.setPen(QPen(Qt::black, std::max(1.0, format.frame * scale)));
    painter.drawPath(path);
  }
  painter.end();
  return pngOf(img);
}

}  // namespace quvrel::engine
