// PDF and CBZ documents read back by poppler (pdfinfo, pdfimages, pdftoppm) and unzip.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include "export_fixture.h"

namespace quvrel::engine::test {
namespace {

// Anything on the error stream fails the test even when the exit code is 0, because poppler can
// repair a damaged file and still answer. The extra options go before the path. A failed run
// doesn't stop the caller, which then works on whatever output there was.
QString pdfinfo(const std::string& path, const QStringList& extra = {}) {
  const ProgramRun r = runProgram(QStringLiteral("pdfinfo"), extra + QStringList{QString::fromStdString(path)});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << "poppler complains: " << r.err.toStdString();
  return r.out;
}

// A line of pdfinfo's answer ("Pages:", "Page    1 size:", "TrimBox:" …), after its label.
QString field(const QString& info, const QString& label) {
  // The first line that starts with the label wins, so the label must match pdfinfo's spacing
  // exactly, as in "Page    1 size:". A label that isn't found gives an empty string, which
  // millimetres() turns into an invalid size of -1 by -1, and the comparison then fails.
  for (const QString& line : info.split(u'\n'))
    if (line.startsWith(label)) return line.mid(label.size()).trimmed();
  return {};
}

// Width and height in millimetres of a "w x h pts" size or a "x0 y0 x1 y1" box.
QSizeF millimetres(const QString& text) {
  const QStringList n = text.split(QRegularExpression(QStringLiteral("[ x]+")), Qt::SkipEmptyParts);
  // Counting the parts isn't enough to tell a box from a size: pdfinfo may add a paper name, and
  // "595 x 842 pts (A4)" also splits into four. The "pts" decides. A point is 1/72 inch, so a box
  // from 34 to 374.16 is 340.16 points wide, or 120 mm.
  if (n.size() >= 4 && !text.contains(u"pts"))
    return {(n[2].toDouble() - n[0].toDouble()) * 25.4 / 72, (n[3].toDouble() - n[1].toDouble()) * 25.4 / 72};
  if (n.size() >= 2) return {n[0].toDouble() * 25.4 / 72, n[1].toDouble() * 25.4 / 72};
  return {};
}

// Renders one page to a picture. With -singlefile the output is exactly render.png, without a page
// number, so every call in the same folder overwrites the last one. The image is loaded before
// returning, which keeps earlier results valid.
QImage pdfPage(const std::string& path, int page, int dpi, const std::string& folder) {
  const QString prefix = QString::fromStdString(folder + "/render");
  const ProgramRun r = runProgram(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                   QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"),
                                   QStringLiteral("-png"), QString::fromStdString(path), prefix});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return QImage(prefix + QStringLiteral(".png"));
}

QByteArray fileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the whole life of a document: create, add the album's pages in order, finish. The path is
// only worth reading after engineFinishExport. A test that needs two documents at once passes its
// own name, or the second would replace the first.
std::string albumPdf(AlbumFixture& album, const ExportSettings& settings, const char* title, bool rightToLeft,
                     const char* name = "album.pdf") {
  const std::string path = album.path(name);
  auto document = engineNewExportDocument(path, settings, title, rightToLeft);
  for (const PageInfo& page : album.info.pages) engineExportAddPage(document, album.project, page.id);
  engineFinishExport(document);
  return path;
}

TEST(PdfExport, AlbumPagesWithBleedMarksTitleAndReadingDirection) {
  AlbumFixture album(true);
  ExportSettings settings = settingsFor("pdf", 150);
  settings.bleed = true;
  settings.marks = true;
  const std::string path = albumPdf(album, settings, "Renard & Lune — été", true);
  const QString info = pdfinfo(path, {QStringLiteral("-box")});
  EXPECT_EQ(field(info, QStringLiteral("Pages:")), u"2");
  EXPECT_EQ(field(info, QStringLiteral("Title:")), u"Renard & Lune — été");
  const QSizeF page = millimetres(field(info, QStringLiteral("Page size:")));
  EXPECT_NEAR(page.width(), 144, 0.2);  // 120 mm, 3 mm of bleed and 9 of marks on each side
  // The same 12 mm a side applies to the height: 160 + 2 * 12 = 184.
  EXPECT_NEAR(page.height(), 184, 0.2);
  const QSizeF trim = millimetres(field(info, QStringLiteral("TrimBox:")));
  EXPECT_NEAR(trim.width(), 120, 0.2);
  EXPECT_NEAR(trim.height(), 160, 0.2);
  const QSizeF bleed = millimetres(field(info, QStringLiteral("BleedBox:")));
  // The bleed box leaves the marks out: 120 + 2 * 3 = 126 and 160 + 2 * 3 = 166.
  EXPECT_NEAR(bleed.width(), 126, 0.2);
  EXPECT_NEAR(bleed.height(), 166, 0.2);
  // The reading direction is a viewer preference of the catalogue.
  EXPECT_TRUE(fileBytes(path).contains("/ViewerPreferences << /Direction /R2L >>"));
  // Left to right is the default of the format, so such a document is expected to carry no
  // direction entry at all.
  EXPECT_FALSE(fileBytes(albumPdf(album, settingsFor("pdf"), "x", false, "ltr.pdf")).contains("/Direction"));

  // Page 2 is the second page; the right-to-left page has its first panel on the right.
  const QImage second = pdfPage(path, 2, 150, album.folder);
  ASSERT_FALSE(second.isNull());
  // The trimmed page is 120 mm wide, so reading right to left moves a point at x to 120 - x, while
  // y is unchanged. Page 2 is expected to show green where page 1 has red.
  const double mirroredRed[2] = {120 - PagePoints::red[0], PagePoints::red[1]};
  EXPECT_TRUE(near(second.pixel(onPage(mirroredRed[0], mirroredRed[1], 150, 12)), kGreenRgb, 12))
      << describe(second.pixel(onPage(mirroredRed[0], mirroredRed[1], 150, 12)));
  // The point lies beyond the 3 mm of bleed and halfway into the 9 mm of marks, level with the top
  // trim edge. With the 12 mm margin added it is 4.5 mm from the picture's left side, about pixel
  // 27 at 150 dpi.
  const QPoint mark = onPage(-3 - 4.5, 0, 150, 12);
  // A thin line can fall on either pixel row or be shared by both, so the two grays are added. Two
  // white pixels give 510, one black and one white 255.
  EXPECT_LT(qGray(second.pixel(mark)) + qGray(second.pixel(mark.x(), mark.y() + 1)), 400) << "a crop mark";
}

TEST(PdfExport, PagesAreJpegAtTheQualityAndLosslessAtAHundred) {
  AlbumFixture album;
  struct Case {
    int quality;
    const char* colour;
    const char* encoding;  // as pdfimages names it
    const char* bits;
    int tolerance;
  };
  // Quality 100 switches from JPEG to lossless, and line art is lossless with one bit a pixel at
  // quality 90 too. The tolerance follows the loss: wide at 40, none where the pixels must survive
  // exactly.
  const Case cases[] = {{40, "color", "jpeg", "8", 24}, {95, "color", "jpeg", "8", 8},
                        {100, "color", "image", "8", 0}, {90, "gray", "jpeg", "8", 8},
                        {90, "lineart", "image", "1", 0}};
  // Filled by the case of quality 40 and read by that of 95, so 40 must come first in the table.
  std::int64_t size40 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quality) + " " + c.colour);
    ExportSettings settings = settingsFor("pdf", 150, c.colour);
    settings.quality = static_cast<std::uint8_t>(c.quality);
    const std::string path = album.path("q.pdf");
    engineExportPageFile(album.project, album.page().id, path, settings);
    const ProgramRun images = runProgram(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(path)});
    const QStringList rows = images.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << images.out.toStdString();  // two header lines, one picture
    // In the pdfimages list, counted from 0, column 3 is the width, 7 the bits per component and 8
    // the encoding.
    const QStringList cols = rows[2].split(u' ', Qt::SkipEmptyParts);
    // 120 mm at 150 dpi is 708.66 pixels, rounded to 709.
    EXPECT_EQ(cols[3], QString::number(std::lround(120 * 150 / 25.4)));  // width
    EXPECT_EQ(cols[8], QString::fromLatin1(c.encoding));
    EXPECT_EQ(cols[7], QString::fromLatin1(c.bits));
    const QImage page = pdfPage(path, 1, 150, album.folder);
    const QRgb red = page.pixel(onPage(PagePoints::red[0], PagePoints::red[1], 150));
    // Gray and line art can't show the red, so only colour pages are compared with it; the empty
    // spot must be white in all of them.
    if (std::string(c.colour) == "color") {
      EXPECT_TRUE(near(red, kRedRgb, c.tolerance)) << describe(red);
    }
    EXPECT_TRUE(near(page.pixel(onPage(PagePoints::empty[0], PagePoints::empty[1], 150)), kWhite, c.tolerance + 2));
    const std::int64_t size = fileBytes(path).size();
    if (c.quality == 40) size40 = size;
    if (c.quality == 95) {
      EXPECT_GT(size, size40);
    }
  }
}

TEST(PdfExport, PanelsAndSheetsAreSizedByTheirResolution) {
  AlbumFixture album;
  auto sheet = paintedSheet(600, 300);
  const std::string path = album.path("mixed.pdf");
  auto document = engineNewExportDocument(path, settingsFor("pdf", 150), "", false);
  engineExportAddPanel(document, album.project, album.panel(0).id);
  engineExportAddSheet(document, sheet);
  // A refused panel must leave the document usable: it is finished right after, and the page count
  // below stays at 2.
  EXPECT_EQ(errorOf([&] { engineExportAddPanel(document, album.project, album.panel(3).id); }), errors::kEmptyPanel);
  engineFinishExport(document);
  // Finishing closes the document for good, for another page as well as for a second finish.
  EXPECT_EQ(errorOf([&] { engineExportAddSheet(document, sheet); }), errors::kDocumentFinished);
  EXPECT_EQ(errorOf([&] { engineFinishExport(document); }), errors::kDocumentFinished);

  // Given a page range, pdfinfo prints a size line for each page instead of one "Page size:" line.
  const QString info = pdfinfo(path, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2")});
  EXPECT_EQ(field(info, QStringLiteral("Pages:")), u"2");
  const PanelInfo& panel = album.panel(0);
  const QSizeF first = millimetres(field(info, QStringLiteral("Page    1 size:")));
  // The panel's own pixels count as 150 to the inch here, so its size in millimetres comes
  // straight from its pixel size.
  EXPECT_NEAR(first.width(), panel.width * 25.4 / 150, 0.05);
  EXPECT_NEAR(first.height(), panel.height * 25.4 / 150, 0.05);
  // A free sheet's pixels are at 300 dpi: at 150 it is half as many, the same millimetres.
  const QSizeF second = millimetres(field(info, QStringLiteral("Page    2 size:")));
  // 600 pixels at 300 dpi are 50.8 mm and 300 are 25.4 mm, whatever resolution the export asks
  // for.
  EXPECT_NEAR(second.width(), 600 * 25.4 / 300, 0.05);
  EXPECT_NEAR(second.height(), 300 * 25.4 / 300, 0.05);
}

QStringList zipNames(const std::string& path) {
  // -Z1 lists bare names, one a line, in the order of the archive, so comparing the list checks
  // the order as well.
  const ProgramRun r = runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), QString::fromStdString(path)});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  return r.out.split(u'\n', Qt::SkipEmptyParts);
}

QByteArray zipEntry(const std::string& path, const QString& name) {
  // Entries may be pictures, so the raw bytes are returned and not the decoded text.
  return runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), QString::fromStdString(path), name}).outBytes;
}

TEST(CbzExport, PagesStoredInReadingOrderWithTheirInfo) {
  struct Case {
    int quality;
    const char* colour;
    const char* extension;
  };
  // The extension depends on both settings: JPEG below quality 100, but PNG for line art even at
  // 90.
  const Case cases[] = {{90, "color", "jpg"}, {100, "color", "png"}, {90, "lineart", "png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quality) + " " + c.colour);
    AlbumFixture album(true);
    ExportSettings settings = settingsFor("cbz", 150, c.colour);
    settings.quality = static_cast<std::uint8_t>(c.quality);
    const std::string path = album.path("album.cbz");
    auto document = engineNewExportDocument(path, settings, "Renard & <Lune>", true);
    for (const PageInfo& page : album.info.pages) engineExportAddPage(document, album.project, page.id);
    engineFinishExport(document);

    const QString ext = QString::fromLatin1(c.extension);
    // Numbers are padded to three digits so that readers sorting by name keep the page order; the
    // information file comes last.
    EXPECT_EQ(zipNames(path), (QStringList{QStringLiteral("001.") + ext, QStringLiteral("002.") + ext,
                                           QStringLiteral("ComicInfo.xml")}));
    const ProgramRun listing = runProgram(QStringLiteral("unzip"), {QStringLiteral("-v"), QString::fromStdString(path)});
    // All three entries, two pages and the information file, are kept without zip compression.
    EXPECT_EQ(listing.out.count(QStringLiteral(" Stored ")), 3) << listing.out.toStdString();
    const QByteArray info = zipEntry(path, QStringLiteral("ComicInfo.xml"));
    // The title holds &, < and >, each of which has to be escaped for the XML to stay well formed.
    EXPECT_TRUE(info.contains("<Title>Renard &amp; &lt;Lune&gt;</Title>"));
    EXPECT_TRUE(info.contains("<Manga>YesAndRightToLeft</Manga>"));
    EXPECT_TRUE(info.contains("<PageCount>2</PageCount>"));

    // Right to left: the first panel stands on the right; the pages follow in album order.
    const double red[2] = {120 - PagePoints::red[0], PagePoints::red[1]};
    // Both pages are sampled at the same mirrored spot, so the colour alone tells which album page
    // came first.
    const QRgb expected[] = {kRedRgb, kGreenRgb};
    for (int i = 0; i < 2; ++i) {
      // i = 0 asks for 001 and i = 1 for 002. An entry that is absent or broken gives a null
      // image, and the ASSERT stops before its pixels are read.
      const QImage page = QImage::fromData(zipEntry(path, QStringLiteral("00%1.").arg(i + 1) + ext));
      ASSERT_FALSE(page.isNull());
      EXPECT_EQ(page.width(), std::lround(120 * 150 / 25.4));
      if (std::string(c.colour) == "color") {
        EXPECT_TRUE(near(page.pixel(onPage(red[0], red[1], 150)), expected[i], 10));
      }
    }
  }
}

}  // namespace
}  // namespace quvrel::engine::test
