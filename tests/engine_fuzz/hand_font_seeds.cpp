// Writes the seed inputs of the hand-made fonts' fuzz target with the engine's own writers: a
// stored drawing and a built font file. hand_font_seeds <folder>.
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cmath>

#include "lettering/handfont/hand_font_builder.h"
#include "lettering/handfont/hand_font_store.h"

using namespace quvrel::engine;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  HandFontSpec fontDrawing{"Graine", {0.1f, 0.38f, 0.76f, 0.96f}, {}, 0.035f, 0.26f, 0.006f};
  GlyphStroke ring{0.06f, {}};
  // Thirteen points at steps of 30 degrees on a circle of radius 0.2 around (0.4, 0.55), stored
  // flat as x, y pairs. At i = 12 the turn is complete and the last point falls on the first, so
  // the ring closes.
  for (int i = 0; i <= 12; ++i) {
    ring.points.push_back(float(0.4 + 0.2 * std::cos(i * M_PI / 6)));
    ring.points.push_back(float(0.55 + 0.2 * std::sin(i * M_PI / 6)));
  }
  // The glyphs range from several strokes down to a stroke of a single point, the dot of the i,
  // and a b with no strokes at all.
  fontDrawing.glyphs = {{"A", {{0.04f, {0.1f, 0.76f, 0.3f, 0.1f, 0.5f, 0.76f}}, {0.025f, {0.2f, 0.5f, 0.4f, 0.5f}}}},
                 {"o", {ring}},
                 {"i", {{0.04f, {0.3f, 0.4f, 0.3f, 0.76f}}, {0.09f, {0.3f, 0.25f}}}},
                 {"b", {}}};
  const std::string folder = out.toStdString() + "/store";
  handfont::saveDrawing(folder, "seed-1", fontDrawing);
  // QFile::copy does not overwrite, so a drawing.json from an earlier run has to go first.
  QFile::remove(out + QStringLiteral("/drawing.json"));
  QFile::copy(QString::fromStdString(folder + "/handfonts/seed-1.json"), out + QStringLiteral("/drawing.json"));
  QFile font(out + QStringLiteral("/font.ttf"));
  if (!font.open(QIODevice::WriteOnly)) return 1;
  font.write(handfont::makeFontFile(fontDrawing, QStringLiteral("hand-seed-1-1")).file);
  QDir(QString::fromStdString(folder)).removeRecursively();
  return 0;
}
