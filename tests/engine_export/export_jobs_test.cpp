// What every export shares: the copy of the layers it works from, previews, strips, resampling
// and the refusals of settings it cannot write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <atomic>
#include <thread>

#include "export/export_jobs.h"
#include "export_fixture.h"

namespace quvrel::engine::test {
namespace {

// The source is taken before the green goes on and written out after it, so the file shows the old
// picture only if later strokes cannot reach the source.
TEST(ExportSnapshot, AnExportShowsTheSheetAsItWasWhenItStarted) {
  auto sheet = paintedSheet();
  const ExportSource source = ExportSource::ofSheet(sheet->session());
  // Drawn on afterwards, over every tile the export shares with the sheet.
  paintRect(sheet->session(), 0, 0, 400, 300, kGreen);
  ExportOptions options;
  options.transparent = true;
  const std::string path = quvrel::test::freshDir().toStdString() + "/before.png";
  exportToFile(source, path, options);
  const QImage img(QString::fromStdString(path));
  // The red square spans x 100 to 299 and y 75 to 224, so (5, 5) was bare when the source was
  // taken, and (120, 100) was red and clear of the ink.
  EXPECT_EQ(qAlpha(img.pixel(5, 5)), 0);
  EXPECT_EQ(img.pixel(120, 100), qRgba(208, 32, 32, 255));
  // Proves that the green did reach the sheet; had the painting done nothing, the checks above
  // would pass as well.
  EXPECT_EQ(sheet->session().compositePixel(5, 5), kGreen);
}

TEST(ExportSnapshot, TheSheetIsFreeWhileTheExportWrites) {
  // A large sheet of noise compresses slowly, which leaves this thread time to take the lock and
  // paint while the file is being written.
  auto sheet = paintedSheet(1800, 1800);
  paintNoise(sheet->session());
  const std::string folder = quvrel::test::freshDir().toStdString();
  const std::string path = folder + "/sheet.png";
  std::atomic<bool> done{false};
  std::string error;
  // errorOf turns an exception into text, since one leaving the thread function would end the
  // whole test program. done is atomic because the loop below polls it; error is read only after
  // join().
  std::thread exporting([&] {
    error = errorOf([&] { engineExportSheetFile(sheet, path, settingsFor("png", 300)); });
    done = true;
  });
  // The hidden file appears once the export has its copy of the layers and writes.
  while (hiddenFiles(folder).empty() && !done) std::this_thread::yield();
  bool drewDuringExport = false;
  {
    const auto guard = sheet->lock();
    paintRect(sheet->session(), 0, 0, 1800, 1800, kGreen);
    // Read after the painting: an export that kept the lock to its end would let this thread in
    // only once it had finished, with done most likely set by now.
    drewDuringExport = !done;
  }
  exporting.join();
  EXPECT_EQ(error, "(no error)");
  EXPECT_TRUE(drewDuringExport) << "the export held the sheet's lock while it wrote";
  const QImage img(QString::fromStdString(path));
  // Noise pixels have equal red and green, so none of them can be taken for the later green.
  EXPECT_NE(img.pixel(5, 5), qRgb(32, 192, 32));
}

// A preview's width and height are those of the full export, while its bytes hold a picture shrunk
// to fit the size asked, here 720.
TEST(ExportPreview, SmallPicturesWithTheExportsFullSize) {
  AlbumFixture album;
  auto sheet = paintedSheet(400, 300);
  struct Case {
    const char* name;
    std::function<RenderedImage(const ExportSettings&)> run;
    ExportSettings settings;
    std::uint32_t width, height;
  };
  ExportSettings page = settingsFor("pdf", 300);
  // Bleed adds 3 mm on each side: 126 × 166 mm, or 1488 × 1961 pixels at 300 dpi.
  page.bleed = true;
  ExportSettings lineart = settingsFor("png", 150, "lineart");
  ExportSettings transparent = settingsFor("png", 600);
  transparent.transparent = true;
  const Case cases[] = {
      {"page with bleed", [&](const ExportSettings& s) { return engineExportPreviewPage(album.project, album.page().id, s, 720); },
       page, static_cast<std::uint32_t>(std::lround(126 * 300 / 25.4)), static_cast<std::uint32_t>(std::lround(166 * 300 / 25.4))},
      {"line-art panel", [&](const ExportSettings& s) { return engineExportPreviewPanel(album.project, album.panel(0).id, s, 720); },
       lineart, album.panel(0).width, album.panel(0).height},
      {"empty panel shows as it is", [&](const ExportSettings& s) { return engineExportPreviewPanel(album.project, album.panel(3).id, s, 720); },
       settingsFor("png", 150), album.panel(3).width, album.panel(3).height},
      {"transparent sheet at 600 dpi", [&](const ExportSettings& s) { return engineExportPreviewSheet(sheet, s, 720); },
       transparent, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderedImage preview = c.run(c.settings);
    EXPECT_EQ(preview.width, c.width);
    EXPECT_EQ(preview.height, c.height);
    const QImage img = QImage::fromData(preview.bytes.data(), static_cast<int>(preview.bytes.size()));
    ASSERT_FALSE(img.isNull());
    // Shrinks the longer side to 720 but never enlarges: the sheet's 800 × 600 gives k = 0.9 and a
    // picture of 720 × 540.
    const double k = std::min(1.0, 720.0 / std::max(c.width, c.height));
    EXPECT_EQ(img.width(), std::max(1L, std::lround(c.width * k)));
    EXPECT_EQ(img.height(), std::max(1L, std::lround(c.height * k)));
    EXPECT_EQ(img.hasAlphaChannel(), c.settings.transparent);
    if (c.settings.colour == "lineart") {
      EXPECT_EQ(img.depth(), 1);
    }
  }
  EXPECT_EQ(errorOf([&] { engineExportPreviewSheet(sheet, settingsFor("png"), 0); }), errors::kInvalidPreviewSize);
}

TEST(ExportStrips, TallPicturesCutIntoNumberedFiles) {
  auto sheet = paintedSheet(400, 1500);
  const std::string folder = quvrel::test::freshDir().toStdString();
  struct Case {
    const char* format;
    int height;
    std::vector<std::string> names;
    std::vector<int> heights;
  };
  // Of 1500 rows, strips of 600 leave 300 for the last, and a single strip keeps the plain name.
  // Names follow the path given, whatever the format, so JPEG and TIFF data land in files ending
  // in .png here.
  const Case cases[] = {{"png", 600, {"Planche-01.png", "Planche-02.png", "Planche-03.png"}, {600, 600, 300}},
                        {"jpeg", 500, {"Planche-01.png", "Planche-02.png", "Planche-03.png"}, {500, 500, 500}},
                        {"tiff", 1500, {"Planche.png"}, {1500}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::vector<std::string> paths =
        engineExportSheetImages(sheet, folder + "/Planche.png", settingsFor(c.format, 300), c.height);
    ASSERT_EQ(paths.size(), c.names.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(paths[i], folder + "/" + c.names[i]);
      const QImage strip(QString::fromStdString(paths[i]));
      EXPECT_EQ(strip.width(), 400);
      EXPECT_EQ(strip.height(), c.heights[i]);
    }
  }
  // The strips of a page, with the rows of the whole picture in order.
  AlbumFixture album;
  const std::vector<std::string> paths =
      engineExportPageImages(album.project, album.page().id, album.path("page.png"), settingsFor("png", 150), 600);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(QImage(QString::fromStdString(paths[1])).height(), std::lround(160 * 150 / 25.4) - 600);
  const QPoint blue = onPage(PagePoints::blue[0], 120, 150);  // low in the blue panel, in the second strip
  // The page has 945 rows, 345 of them in this strip; the point is on row 708 of the page, so on
  // row 108 here.
  EXPECT_TRUE(near(QImage(QString::fromStdString(paths[1])).pixel(blue.x(), blue.y() - 600), kBlueRgb, 0));

  EXPECT_EQ(errorOf([&] { engineExportSheetImages(sheet, folder + "/x.pdf", settingsFor("pdf"), 600); }), errors::kStripFormat);
  EXPECT_EQ(errorOf([&] { engineExportSheetImages(sheet, folder + "/x.png", settingsFor("png"), 0); }),
            errors::kInvalidStripHeight);
  // The dot in the folder's name is not taken for an extension. Numbers have at least two digits
  // and grow to three for the hundredth strip.
  EXPECT_EQ(stripPaths("/a/b.c/Planche", 2), (std::vector<std::string>{"/a/b.c/Planche-01", "/a/b.c/Planche-02"}));
  EXPECT_EQ(stripPaths("/a/P.png", 100).back(), "/a/P-100.png");
}

TEST(ExportResampling, ShrinkingAveragesAndEnlargingBlends) {
  // One-pixel columns, dark and clear in turn.
  auto sheet = std::make_shared<DrawingSessionObject>(std::make_unique<DrawingSession>(200, 100, "Couleurs"));
  // Odd columns stay bare and come out as white paper.
  for (int x = 0; x < 200; x += 2) paintRect(sheet->session(), x, 0, x + 1, 100, 0xFF000000u);
  const std::string folder = quvrel::test::freshDir().toStdString();
  ExportSettings s = settingsFor("png", 150, "gray");
  engineExportSheetFile(sheet, folder + "/half.png", s);
  const QImage half(QString::fromStdString(folder + "/half.png"));
  ASSERT_EQ(half.size(), QSize(100, 50));
  // At half size each output pixel covers one black and one white column: (0 + 255) / 2 = 127.5.
  // Picking a single source pixel would give 0 or 255.
  for (int x = 0; x < 100; x += 7) EXPECT_NEAR(qGray(half.pixel(x, 25)), 128, 1) << x;

  s.dpi = 600;
  engineExportSheetFile(sheet, folder + "/double.png", s);
  const QImage twice(QString::fromStdString(folder + "/double.png"));
  ASSERT_EQ(twice.size(), QSize(400, 200));
  // Between a dark and a clear source pixel the enlarged one is in between.
  int between = 0;
  // Each pixel adds 0 or 1, over the 392 left once four are skipped at either end. Plain
  // repetition of source pixels would count none.
  for (int x = 4; x < 396; ++x) between += qGray(twice.pixel(x, 100)) > 30 && qGray(twice.pixel(x, 100)) < 225;
  EXPECT_GT(between, 300);
}

TEST(ExportSettingsRefused, EachWithItsMessage) {
  AlbumFixture album;
  auto sheet = paintedSheet();
  // At 4800 dpi, 16 times the sheet's own 300, this would be 256,000 pixels wide.
  auto wide = std::make_shared<DrawingSessionObject>(std::make_unique<DrawingSession>(16000, 64, "Couleurs"));
  paintRect(wide->session(), 0, 0, 10, 10, kRed);
  ExportSettings gif = settingsFor("gif");
  ExportSettings noDpi = settingsFor("png", 0);
  ExportSettings sepia = settingsFor("png", 150, "sepia");
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string expected;
  };
  const std::string out = album.path("x");
  const Case cases[] = {
      {"unknown format", [&] { engineExportSheetFile(sheet, out, gif); }, std::string(errors::kUnknownExportFormat) + ": gif"},
      {"no resolution", [&] { engineExportSheetFile(sheet, out, noDpi); }, errors::kInvalidExportDpi},
      {"unknown colour", [&] { engineExportSheetFile(sheet, out, sepia); }, std::string(errors::kUnknownColourMode) + ": sepia"},
      {"too large", [&] { engineExportSheetFile(wide, out, settingsFor("png", 4800)); }, errors::kExportTooLarge},
      {"png is no document", [&] { engineNewExportDocument(out, settingsFor("png"), "", false); }, errors::kNotADocument},
      {"empty panel", [&] { engineExportPanelFile(album.project, album.panel(3).id, out, settingsFor("png")); },
       errors::kEmptyPanel},
      {"no such page", [&] { engineExportPageFile(album.project, 999999, out, settingsFor("png")); }, errors::kNoSuchPage},
      {"no such panel", [&] { engineExportPanelFile(album.project, 999999, out, settingsFor("png")); }, errors::kNoSuchPanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // errorOf answers "(no error)" when nothing is thrown, so a setting that is accepted fails
    // here too.
    EXPECT_EQ(errorOf(c.run), c.expected);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out)));
    // The output path lies in the album's folder, so a hidden file left behind by a refused export
    // would show up here.
    EXPECT_EQ(hiddenFiles(album.folder), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace quvrel::engine::test
