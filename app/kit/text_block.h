#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include "kit/text_style.h"

class QPainter;

namespace quvrel {

// A paragraph laid out in a text style, wrapped at a maximum width (no wrap when <= 0).
QSizeF measureText(const QString& text, const TextStyle& style, double maxWidth = 0);
void drawText(QPainter& painter, QPointF topLeft, const QString& text, const TextStyle& style, double maxWidth = 0);

}  // namespace quvrel
