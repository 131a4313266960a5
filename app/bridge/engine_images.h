#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

#include "bridge/engine_records.h"

namespace quvrel {

// Images from the engine as QImages. Raw pixels are RGBA, 8 bits each, rows from the top without
// padding; they are wrapped and copied once, never converted pixel by pixel. A buffer whose size
// does not match its width and height gives a null image.
QImage imageFromRgba(const QByteArray& pixels, int width, int height);
QImage imageFromRaw(const RawImage& raw);
// Encoded image files (PNG, JPEG, …) as the engine returns them; a null image when unreadable.
QImage imageFromEncoded(const QByteArray& encoded);
QImage imageFromEncoded(const std::optional<QByteArray>& encoded);
QImage imageFromRendered(const RenderedImage& rendered);

}  // namespace quvrel
