// Hand-made fonts: building a font of 94 drawn glyphs of 12 pen strokes each (the engine's union
// of round-nib strokes into outlines and its TrueType file) and setting a 40-character phrase in
// the drawing for the editor's preview; beside them, Qt stroking and uniting the same strokes with
// QPainterPath, and Qt drawing the phrase in a bundled font with QPainter::drawText.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>

#include "api/engine_functions.h"
#include "bench_support.h"
#include "core/parallel.h"
#include "lettering/handfont/hand_font_builder.h"
#include "lettering/text/lettering_fonts.h"


using namespace quvrel::engine;

namespace {

constexpr int kGlyphs = 94;
constexpr int kStrokes = 12;
constexpr int kPointsPerStroke = 24;
constexpr int kRuns = 5;
constexpr int kPhraseRuns = 50;
const float kNibs[] = {0.025f, 0.04f, 0.06f, 0.09f};

// A pen drawing of every printable ASCII character: strokes wandering over the glyph box like a
// hand's, each with one of the four nibs.
HandFontSpec drawing() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  HandFontSpec fontDrawing;
  fontDrawing.name = "Banc d'essai";
  fontDrawing.box = {0.1f, 0.38f, 0.76f, 0.96f};
  fontDrawing.measure4 = 0.035f;
  fontDrawing.measure5 = 0.26f;
  fontDrawing.measure6 = 0.006f;
  for (int g = 0; g < kGlyphs; ++g) {
    HandGlyph glyph{std::string(1, char(0x21 + g)), {}};
    for (int s = 0; s < kStrokes; ++s) {
      GlyphStroke stroke{kNibs[(g + s) % 4], {}};
      float x = 0.1f + 0.5f * unit(random), y = 0.15f + 0.7f * unit(random);
      float heading = 6.2832f * unit(random);
      for (int p = 0; p < kPointsPerStroke; ++p) {
        stroke.points.push_back(x);
        stroke.points.push_back(y);
        heading += (unit(random) - 0.5f) * 0.8f;
        x = std::clamp(x + 0.02f * std::cos(heading), 0.02f, 0.75f);
        y = std::clamp(y + 0.02f * std::sin(heading), 0.02f, 0.98f);
      }
      glyph.strokes.push_back(std::move(stroke));
    }
    fontDrawing.glyphs.push_back(std::move(glyph));
  }
  return fontDrawing;
}

// Qt's side of the build: every stroke stroked with a round pen, the strokes of a glyph united;
// the glyphs spread over as many threads as the engine's build uses.
std::size_t qtOutlines(const HandFontSpec& fontDrawing) {
  std::vector<std::size_t> counts(fontDrawing.glyphs.size());
  parallelFor(int(fontDrawing.glyphs.size()), [&](int i) {
    const HandGlyph& g = fontDrawing.glyphs[std::size_t(i)];
    QPainterPath glyph;
    for (const GlyphStroke& s : g.strokes) {
      QPainterPath spine(QPointF(s.points[0], s.points[1]));
      for (std::size_t i = 2; i + 1 < s.points.size(); i += 2) spine.lineTo(s.points[i], s.points[i + 1]);
      QPainterPathStroker stroker;
      stroker.setWidth(s.nib);
      stroker.setCapStyle(Qt::RoundCap);
      stroker.setJoinStyle(Qt::RoundJoin);
      glyph = glyph.united(stroker.createStroke(spine));
    }
    counts[std::size_t(i)] = std::size_t(glyph.elementCount());
  });
  std::size_t elements = 0;
  for (std::size_t n : counts) elements += n;
  return elements;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const HandFontSpec fontDrawing = drawing();
  std::size_t points = 0;
  for (const HandGlyph& g : fontDrawing.glyphs)
    for (const GlyphStroke& s : g.strokes) points += s.points.size() / 2;
  std::printf("hand-made font: %d glyphs, %d strokes each, %zu pen points, nibs 0.025/0.04/0.06/0.09 em\n", kGlyphs,
              kStrokes, points);

  std::vector<double> build, making, qt;
  qint64 fileSize = 0;
  std::size_t qtElements = 0;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer t;
    t.start();
    engineBuildHandFont(folder, "banc-1", fontDrawing);
    build.push_back(quvrel::bench::ms(t.nsecsElapsed()));
    fileSize = QFileInfo(dir.filePath(QStringLiteral("fonts/banc-1.ttf"))).size();
    t.restart();
    handfont::makeFontFile(fontDrawing, QStringLiteral("hand-banc-1-1"));
    making.push_back(quvrel::bench::ms(t.nsecsElapsed()));
    t.restart();
    qtElements = qtOutlines(fontDrawing);
    qt.push_back(quvrel::bench::ms(t.nsecsElapsed()));
  }
  std::printf("build (225: outlines, TrueType file written aside and renamed, font registered), %d threads: median "
              "%.1f ms, best %.1f ms of %d runs; file %.1f KB\n",
              std::min(parallelWidth(), kGlyphs), median(build), *std::min_element(build.begin(), build.end()), kRuns,
              fileSize / 1024.0);
  std::printf("  of which the outlines and the file's bytes: median %.1f ms\n", median(making));
  std::printf("Qt QPainterPathStroker + united, same strokes, same threads: median %.1f ms, best %.1f ms (%zu path elements)\n",
              median(qt), *std::min_element(qt.begin(), qt.end()), qtElements);

  // The phrase, as the editor's line preview asks for it: 520 x 76 at 46 px to the em.
  const std::string phrase = "Bonjour, le monde! Voici ma main: 0123?";
  std::string forty = phrase;
  forty.resize(40, '.');
  std::vector<double> sample, text;
  std::size_t bytes = 0;
  const QString bundled = lettering_fonts::bundledFamilies().value(0);
  QFont font(bundled);
  font.setPixelSize(46);
  for (int run = 0; run < kPhraseRuns; ++run) {
    QElapsedTimer t;
    t.start();
    bytes = engineHandFontSample(fontDrawing, forty, 46, 520, 76, int(0xFF101010u)).size();
    sample.push_back(quvrel::bench::ms(t.nsecsElapsed()));
    t.restart();
    QImage image(520, 76, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setFont(font);
      p.setPen(QColor(0x10, 0x10, 0x10));
      p.drawText(QRectF(0, 0, 520, 76), Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(forty));
    }
    // Straight RGBA, as the sample answers it.
    const QImage straight = image.convertToFormat(QImage::Format_RGBA8888);
    text.push_back(quvrel::bench::ms(t.nsecsElapsed()));
    bytes = std::max(bytes, std::size_t(straight.sizeInBytes()));
  }
  std::printf("phrase sample (230), %zu characters, 520 x 76 px at 46 px: median %.2f ms, first %.2f ms, worst %.2f ms "
              "(%zu bytes)\n",
              forty.size(), median(sample), sample.front(), *std::max_element(sample.begin(), sample.end()), bytes);
  std::printf("Qt QPainter::drawText, same phrase, %s at 46 px, same image: median %.2f ms, first %.2f ms, worst %.2f ms\n",
              qPrintable(bundled), median(text), text.front(), *std::max_element(text.begin(), text.end()));
  if (median(sample) > 40) std::printf("warning: the phrase sample takes over 40 ms at the median\n");
  return 0;
}
