// PSD read back by ImageMagick's identify and convert; SVG rendered by QSvgRenderer.
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "export_fixture.h"

namespace quvrel::engine::test {
namespace {

struct PsdLayer {
  int width = 0, height = 0;
  QString x, y, resolution, units, compose, name;
};

// identify lists the merged picture first, then each layer bottom to top.
std::vector<PsdLayer> identifyPsd(const std::string& path) {
  const ProgramRun r = runProgram(QStringLiteral("identify"),
                                  {QStringLiteral("-format"), QStringLiteral("%w|%h|%X|%Y|%x|%U|%[compose]|%l\\n"),
                                   QString::fromStdString(path)});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  std::vector<PsdLayer> out;
  // Layer names come as identify finds them: the Latin-1 name of each layer record.
  for (const QString& line : QString::fromLatin1(r.outBytes).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split(u'|');
    if (f.size() < 8) continue;
    out.push_back({f[0].toInt(), f[1].toInt(), f[2], f[3], f[4], f[5], f[6], f.mid(7).join(u'|')});
  }
  return out;
}

// One picture of the file (0 the merged one) as ImageMagick decodes it.
QImage convertedFrame(const std::string& path, int frame, const std::string& folder) {
  const QString png = QString::fromStdString(folder + "/frame.png");
  const ProgramRun r = runProgram(QStringLiteral("/usr/bin/convert"),
                                  {QString::fromStdString(path) + QStringLiteral("[%1]").arg(frame), png});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return QImage(png);
}

TEST(PsdExport, LayersWithTheirNamesOpacityVisibilityAndResolution) {
  auto sheet = paintedSheet(400, 300);
  DrawingSession& s = sheet->session();
  s.addLayer("Caché");
  paintRect(s, 0, 0, 400, 300, kGreen);
  s.addLayer("Esquisse");
  paintRect(s, 0, 0, 50, 50, kBlue);
  std::vector<LayerInfo> layers = s.layerList();
  LayerInfo hidden = layers[2];
  hidden.visible = false;
  s.applyLayerInfo(hidden);
  LayerInfo ink = layers[1];
  ink.opacity = 0.5f;
  ink.blend = "multiply";
  s.applyLayerInfo(ink);
  LayerInfo sketch = layers[3];
  sketch.sketch = true;  // sketches stay out of an exported picture
  s.applyLayerInfo(sketch);

  AlbumFixture album;
  for (const bool transparent : {true, false}) {
    SCOPED_TRACE(transparent ? "transparent" : "on paper");
    ExportSettings settings = settingsFor("psd", 72);  // a PSD keeps the sheet's own pixels
    settings.transparent = transparent;
    const std::string path = album.path("sheet.psd");
    engineExportSheetFile(sheet, path, settings);
    const std::vector<PsdLayer> found = identifyPsd(path);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].width, 400);
    EXPECT_EQ(found[0].height, 300);
    for (const PsdLayer& l : found) {
      EXPECT_EQ(l.resolution, u"300");
      EXPECT_EQ(l.units, u"PixelsPerInch");
    }
    EXPECT_EQ(found[1].name, u"Couleurs");
    EXPECT_EQ(found[2].name, u"Encrage");
    EXPECT_EQ(found[3].name, u"Caché");
    EXPECT_EQ(found[1].compose, u"Over");
    EXPECT_EQ(found[2].compose, u"Multiply");
    EXPECT_EQ(found[3].compose, u"None") << "a hidden layer";
    // Each layer keeps only the tiles it has paint on.
    EXPECT_EQ(found[1].width, 256);
    EXPECT_EQ(found[1].height, 192);
    EXPECT_EQ(found[1].x, u"+64");

    const QImage merged = convertedFrame(path, 0, album.folder);
    ASSERT_FALSE(merged.isNull());
    EXPECT_TRUE(near(merged.pixel(120, 100), kRedRgb, 1)) << describe(merged.pixel(120, 100));
    EXPECT_EQ(qAlpha(merged.pixel(5, 5)), transparent ? 0 : 255);
    if (!transparent) {
      EXPECT_TRUE(near(merged.pixel(5, 5), kWhite, 0));
    }
    // The ink at half strength, multiplied over the red.
    const QRgb mixed = merged.pixel(200, 150);
    EXPECT_NEAR(qRed(mixed), 208 * (255 + 16) / 2 / 255, 3) << describe(mixed);
    const QImage couleurs = convertedFrame(path, 1, album.folder);
    EXPECT_TRUE(near(couleurs.pixel(60, 30), kRedRgb, 0));
  }
}

TEST(PsdExport, PanelAtTheProjectsResolutionAndGrayDocuments) {
  AlbumFixture album;
  const PanelInfo& panel = album.panel(1);
  ExportSettings settings = settingsFor("psd", 600, "gray");
  const std::string path = album.path("panel.psd");
  engineExportPanelFile(album.project, panel.id, path, settings);
  const std::vector<PsdLayer> found = identifyPsd(path);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].width, static_cast<int>(panel.width));
  EXPECT_EQ(found[0].height, static_cast<int>(panel.height));
  EXPECT_EQ(found[0].resolution, u"150");
  const ProgramRun r = runProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%[colorspace]\\n"),
                                                               QString::fromStdString(path) + QStringLiteral("[0]")});
  EXPECT_EQ(r.out.trimmed(), u"Gray");

  EXPECT_EQ(errorOf([&] { engineExportPageFile(album.project, album.page().id, album.path("p.psd"), settings); }),
            errors::kPsdScope);
}

// The SVG as QSvgRenderer draws it at the export's own pixel size.
QImage renderSvg(const std::string& path, QSize* size = nullptr) {
  QSvgRenderer svg(QString::fromStdString(path));
  if (!svg.isValid()) return {};
  const QRect box = svg.viewBox();
  if (size) *size = box.size();
  QImage img(box.size(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter painter(&img);
  svg.render(&painter);
  return img;
}

TEST(SvgExport, VectorBordersOverEmbeddedPictures) {
  AlbumFixture album;
  ExportSettings settings = settingsFor("svg", 150);
  settings.bleed = true;
  settings.marks = true;
  const std::string path = album.path("page.svg");
  engineExportPageFile(album.project, album.page().id, path, settings);
  QSize size;
  const QImage img = renderSvg(path, &size);
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(size, QSize(std::lround(144 * 150 / 25.4), std::lround(184 * 150 / 25.4)));
  const auto at = [&](const double p[2]) { return img.pixel(onPage(p[0], p[1], 150, 12)); };
  EXPECT_TRUE(near(at(PagePoints::red), kRedRgb, 2)) << describe(at(PagePoints::red));
  EXPECT_TRUE(near(at(PagePoints::blue), kBlueRgb, 2));
  EXPECT_TRUE(near(at(PagePoints::ink), kInkRgb, 6));
  EXPECT_TRUE(near(at(PagePoints::empty), kWhite, 0));
  EXPECT_LT(qGray(at(PagePoints::border)), 80);

  // Borders and marks are lines of the file, in millimetres of the page; pictures are PNG.
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("width=\"143.933mm\""));
  EXPECT_EQ(text.count("<polygon"), 4);   // four panel borders
  EXPECT_EQ(text.count("<polyline"), 8);  // two marks at each corner
  EXPECT_EQ(text.count("data:image/png;base64,"), 3);  // the empty panel has no picture

  // A transparent panel in line art: no paper, and its picture sees through where it is white.
  settings = settingsFor("svg", 150, "lineart");
  settings.transparent = true;
  engineExportPanelFile(album.project, album.panel(0).id, path, settings);
  const QImage panel = renderSvg(path);
  EXPECT_EQ(qAlpha(panel.pixel(panel.width() / 2, panel.height() / 2)), 255);
  EXPECT_LT(qGray(panel.pixel(panel.width() / 2, panel.height() / 2)), 20);
}

}  // namespace
}  // namespace quvrel::engine::test
