#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QSizeF>

#include <optional>

#include "bridge/engine_records.h"

class QPainter;

namespace quvrel {

// A page of the album drawn small: a white page with rounded corners (lifted by a soft shadow
// when raised), each panel as paper with its picture placed by its bounds and clipped to its
// outline, the highlighted one tinted, every border drawn at the page's border width. A value: a
// new one that compares unequal repaints.
struct PageLayoutPreview {
  double pageWidth = 0;  // page units
  double pageHeight = 0;
  double borderWidth = 0;  // page units
  QList<QPolygonF> outlines;
  QList<QList<double>> bounds;  // left, top, width, height per panel; fewer than four numbers for none
  QList<QImage> pictures;       // per panel; null for none yet
  std::optional<int> highlighted;
  bool raised = false;

  // The preview of one sheet of the project with the pictures known so far.
  static PageLayoutPreview of(const PageInfo& sheet, const PageFormat& format, const QHash<quint64, QImage>& thumbnails);

  bool operator==(const PageLayoutPreview& other) const;
  void paint(QPainter& painter, QSizeF size) const;
};

}  // namespace quvrel
