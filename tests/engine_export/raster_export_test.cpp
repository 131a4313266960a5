// PNG, JPEG and TIFF exports read back by other readers than the engine's writers: Qt's image
// readers and libtiff.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QFileInfo>
#include <QImage>

#include <cmath>

#include "export_fixture.h"

namespace quvrel::engine::test {
namespace {

// Reads the pixel at a point given in page millimetres. The offset must equal the bleed and mark
// zone of the export, or another spot is read. The red point at 72 dpi, with no offset, is pixel
// (62, 76), as fractions are cut off.
QRgb at(const QImage& img, const double mmPoint[2], double dpi, double offsetMm = 0) {
  return img.pixel(onPage(mmPoint[0], mmPoint[1], dpi, offsetMm));
}

TEST(RasterExport, PagesAtEachResolutionReadBackByQt) {
  AlbumFixture album;
  struct Case {
    const char* format;
    int dpi;
    int tolerance;
  };
  // The panels are painted at 150 dpi, so a PNG at that resolution must match exactly. Other
  // resolutions are resampled and JPEG is lossy, hence their tolerances.
  const Case cases[] = {{"png", 72, 4}, {"png", 150, 0}, {"png", 300, 2},
                        {"jpeg", 72, 14}, {"jpeg", 150, 10}, {"jpeg", 300, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " at " + std::to_string(c.dpi));
    const std::string path = album.path(std::string("page.") + c.format);
    engineExportPageFile(album.project, album.page().id, path, settingsFor(c.format, c.dpi));
    const QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    // At 72 dpi, 120 × 160 mm comes to 340 × 454 pixels, rounded to the nearest.
    EXPECT_EQ(img.width(), std::lround(120 * c.dpi / 25.4));
    EXPECT_EQ(img.height(), std::lround(160 * c.dpi / 25.4));
    // Qt holds whole dots per metre, so 150 dpi reads back as 5906 × 0.0254 = 150.01.
    EXPECT_NEAR(img.dotsPerMeterX() * 0.0254, c.dpi, 0.05);
    EXPECT_NEAR(img.dotsPerMeterY() * 0.0254, c.dpi, 0.05);
    EXPECT_FALSE(img.hasAlphaChannel());
    EXPECT_TRUE(near(at(img, PagePoints::red, c.dpi), kRedRgb, c.tolerance)) << describe(at(img, PagePoints::red, c.dpi));
    EXPECT_TRUE(near(at(img, PagePoints::green, c.dpi), kGreenRgb, c.tolerance));
    EXPECT_TRUE(near(at(img, PagePoints::blue, c.dpi), kBlueRgb, c.tolerance));
    // The ink square is 20 pixels wide at 150 dpi but under 10 at 72, so its middle lies closer to
    // the red around it and is given more room.
    EXPECT_TRUE(near(at(img, PagePoints::ink, c.dpi), kInkRgb, c.tolerance + 4));
    EXPECT_TRUE(near(at(img, PagePoints::empty, c.dpi), kWhite, c.tolerance));
    EXPECT_TRUE(near(at(img, PagePoints::margin, c.dpi), kWhite, c.tolerance));
    // The frame's 0.8 mm is little more than two pixels at 72 dpi, so the line may be blended with
    // its surroundings and need only be dark.
    EXPECT_LT(qGray(at(img, PagePoints::border, c.dpi)), 110) << "the panel's border";
  }
}

TEST(RasterExport, GrayAndLineArtStayAsAsked) {
  AlbumFixture album;
  // The weights add up to 256, and the 128 rounds to nearest before the shift: 21872 >> 8 = 85.
  const int redGray = (208 * 77 + 32 * 150 + 32 * 29 + 128) >> 8;
  for (const char* format : {"png", "jpeg"}) {
    SCOPED_TRACE(format);
    const std::string path = album.path(std::string("gray.") + format);
    engineExportPageFile(album.project, album.page().id, path, settingsFor(format, 150, "gray"));
    const QImage img(QString::fromStdString(path));
    EXPECT_EQ(img.format(), QImage::Format_Grayscale8);
    EXPECT_NEAR(qGray(at(img, PagePoints::red, 150)), redGray, 6);
    EXPECT_NEAR(qGray(at(img, PagePoints::empty, 150)), 255, 3);
  }

  const std::string path = album.path("lineart.png");
  engineExportPageFile(album.project, album.page().id, path, settingsFor("png", 150, "lineart"));
  const QImage img(QString::fromStdString(path));
  EXPECT_EQ(img.depth(), 1);
  // With one bit per pixel there is only black and white, so these comparisons are exact.
  EXPECT_EQ(at(img, PagePoints::ink, 150), qRgb(0, 0, 0));
  EXPECT_EQ(at(img, PagePoints::empty, 150), qRgb(255, 255, 255));
  EXPECT_EQ(at(img, PagePoints::border, 150), qRgb(0, 0, 0));

  // JPEG has no line art of its own: it is written gray.
  engineExportPageFile(album.project, album.page().id, album.path("lineart.jpg"), settingsFor("jpeg", 150, "lineart"));
  EXPECT_EQ(QImage(QString::fromStdString(album.path("lineart.jpg"))).format(), QImage::Format_Grayscale8);
}

TEST(RasterExport, TransparencyOnlyWhereItIsAllowed) {
  AlbumFixture album;
  auto sheet = paintedSheet();
  struct Case {
    const char* name;
    std::function<void(const std::string&, const ExportSettings&)> run;
    const char* format;
    bool transparentAsked;
    bool alphaExpected;
  };
  const auto onSheet = [&](const std::string& p, const ExportSettings& s) { engineExportSheetFile(sheet, p, s); };
  // Hides the fixture's onPage function inside this test; at() still uses that one.
  const auto onPage = [&](const std::string& p, const ExportSettings& s) {
    engineExportPageFile(album.project, album.page().id, p, s);
  };
  const Case cases[] = {
      {"sheet png, transparent", onSheet, "png", true, true},
      {"sheet png, on paper", onSheet, "png", false, false},
      {"sheet tiff, transparent", onSheet, "tiff", true, true},
      {"sheet jpeg asked transparent: no alpha", onSheet, "jpeg", true, false},
      {"page png asked transparent: a page stays on paper", onPage, "png", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportSettings s = settingsFor(c.format, 300);
    s.transparent = c.transparentAsked;
    const std::string path = album.path(std::string("t.") + c.format);
    c.run(path, s);
    const QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.hasAlphaChannel(), c.alphaExpected);
    // The corner is bare in every case: the sheet's red starts at (100, 75) and the page has a 10
    // mm margin.
    const QRgb corner = img.pixel(0, 0);
    if (c.alphaExpected)
      EXPECT_EQ(qAlpha(corner), 0);
    else
      EXPECT_TRUE(near(corner, kWhite, 2)) << describe(corner);
  }
  // On the transparent sheet the paint keeps its colour.
  ExportSettings s = settingsFor("png", 300);
  s.transparent = true;
  // Written again because the last case of the table left a page on paper under the same name,
  // t.png.
  engineExportSheetFile(sheet, album.path("t.png"), s);
  const QImage img(QString::fromStdString(album.path("t.png")));
  // 300 dpi is the sheet's own resolution, so nothing is resampled and the match is exact.
  EXPECT_EQ(img.pixel(120, 100), qRgba(208, 32, 32, 255));
}

TEST(RasterExport, BleedAndCropMarksAroundThePage) {
  AlbumFixture album;
  struct Case {
    const char* name;
    bool bleed, marks;
    double offset;  // millimetres of bleed and mark zone on each side
  };
  // Marks take 12 mm a side with or without bleed: the 3 mm of bleed, then marks that end 7 mm
  // beyond it, and 2 mm to spare. The page then measures 144 × 184 mm, or 850 × 1087 pixels.
  const Case cases[] = {{"trim only", false, false, 0}, {"bleed", true, false, 3}, {"marks", false, true, 12},
                        {"bleed and marks", true, true, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportSettings s = settingsFor("png", 150);
    s.bleed = c.bleed;
    s.marks = c.marks;
    const std::string path = album.path("marks.png");
    engineExportPageFile(album.project, album.page().id, path, s);
    const QImage img(QString::fromStdString(path));
    EXPECT_EQ(img.width(), std::lround((120 + 2 * c.offset) * 150 / 25.4));
    EXPECT_EQ(img.height(), std::lround((160 + 2 * c.offset) * 150 / 25.4));
    EXPECT_TRUE(near(at(img, PagePoints::red, 150, c.offset), kRedRgb, 0));
    if (!c.marks) continue;
    // A mark stands 2 to 7 mm beyond the bleed, in line with each edge; nothing inside the bleed.
    const QPoint beside = onPage(-3 - 4.5, 0, 150, c.offset);
    // Aims at the middle of the mark: 3 mm of bleed, then 4.5 mm, halfway between 2 and 7.
    const QPoint above = onPage(0, -3 - 4.5, 150, c.offset);
    const QPoint bottomRight = onPage(120 + 3 + 4.5, 160, 150, c.offset);
    EXPECT_LT(qGray(img.pixel(beside.x(), beside.y())), 160);
    EXPECT_LT(qGray(img.pixel(above.x(), above.y())), 160);
    // The thin line may fall on either of two rows or be shared by them, so their grays are added:
    // two white pixels would give 510.
    EXPECT_LT(qGray(img.pixel(bottomRight.x(), bottomRight.y() - 1)) +
                  qGray(img.pixel(bottomRight.x(), bottomRight.y())), 400);
    // Halfway into the 3 mm of bleed beyond the top left corner, where a mark drawn too long would
    // show.
    const QPoint inBleed = onPage(-1.5, -1.5, 150, c.offset);
    EXPECT_EQ(img.pixel(inBleed), kWhite);
  }
}

TEST(RasterExport, JpegQualityIsHonoured) {
  AlbumFixture album;
  auto sheet = paintedSheet(800, 800);
  sheet->session().addLayer("Grain");
  // Noise is full of detail for the coder to drop, so the file's size follows the quality.
  paintNoise(sheet->session());
  std::int64_t previous = 0;
  for (int quality : {40, 70, 100}) {
    ExportSettings s = settingsFor("jpeg", 300);
    s.quality = static_cast<std::uint8_t>(quality);
    const std::string path = album.path("q.jpg");
    engineExportSheetFile(sheet, path, s);
    const std::int64_t size = QFileInfo(QString::fromStdString(path)).size();
    // Each quality must give a larger file than the one before; the first need only be larger than
    // zero.
    EXPECT_GT(size, previous) << "quality " << quality;
    previous = size;
  }
}

// libtiff's view of a file's tags.
struct TiffTags {
  // TIFFGetField writes through untyped pointers, so each field must have the exact type libtiff
  // stores for its tag: 32 bits for the sizes, 16 for the codes, float for the resolutions.
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 0, samples = 0, compression = 0, photometric = 0, unit = 0, extra = 0;
  float xres = 0, yres = 0;
};

TiffTags readTiffTags(const std::string& path) {
  TiffTags t;
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  // A file that cannot be opened gives all zeros, which then fail the callers' comparisons.
  if (!tif) return t;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
  // TIFF lets a file omit these two tags when their value is 1; the Defaulted call fills that in,
  // where the plain one would leave 0.
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
  TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
  TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &t.unit);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &t.xres);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &t.yres);
  std::uint16_t count = 0;
  std::uint16_t* kinds = nullptr;
  // libtiff hands out a pointer to its own array here, so the value is copied before TIFFClose.
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count == 1) t.extra = kinds[0];
  TIFFClose(tif);
  return t;
}

// The picture as libtiff decodes it, whatever its coding.
QImage readTiffPixels(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return {};
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  // Four bytes a pixel leave no padding between rows, so libtiff can fill the image as one block
  // of w × h words.
  QImage img(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGBA8888);
  // The orientation is asked for because libtiff's plain RGBA call puts the first row at the
  // bottom.
  const bool ok = TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<std::uint32_t*>(img.bits()),
                                            ORIENTATION_TOPLEFT, 0);
  TIFFClose(tif);
  return ok ? img : QImage();
}

TEST(TiffExport, ColourGrayAndLineArtWithTheirTags) {
  AlbumFixture album;
  struct Case {
    const char* colour;
    int dpi;
    std::uint16_t bits, samples, compression, photometric;
  };
  // The fax coding of line art stores white as 0, hence the other photometric value; the decoded
  // picture is the right way round all the same, so the ink and paper checks below hold for every
  // case.
  const Case cases[] = {{"color", 150, 8, 3, COMPRESSION_LZW, PHOTOMETRIC_RGB},
                        {"gray", 150, 8, 1, COMPRESSION_LZW, PHOTOMETRIC_MINISBLACK},
                        {"lineart", 300, 1, 1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE},
                        {"lineart", 600, 1, 1, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colour) + " at " + std::to_string(c.dpi));
    const std::string path = album.path("page.tif");
    engineExportPageFile(album.project, album.page().id, path, settingsFor("tiff", c.dpi, c.colour));
    const TiffTags t = readTiffTags(path);
    EXPECT_EQ(t.width, std::lround(120 * c.dpi / 25.4));
    EXPECT_EQ(t.height, std::lround(160 * c.dpi / 25.4));
    EXPECT_EQ(t.bits, c.bits);
    EXPECT_EQ(t.samples, c.samples);
    EXPECT_EQ(t.compression, c.compression);
    EXPECT_EQ(t.photometric, c.photometric);
    EXPECT_EQ(t.unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(t.xres, static_cast<float>(c.dpi));
    EXPECT_FLOAT_EQ(t.yres, static_cast<float>(c.dpi));
    const QImage img = readTiffPixels(path);
    ASSERT_FALSE(img.isNull());
    EXPECT_LT(qGray(at(img, PagePoints::ink, c.dpi)), 40);
    EXPECT_GT(qGray(at(img, PagePoints::empty, c.dpi)), 250);
    // Exact colour can be asked here because the one colour case is at the panels' own 150 dpi.
    if (std::string(c.colour) == "color") {
      EXPECT_TRUE(near(at(img, PagePoints::red, c.dpi), kRedRgb, 0)) << describe(at(img, PagePoints::red, c.dpi));
    }
  }
}

TEST(TiffExport, TransparentPanelsKeepTheirAlpha) {
  AlbumFixture album;
  auto sheet = paintedSheet();
  for (const char* colour : {"color", "gray"}) {
    SCOPED_TRACE(colour);
    ExportSettings s = settingsFor("tiff", 300, colour);
    s.transparent = true;
    const std::string path = album.path("alpha.tif");
    engineExportSheetFile(sheet, path, s);
    const TiffTags t = readTiffTags(path);
    // Three colours and alpha, or one gray and alpha.
    EXPECT_EQ(t.samples, std::string(colour) == "color" ? 4 : 2);
    // Tells readers that the colours are not multiplied by the alpha, unlike the premultiplied
    // words that the layers are painted with.
    EXPECT_EQ(t.extra, EXTRASAMPLE_UNASSALPHA);
    const QImage img = readTiffPixels(path);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(120, 100)), 255);
  }
}

}  // namespace
}  // namespace quvrel::engine::test
