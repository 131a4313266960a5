/*
 * Turns the engine's flat lists of floats, path ends and colours into painter paths with brushes,
 * then paints them. recordVectorPicture walks the ends, and for each path a Reader decodes the
 * commands and then picks the brush. Checks come before the reads they protect, and the first
 * fault found is kept and journalled once per recording. Parts are painted in list order, so later
 * ones cover earlier ones.
 */
#include "lettering/recorded_picture.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

#include "core/journal.h"

namespace quvrel {

namespace {

// Floats that follow each command.
int floatsAfter(int command) {
  switch (command) {
    case 0:
    case 1: return 2;
    case 2: return 4;
    case 3: return 6;
    default: return 0;
  }
}

// The command at a float: its number truncated, where it is one of the four; any other value
// (one that is no number too) closes the sub-path.
int commandOf(float value) {
  // The range is tested before the cast, because converting a NaN or a float too large for an int
  // is undefined. Truncation goes towards zero: -0.5 is command 0 and 3.9 is command 3.
  if (!std::isfinite(value) || value <= -1.0f || value >= 4.0f) return 4;
  return int(value);
}

// Holds the picture by reference, so the picture must outlive it; recordVectorPicture keeps it as
// a local for that reason.
struct Reader {
  const VectorPicture& picture;
  QString fault;

  void note(const QString& what) {
    // Later faults are often consequences of the first, so only the first is kept.
    if (fault.isEmpty()) fault = what;
  }

  // The path of the commands in [start, end): complete commands only.
  QPainterPath path(qsizetype start, qsizetype end, qsizetype index) {
    const QList<float>& c = picture.commands;
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    qsizetype i = start;
    while (i < end) {
      const int command = commandOf(c[i]);
      const int n = floatsAfter(command);
      // The last float of the command is at i + n and must lie before end. With end at 3, a move
      // at 0 uses floats 1 and 2 and fits; with end at 2 it is cut short. A close has no floats
      // and passes.
      if (i + n >= end) {
        note(QStringLiteral("path %1 ends inside a command").arg(index));
        break;
      }
      bool numbers = true;
      for (int k = 1; k <= n; ++k) numbers = numbers && std::isfinite(c[i + k]);
      if (!numbers) {
        note(QStringLiteral("path %1 has a coordinate that is no number").arg(index));
        break;
      }
      switch (command) {
        case 0: out.moveTo(c[i + 1], c[i + 2]); break;
        case 1: out.lineTo(c[i + 1], c[i + 2]); break;
        case 2: out.quadTo(c[i + 1], c[i + 2], c[i + 3], c[i + 4]); break;
        case 3: out.cubicTo(c[i + 1], c[i + 2], c[i + 3], c[i + 4], c[i + 5], c[i + 6]); break;
        default: out.closeSubpath(); break;
      }
      i += 1 + n;
    }
    return out;
  }

  QBrush brush(qsizetype index) {
    const QColor colour = QColor::fromRgba(picture.fillColours[index]);
    // The caller has already checked the index against the fill colours, but not against this list
    // or the ranges. A missing second colour is noted and read as 0, which means a flat fill.
    const quint32 second = index < picture.secondColours.size() ? picture.secondColours[index] : 0;
    if (index >= picture.secondColours.size()) note(QStringLiteral("path %1 has no second colour").arg(index));
    if (second == 0) return QBrush(colour);
    // Ranges are stored in pairs, so path 3 uses floats 6 and 7. Without a usable pair the path is
    // still drawn, in its first colour.
    if (2 * index + 1 >= picture.gradientRanges.size()) {
      note(QStringLiteral("path %1 has no gradient range").arg(index));
      return QBrush(colour);
    }
    const float top = picture.gradientRanges[2 * index], bottom = picture.gradientRanges[2 * index + 1];
    if (!std::isfinite(top) || !std::isfinite(bottom)) {
      note(QStringLiteral("path %1 has a gradient range that is no number").arg(index));
      return QBrush(colour);
    }
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, QColor::fromRgba(second));
    return QBrush(gradient);
  }
};

}  // namespace

void RecordedPicture::paint(QPainter& painter) const {
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const Part& part : parts) painter.fillPath(part.path, part.brush);
  painter.restore();
}

RecordedPicture recordVectorPicture(const VectorPicture& picture) {
  RecordedPicture out;
  Reader reader{picture, {}};
  const qsizetype size = picture.commands.size();
  qsizetype start = 0;
  for (qsizetype k = 0; k < picture.ends.size(); ++k) {
    // An end is also the start of the next path: ends of 9 and 20 give the floats 0 to 8 and 9 to
    // 19. Two equal ends give an empty path.
    qsizetype end = qsizetype(picture.ends[k]);
    if (end < start) {
      reader.note(QStringLiteral("path %1 ends at %2, before it starts at %3").arg(k).arg(end).arg(start));
      break;
    }
    const bool cut = end > size;
    if (cut) {
      reader.note(QStringLiteral("path %1 ends at %2, past the %3 commands").arg(k).arg(end).arg(size));
      end = size;
    }
    if (k >= picture.fillColours.size()) {
      reader.note(QStringLiteral("path %1 has no colour").arg(k));
      break;
    }
    QPainterPath path = reader.path(start, end, k);
    // Empty paths are dropped, so a position in parts can differ from the path number k used in
    // the fault texts and colour lists.
    if (!path.isEmpty()) {
      out.bounds = out.bounds.united(path.boundingRect());
      out.parts.push_back({std::move(path), reader.brush(k)});
    }
    if (cut) break;
    // The next start comes from the ends list, not from where decoding stopped, so a path broken
    // off at a bad coordinate does not shift the ones after it.
    start = end;
  }
  out.fault = reader.fault;
  if (!out.fault.isEmpty())
    Journal::instance().warn(QStringLiteral("lettering.picture"),
                             QStringLiteral("a lettering picture is not whole (%1): drawn up to it").arg(out.fault));
  return out;
}

// Reads the lists again at each call; for repeated painting, keep a RecordedPicture.
void drawVectorPicture(QPainter& painter, const VectorPicture& picture) { recordVectorPicture(picture).paint(painter); }

}  // namespace quvrel
