#include "lettering/text/rich_text_layouter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "lettering/lettering_items.h"
#include "lettering/text/hyphenator.h"
#include "lettering/text/lettering_fonts.h"
#include "lettering/text/text_spans.h"

namespace quvrel::engine {

namespace {

// The text is laid out with its base font at about this pixel size and scaled to the item's:
// outlines of any size come out alike, without the hinting of small sizes, and glyph outlines
// are shared between items of different sizes.
constexpr double kLayoutPixels = 100.0;
constexpr int kKeptLayouts = 48;
constexpr std::size_t kKeptGlyphs = 40000;
// Passes that settle the lines of a round balloon (each line's width follows the height of the
// whole block, which the lines make).
constexpr int kRoundPasses = 4;
constexpr double kEpsilon = 1e-3;
// The text engine clamps positions left of its origin to it: the area is laid out this far
// inside, so that no line, however it overflows, starts left of or above the origin.
constexpr double kLayoutMargin = 100000.0;

struct GlyphKey {
  QString family;
  QString style;
  int pixels;
  int weight;
  quint32 glyph;
  unsigned fonts;  // lettering_fonts::generation(): a rebuilt hand-made font keeps its family
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const {
    return qHash(k.family) ^ (qHash(k.style) << 1) ^ (std::size_t(k.pixels) * 0x9E3779B1u) ^
           (std::size_t(k.weight) << 20) ^ (std::size_t(k.glyph) * 0x85EBCA77u) ^ (std::size_t(k.fonts) << 40);
  }
};

// Glyph outlines at their font's pixel size, shared by every layout.
QPainterPath glyphPath(const QRawFont& font, quint32 glyph) {
  static std::mutex mutex;
  static std::unordered_map<GlyphKey, QPainterPath, GlyphKeyHash> paths;
  GlyphKey key{font.familyName(), font.styleName(), int(std::lround(font.pixelSize())), font.weight(), glyph,
               lettering_fonts::generation()};
  {
    std::lock_guard lock(mutex);
    if (auto it = paths.find(key); it != paths.end()) return it->second;
  }
  QPainterPath path = font.pathForGlyph(glyph);
  std::lock_guard lock(mutex);
  if (paths.size() > kKeptGlyphs) paths.clear();
  paths.emplace(std::move(key), path);
  return path;
}

// The text as it is laid out (capitals, soft hyphens at the breaks hyphenation allows, line
// separators for line breaks, one letter per line when stacked), with the way back and forth to
// the item's own offsets.
struct DisplayText {
  QString text;
  std::vector<int> fromSource;  // source offset -> display position (size: source length + 1)
  std::vector<int> toSource;    // display position -> source offset (size: display length + 1)
};

bool wordLetter(QChar c) { return c.isLetter() || c.isMark() || c == QChar(0x2019) || c == QLatin1Char('\''); }

// `language` names the hyphenation dictionary; empty for none.
DisplayText displayOf(const QString& source, bool upper, const std::string& language, bool stacked) {
  DisplayText d;
  const int n = int(source.size());
  d.fromSource.assign(std::size_t(n) + 1, 0);
  d.text.reserve(n + n / 4);
  d.toSource.reserve(std::size_t(n) + std::size_t(n) / 4 + 1);
  // Where a soft hyphen goes before source offset i.
  std::vector<char> hyphenBefore(std::size_t(n) + 1, 0);
  if (!language.empty() && !stacked) {
    for (int i = 0; i < n;) {
      if (!source.at(i).isLetter()) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && wordLetter(source.at(j))) ++j;
      for (int b : Hyphenator::shared().breaks(source.mid(i, j - i), language)) hyphenBefore[std::size_t(i + b)] = 1;
      i = j;
    }
  }
  for (int i = 0; i < n;) {
    if (hyphenBefore[std::size_t(i)]) {
      d.toSource.push_back(i);
      d.text += QChar(QChar::SoftHyphen);
    }
    d.fromSource[std::size_t(i)] = int(d.text.size());
    const int units = source.at(i).isHighSurrogate() && i + 1 < n && source.at(i + 1).isLowSurrogate() ? 2 : 1;
    QString piece = source.mid(i, units);
    const QChar c = piece.at(0);
    if (c == QLatin1Char('\n') || c == QChar(QChar::ParagraphSeparator) || c == QLatin1Char('\r'))
      piece = QString(QChar(QChar::LineSeparator));
    else if (upper)
      piece = piece.toUpper();
    for (int k = 0; k < piece.size(); ++k) d.toSource.push_back(i);
    d.text += piece;
    if (units == 2) d.fromSource[std::size_t(i) + 1] = d.fromSource[std::size_t(i)];
    i += units;
    // Stacked letters: one grapheme a line (the marks composed with a letter stay with it).
    if (stacked && i < n && !source.at(i).isMark() && piece.at(0) != QChar(QChar::LineSeparator) &&
        source.at(i) != QLatin1Char('\n')) {
      d.toSource.push_back(i);
      d.text += QChar(QChar::LineSeparator);
    }
  }
  d.fromSource[std::size_t(n)] = int(d.text.size());
  d.toSource.push_back(n);
  return d;
}

QFont fontFor(const ResolvedStyle& style, double scale, double letterSpacing) {
  QFont font(lettering_fonts::resolvedFamily(style.font));
  font.setPixelSize(std::max(1, int(std::lround(double(style.size) * scale))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferAntialias));
  font.setKerning(true);
  if (std::abs(letterSpacing) > 1e-6) font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * font.pixelSize());
  return font;
}

Qt::Alignment alignmentOf(const std::string& align) {
  if (align == "left") return Qt::AlignLeft;
  if (align == "right") return Qt::AlignRight;
  if (align == "justify") return Qt::AlignJustify;
  return Qt::AlignHCenter;
}

// The width an ellipse of `box` leaves to the band [top, bottom].
double chordWidth(const QRectF& box, double top, double bottom) {
  const double half = box.height() / 2;
  if (half <= 0) return 0;
  const double cy = box.center().y();
  const double far = std::max(std::abs(top - cy), std::abs(bottom - cy));
  if (far >= half) return 0;
  return box.width() * std::sqrt(1 - (far / half) * (far / half));
}

enum class Bend { none, arc, wave };

// How text set along a curve moves a point of its straight layout (item units), and how much a
// glyph there turns.
struct Curve {
  Bend bend = Bend::none;
  QPointF centre;
  double radius = 0;     // arc
  double amplitude = 0;  // wave
  double wavelength = 1;

  QPointF map(QPointF p) const {
    const double x = p.x() - centre.x(), y = p.y() - centre.y();
    switch (bend) {
      case Bend::none: return p;
      case Bend::arc: {
        const double a = x / radius;
        return {centre.x() + (radius - y) * std::sin(a), centre.y() + radius - (radius - y) * std::cos(a)};
      }
      case Bend::wave: return {p.x(), p.y() + amplitude * std::sin(2 * M_PI * x / wavelength)};
    }
    return p;
  }
  double angle(QPointF p) const {
    const double x = p.x() - centre.x();
    if (bend == Bend::arc) return x / radius * 180 / M_PI;
    if (bend == Bend::wave)
      return std::atan(amplitude * 2 * M_PI / wavelength * std::cos(2 * M_PI * x / wavelength)) * 180 / M_PI;
    return 0;
  }
  // A glyph moved whole: its outline turns about its anchor as the curve turns there.
  QTransform glyphTransform(QPointF anchor) const {
    if (bend == Bend::none) return {};
    const QPointF to = map(anchor);
    QTransform t;
    t.translate(to.x(), to.y());
    t.rotate(angle(anchor));
    t.translate(-anchor.x(), -anchor.y());
    return t;
  }
};

class LaidText final : public TextGeometry {
 public:
  LaidText(DisplayText display, std::unique_ptr<QTextLayout> layout, QTransform toItem, Curve curve)
      : display_(std::move(display)), layout_(std::move(layout)), toItem_(toItem), curve_(curve) {}

  int caretOffset(int offset) const override {
    std::lock_guard lock(mutex_);
    return toSource(validDisplay(fromSource(offset)));
  }

  QLineF caret(int offset) const override {
    std::lock_guard lock(mutex_);
    const int d = validDisplay(fromSource(offset));
    const QTextLine line = lineOf(d);
    if (!line.isValid()) return {};
    const double x = line.cursorToX(d);
    return QLineF(map(QPointF(x, line.y())), map(QPointF(x, line.y() + line.height())));
  }

  std::vector<QPolygonF> selection(int start, int end) const override {
    std::lock_guard lock(mutex_);
    int a = validDisplay(fromSource(start)), b = validDisplay(fromSource(end));
    if (a > b) std::swap(a, b);
    std::vector<QPolygonF> out;
    if (a == b) return out;
    for (int i = 0; i < layout_->lineCount(); ++i) {
      const QTextLine line = layout_->lineAt(i);
      const int from = std::max(a, line.textStart()), to = std::min(b, line.textStart() + line.textLength());
      if (from >= to) continue;
      double x1 = line.cursorToX(from), x2 = line.cursorToX(to);
      if (x1 > x2) std::swap(x1, x2);
      if (x2 - x1 < kEpsilon) continue;
      const double top = line.y(), bottom = line.y() + line.height();
      out.push_back(QPolygonF({map(QPointF(x1, top)), map(QPointF(x2, top)), map(QPointF(x2, bottom)),
                               map(QPointF(x1, bottom))}));
    }
    return out;
  }

  int offsetAt(QPointF point) const override {
    std::lock_guard lock(mutex_);
    if (layout_->lineCount() == 0) return 0;
    // Straight text is hit where it is drawn; text on a curve where it would stand unbent.
    const QPointF p = toItem_.inverted().map(point);
    QTextLine line = layout_->lineAt(0);
    for (int i = 0; i < layout_->lineCount(); ++i) {
      const QTextLine l = layout_->lineAt(i);
      if (p.y() >= l.y()) line = l;
    }
    return toSource(validDisplay(line.xToCursor(p.x(), QTextLine::CursorBetweenCharacters)));
  }

 private:
  int fromSource(int offset) const {
    const int n = int(display_.fromSource.size()) - 1;
    return display_.fromSource[std::size_t(std::clamp(offset, 0, n))];
  }
  int toSource(int d) const {
    const int m = int(display_.toSource.size()) - 1;
    return display_.toSource[std::size_t(std::clamp(d, 0, m))];
  }
  int validDisplay(int d) const {
    d = std::clamp(d, 0, int(display_.text.size()));
    if (!layout_->isValidCursorPosition(d)) d = layout_->previousCursorPosition(d);
    return d;
  }
  QTextLine lineOf(int d) const {
    const int i = layout_->lineForTextPosition(d).lineNumber();
    return i >= 0 ? layout_->lineAt(i) : (layout_->lineCount() ? layout_->lineAt(layout_->lineCount() - 1) : QTextLine());
  }
  QPointF map(QPointF layoutPoint) const { return curve_.map(toItem_.map(layoutPoint)); }

  DisplayText display_;
  std::unique_ptr<QTextLayout> layout_;
  QTransform toItem_;
  Curve curve_;
  // The text engine caches as it answers: one query at a time.
  mutable std::mutex mutex_;
};

struct Setting {
  QString text;
  bool ownText = false;
};

}  // namespace

struct RichTextLayouter::Cached {
  ItemState key;
  std::string language;  // of the hyphenation: a change of the interface's lays the text out anew
  QString text;
  QRectF box;
  bool oval = false;
  unsigned fonts = 0;  // lettering_fonts::generation() when laid out
  TextLayout layout;
};

RichTextLayouter::RichTextLayouter() = default;
RichTextLayouter::~RichTextLayouter() = default;

namespace {

// What of an item its text layout depends on.
ItemState layoutKey(const ItemState& state) {
  ItemState key;
  const LetteringItem& i = state.item;
  LetteringItem& k = key.item;
  k.font = i.font;
  k.fontSize = i.fontSize;
  k.bold = i.bold;
  k.italic = i.italic;
  k.textColour = i.textColour;
  k.align = i.align;
  k.measure23 = i.measure23;
  k.measure24 = i.measure24;
  k.uppercase = i.uppercase;
  k.hyphenate = i.hyphenate;
  k.vertical = i.vertical;
  k.curve = i.curve;
  k.stretch = i.stretch;
  k.text = i.text;
  key.spans = state.spans;
  return key;
}

TextLayout layoutNow(const ItemState& state, const QString& source, const TextArea& area,
                     const std::string& language) {
  const LetteringItem& item = state.item;
  const bool ownText = source == QString::fromStdString(item.text);
  const TextSpans noSpans;
  const TextSpans& spans = ownText ? state.spans : noSpans;
  const double baseSize = std::isfinite(item.fontSize) && item.fontSize > 0 ? item.fontSize : 12;
  const double scale = kLayoutPixels / baseSize;  // layout units per item unit
  const double letterSpacing = std::isfinite(item.measure24) ? std::clamp(double(item.measure24), -0.5, 2.0) : 0;
  const double lineSpacing = std::isfinite(item.measure23) && item.measure23 > 0
                                 ? std::clamp(double(item.measure23), 0.5, 4.0)
                                 : 1.0;
  const bool stacked = item.vertical;
  Bend bend = Bend::none;
  if (!stacked && item.curve == "arc") bend = Bend::arc;
  if (!stacked && item.curve == "wave") bend = Bend::wave;

  DisplayText display = displayOf(source, item.uppercase, language, stacked);
  auto layout = std::make_unique<QTextLayout>(display.text, fontFor(itemStyle(item), scale, letterSpacing));
  layout->setCacheEnabled(true);
  QTextOption option;
  option.setUseDesignMetrics(true);
  option.setWrapMode(bend == Bend::none && !item.stretch ? QTextOption::WordWrap : QTextOption::ManualWrap);
  // Unwrapped lines (stretched or curved text) are aligned here, on the widest of them.
  const bool wrapped = bend == Bend::none && !item.stretch;
  option.setAlignment(stacked ? Qt::AlignHCenter : wrapped ? alignmentOf(item.align) : Qt::AlignLeft);
  layout->setTextOption(option);

  // Spans, and colour runs (each filled in its own colour).
  QList<QTextLayout::FormatRange> formats;
  for (const TextSpan& s : spans) {
    QTextLayout::FormatRange r;
    const int n = int(source.size());
    r.start = display.fromSource[std::size_t(std::clamp(s.start, 0, n))];
    r.length = display.fromSource[std::size_t(std::clamp(s.end, 0, n))] - r.start;
    if (r.length <= 0) continue;
    r.format.setFont(fontFor(styleOf(item, &s), scale, letterSpacing));
    formats.append(r);
  }
  layout->setFormats(formats);

  const QRectF box(kLayoutMargin, kLayoutMargin, area.box.width() * scale, area.box.height() * scale);
  const bool round = area.oval && wrapped;
  const double nominal = QFontMetricsF(fontFor(itemStyle(item), scale, letterSpacing)).height();
  bool fits = true;
  double blockHeight = nominal;
  for (int pass = 0; pass < (round ? kRoundPasses : 1); ++pass) {
    fits = true;
    double y = round ? box.center().y() - blockHeight / 2 : box.top();
    const double startY = y;
    double last = 0;
    layout->beginLayout();
    for (;;) {
      QTextLine line = layout->createLine();
      if (!line.isValid()) break;
      double width = wrapped ? box.width() : 1e7;
      double left = box.left();
      if (round) {
        width = chordWidth(box, y, y + nominal);
        left = box.center().x() - width / 2;
        if (width < nominal) {
          // Beyond the ellipse's rounding: the line is set as wide as a letter and cannot fit.
          width = nominal;
          left = box.center().x() - width / 2;
          fits = false;
        }
      }
      line.setLineWidth(std::max(1.0, width));
      line.setPosition(QPointF(left, y));
      if (wrapped && line.naturalTextWidth() > width + kEpsilon) fits = false;
      last = line.height();
      y += line.height() * lineSpacing;
    }
    layout->endLayout();
    const double height = y - startY - last * (lineSpacing - 1);
    if (std::abs(height - blockHeight) < kEpsilon * nominal && pass > 0) break;
    blockHeight = height;
  }
  // Layout units to item units; straight blocks are moved to the middle of the area here, round
  // ones were set there line by line.
  QTransform toItem;
  toItem.translate(area.box.left(), area.box.top());
  toItem.scale(1 / scale, 1 / scale);
  toItem.translate(-kLayoutMargin, -kLayoutMargin + (round ? 0 : (box.height() - blockHeight) / 2));
  if (!round && !wrapped) {
    // Unwrapped lines (stretched or curved text) are centred on their own widths.
    double widest = 0;
    for (int i = 0; i < layout->lineCount(); ++i) widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    for (int i = 0; i < layout->lineCount(); ++i) {
      QTextLine line = layout->lineAt(i);
      const double w = line.naturalTextWidth();
      const double offset = item.align == "left" ? 0 : item.align == "right" ? widest - w : (widest - w) / 2;
      line.setPosition(QPointF(box.center().x() - widest / 2 + offset, line.y()));
    }
  }
  if (blockHeight > box.height() + kEpsilon) fits = false;

  // The block's lines in item units.
  QRectF lines;
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QTextLine l = layout->lineAt(i);
    // A justified line fills its width; any other spans its text, trailing spaces left out.
    const bool full = item.align == "justify" && wrapped && i < layout->lineCount() - 1;
    const double x = full ? l.x() : l.cursorToX(l.textStart());
    const double w = full ? l.width() : l.naturalTextWidth();
    const QRectF r = toItem.mapRect(QRectF(x, l.y(), std::max(w, 0.0), l.height()));
    lines = lines.isNull() ? r : lines.united(r);
  }
  if (lines.isNull()) lines = QRectF(area.box.center(), QSizeF(0, 0));

  if (item.stretch && lines.width() > kEpsilon && lines.height() > kEpsilon && !source.trimmed().isEmpty()) {
    // Letters stretched to the area (to the box inside the ellipse of a round one).
    QRectF target = area.box;
    if (area.oval) target = QRectF(QPointF(0, 0), area.box.size() / std::sqrt(2.0)), target.moveCenter(area.box.center());
    QTransform fill;
    fill.translate(target.center().x(), target.center().y());
    fill.scale(target.width() / lines.width(), target.height() / lines.height());
    fill.translate(-lines.center().x(), -lines.center().y());
    toItem = toItem * fill;
    lines = target;
    fits = true;
  }

  Curve curve;
  curve.bend = bend;
  curve.centre = lines.center();
  curve.radius = std::max(lines.width() * 0.9, baseSize);
  curve.amplitude = 0.3 * baseSize;
  curve.wavelength = std::max(lines.width() / 1.5, baseSize);
  if (bend != Bend::none) {
    // The curve takes room above and below; the area must hold the bent block.
    const double rise = bend == Bend::arc ? curve.radius * (1 - std::cos(lines.width() / 2 / curve.radius))
                                          : curve.amplitude;
    const QRectF bent = lines.adjusted(0, -rise, 0, rise);
    fits = bent.width() <= area.box.width() + kEpsilon && bent.height() <= area.box.height() + kEpsilon;
  }
  if (!wrapped && bend == Bend::none && !item.stretch) fits = fits && lines.width() <= area.box.width() + kEpsilon;

  // Glyph outlines, one run per colour.
  TextLayout out;
  out.lines = lines;
  out.fits = fits;
  struct Piece {
    int start, length;
    std::uint32_t colour;
  };
  std::vector<Piece> pieces;
  {
    int at = 0;
    const int n = int(source.size());
    const auto colourAt = [&](int i) { return styleAtIndex(item, spans, i).colour; };
    while (at < n) {
      const std::uint32_t c = colourAt(at);
      int next = at + 1;
      while (next < n && colourAt(next) == c) ++next;
      pieces.push_back({display.fromSource[std::size_t(at)],
                        (next == n ? int(display.text.size()) : display.fromSource[std::size_t(next)]) -
                            display.fromSource[std::size_t(at)],
                        c});
      at = next;
    }
  }
  std::vector<QPainterPath> placed;
  for (const Piece& piece : pieces) {
    placed.clear();
    int elements = 0;
    for (const QGlyphRun& run : layout->glyphRuns(piece.start, piece.length)) {
      const QRawFont font = run.rawFont();
      const QList<quint32> indexes = run.glyphIndexes();
      const QList<QPointF> positions = run.positions();
      const QList<QPointF> advances =
          bend == Bend::none ? QList<QPointF>() : font.advancesForGlyphIndexes(indexes);
      for (qsizetype g = 0; g < indexes.size(); ++g) {
        const QPainterPath path = glyphPath(font, indexes[g]);
        if (path.isEmpty()) continue;
        QTransform t;
        t.translate(positions[g].x(), positions[g].y());
        t = t * toItem;
        if (bend != Bend::none) {
          const QPointF anchor = toItem.map(positions[g] + QPointF(advances.value(g).x() / 2, 0));
          t = t * curve.glyphTransform(anchor);
        }
        placed.push_back(t.map(path));
        elements += placed.back().elementCount();
      }
    }
    if (placed.empty()) continue;
    // One allocation for the run's outline: appending glyph by glyph copies it over and over.
    QPainterPath glyphs;
    glyphs.setFillRule(Qt::WindingFill);
    glyphs.reserve(elements + 1);
    for (const QPainterPath& p : placed) glyphs.addPath(p);
    out.runs.push_back({glyphs, piece.colour});
  }
  if (bend != Bend::none) {
    QRectF ink;
    for (const GlyphRun& r : out.runs) ink = ink.united(r.outline.boundingRect());
    if (!ink.isNull()) out.lines = QRectF(lines.left(), ink.top(), lines.width(), ink.height());
  }
  out.geometry = std::make_shared<LaidText>(std::move(display), std::move(layout), toItem, curve);
  return out;
}

}  // namespace

TextLayout RichTextLayouter::layout(const ItemState& state, const QString& text, const TextArea& area) const {
  ItemState key = layoutKey(state);
  const std::string language = state.item.hyphenate ? Hyphenator::interfaceLanguage() : std::string();
  const unsigned fonts = lettering_fonts::generation();
  {
    std::lock_guard lock(mutex_);
    for (auto it = recent_.rbegin(); it != recent_.rend(); ++it) {
      const Cached& c = **it;
      if (c.box == area.box && c.oval == area.oval && c.text == text && c.language == language && c.key == key &&
          c.fonts == fonts) {
        auto found = *it;
        recent_.erase(std::next(it).base());
        recent_.push_back(found);
        return found->layout;
      }
    }
  }
  auto made = std::make_shared<Cached>(
      Cached{std::move(key), language, text, area.box, area.oval, fonts, layoutNow(state, text, area, language)});
  std::lock_guard lock(mutex_);
  recent_.push_back(made);
  if (recent_.size() > std::size_t(kKeptLayouts)) recent_.erase(recent_.begin());
  return made->layout;
}

const TextLayouter& defaultTextLayouter() {
  static const RichTextLayouter layouter;
  return layouter;
}

}  // namespace quvrel::engine
