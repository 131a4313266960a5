/*
 * Checks the rules behind the export dialog on the model alone, without a window or an engine.
 * Each model is built from an ExportModelInput, which picks the opening scope, format and
 * resolution. The tests then set its public fields directly and read back what follows from them:
 * the choices on offer, the options that apply, the request for the engine, the pages to export
 * and the summary line. Setting a field corrects nothing by itself; fields are brought back in
 * line by normaliseChoices(), while the questions asked of the model apply the rules to the fields
 * as they stand.
 */
#include <gtest/gtest.h>

#include "core/ui_text.h"
#include "home/export_model.h"
#include "home/export_run.h"
#include "home/home_model.h"

namespace quvrel {
namespace {

// A project of `pages` pages of `width` × `height` mm at `dpi`; page i has id 100 + i and the
// number i + 1, panel ids 1000 + i.
ProjectInfo projectOf(int pages, double width = 210, double height = 297, quint32 dpi = 300) {
  // An A4 page at 300 dpi unless the test says otherwise. Tests vary the height to make a page
  // tall enough for strips, and the dpi to move the top of the resolution list.
  ProjectInfo info;
  info.title = QStringLiteral("Renard");
  info.format.width = width;
  info.format.height = height;
  info.format.dpi = dpi;
  info.format.bleed = 3;
  for (int i = 0; i < pages; ++i) {
    PageInfo page;
    page.id = 100 + static_cast<quint64>(i);
    page.number = static_cast<quint32>(i + 1);
    PanelInfo panel;
    panel.id = 1000 + static_cast<quint64>(i);
    page.panels << panel;
    info.pages << page;
  }
  return info;
}

// The artist is on the first panel of the first page. Both ids are given, so panel, page and album
// are all on offer. The project needs at least one page with a panel, as front() is taken without
// a check.
ExportModelInput onPanel(const ProjectInfo& info) {
  ExportModelInput in;
  in.hasProject = true;
  in.projectInfo = info;
  in.panelId = info.pages.front().panels.front().id;
  in.pageId = info.pages.front().id;
  return in;
}

// A loose drawing outside any project: hasProject stays unset and its size in pixels is all the
// model knows of it.
ExportModelInput freeSheet(int width, int height) {
  ExportModelInput in;
  in.sheetSize = QSize(width, height);
  return in;
}

const UiText& english() {
  // Loaded on first use and kept for the whole run, so the returned reference stays valid.
  static const UiText texts = UiText::load(QLocale(QStringLiteral("en")));
  return texts;
}

TEST(ExportModel, OpensOnTheWorkInFrontOfTheArtist) {
  const ExportModel panel(onPanel(projectOf(3)));
  // The choices run from the narrowest scope to the widest, and the model opens on the narrowest.
  // With neither a page nor a panel, just the album is left, and it starts as a PDF instead of a
  // PNG.
  EXPECT_EQ(panel.scopeChoices(), (QList<ExportScope>{ExportScope::panel, ExportScope::page, ExportScope::album}));
  EXPECT_EQ(panel.scope, ExportScope::panel);
  EXPECT_EQ(panel.format, u"png");
  EXPECT_EQ(panel.dpi, 300);
  EXPECT_TRUE(panel.borders);
  EXPECT_EQ(panel.toPage, 3);

  ExportModelInput albumOnly;
  albumOnly.hasProject = true;
  albumOnly.projectInfo = projectOf(2);
  const ExportModel album(albumOnly);
  EXPECT_EQ(album.scope, ExportScope::album);
  EXPECT_EQ(album.format, u"pdf");

  const ExportModel sheet(freeSheet(2480, 3508));
  EXPECT_EQ(sheet.scopeChoices(), QList<ExportScope>{ExportScope::sheet});
  // A sheet has no project to take a resolution from and falls back to 300 dpi.
  EXPECT_EQ(sheet.nativeDpi(), 300);
  EXPECT_EQ(sheet.toPage, 1);
}

// After a change of scope, format or range, a choice that is no longer on offer has to move to one
// that is. A choice that still fits stays put, even if it was itself a replacement: the format
// does not go back to psd when the scope returns to the panel.
TEST(ExportModel, NormalisingKeepsTheChoicesConsistent) {
  ExportModel m(onPanel(projectOf(3)));
  m.format = QStringLiteral("psd");
  m.scope = ExportScope::album;
  m.normaliseChoices();
  EXPECT_EQ(m.format, u"pdf");  // the first of the album's formats
  m.scope = ExportScope::panel;
  m.normaliseChoices();
  EXPECT_EQ(m.format, u"pdf");  // still offered for a panel

  // JPEG does not offer line art, so the mode moves to gray, and the list of modes leaves line art
  // out as well.
  m.colourMode = QStringLiteral("lineart");
  m.format = QStringLiteral("jpeg");
  m.normaliseChoices();
  EXPECT_EQ(m.colourMode, u"gray");
  EXPECT_FALSE(m.colourModes().contains(QStringLiteral("lineart")));

  m.scope = ExportScope::album;
  m.format = QStringLiteral("png");
  // Three pages have the indexes 0 to 2, so 7 is pulled back to 2. Once the range is narrowed to
  // page 2 alone, a single target is left and the index must be 0.
  m.previewIndex = 7;
  m.normaliseChoices();
  EXPECT_EQ(m.previewIndex, 2);
  m.fromPage = m.toPage = 2;
  m.normaliseChoices();
  EXPECT_EQ(m.previewIndex, 0);
}

TEST(ExportModel, ResolutionChoicesStopAtTheProjectsOwn) {
  struct Case {
    const char* name;
    std::optional<quint32> native;
    QList<int> expected;
  };
  // The list holds the usual steps up to the project's own resolution and ends with that
  // resolution even when it is not a step: 100 dpi gives 72 and 100. At 72 dpi it is not listed
  // twice.
  const Case cases[] = {
      {"300 dpi", 300, {72, 150, 300}},
      {"1200 dpi", 1200, {72, 150, 300, 600, 1200}},
      {"100 dpi", 100, {72, 100}},
      {"72 dpi", 72, {72}},
      {"no project: 300", std::nullopt, {72, 150, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExportModel m = c.native ? ExportModel(onPanel(projectOf(1, 210, 297, *c.native))) : ExportModel(freeSheet(10, 10));
    EXPECT_EQ(m.dpiChoices(), c.expected);
    // The model opens at the highest choice, which is the project's own resolution.
    EXPECT_EQ(m.dpi, c.expected.back());
  }
}

TEST(ExportModel, WhichOptionsApply) {
  struct Case {
    const char* name;
    ExportScope scope;
    const char* format;
    bool quality, resolution, transparency, borders, bleedAndMarks;
  };
  // The flags follow the order of the struct. Quality goes with the lossy formats and the
  // documents that can hold such pictures, transparency with a panel or a loose sheet, borders
  // with anything but a loose sheet, and bleed and marks with whole pages. A psd offers no
  // resolution because it is written at the project's own.
  const Case cases[] = {
      {"panel png", ExportScope::panel, "png", false, true, true, true, false},
      {"panel psd", ExportScope::panel, "psd", false, false, true, true, false},
      {"panel jpeg", ExportScope::panel, "jpeg", true, true, false, true, false},
      {"page svg", ExportScope::page, "svg", false, true, false, true, true},
      {"album pdf", ExportScope::album, "pdf", true, true, false, true, true},
      {"album cbz", ExportScope::album, "cbz", true, true, false, true, true},
      {"sheet tiff", ExportScope::sheet, "tiff", false, true, true, false, false},
  };
  ExportModelInput in = onPanel(projectOf(2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportModel m(in);
    // Scope and format are set without normalising, so the table can ask about a pair directly and
    // no rule replaces the format on the way.
    m.scope = c.scope;
    m.format = QString::fromLatin1(c.format);
    EXPECT_EQ(m.qualityApplies(), c.quality);
    EXPECT_EQ(m.resolutionApplies(), c.resolution);
    EXPECT_EQ(m.transparencyApplies(), c.transparency);
    EXPECT_EQ(m.bordersApply(), c.borders);
    EXPECT_EQ(m.bleedAndMarksApply(), c.bleedAndMarks);
  }
}

TEST(ExportModel, StripsOnlyForTallPicturesInImageFormats) {
  struct Case {
    const char* name;
    ExportModelInput input;
    ExportScope scope;
    const char* format;
    bool offered;
  };
  ExportModelInput tallPage = onPanel(projectOf(1, 210, 340));
  ExportModelInput a4Page = onPanel(projectOf(1, 210, 297));
  // Strips need a height of more than 1.6 times the width: 340 / 210 is about 1.62 and passes, 297
  // / 210 is about 1.41 and does not. The limit itself is excluded, so 1601 on 1000 passes and
  // 1600 does not. A panel of the tall page gets none either, nor do svg, pdf and psd.
  const Case cases[] = {
      {"210 x 340 png", tallPage, ExportScope::page, "png", true},
      {"210 x 340 jpeg", tallPage, ExportScope::page, "jpeg", true},
      {"210 x 340 tiff", tallPage, ExportScope::page, "tiff", true},
      {"210 x 340 svg", tallPage, ExportScope::page, "svg", false},
      {"210 x 340 pdf", tallPage, ExportScope::page, "pdf", false},
      {"210 x 340 panel", tallPage, ExportScope::panel, "png", false},
      {"210 x 297 png", a4Page, ExportScope::page, "png", false},
      {"sheet 1000 x 1601", freeSheet(1000, 1601), ExportScope::sheet, "png", true},
      {"sheet 1000 x 1600", freeSheet(1000, 1600), ExportScope::sheet, "png", false},
      {"sheet 1000 x 1601 psd", freeSheet(1000, 1601), ExportScope::sheet, "psd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportModel m(c.input);
    m.scope = c.scope;
    m.format = QString::fromLatin1(c.format);
    EXPECT_EQ(m.stripsAvailable(), c.offered);
    // The switch is only the user's wish. stripsOn() also asks whether strips are available, so a
    // wish left over from another format has no effect.
    m.strips = true;
    EXPECT_EQ(m.stripsOn(), c.offered);
  }
}

TEST(ExportModel, TheRequestFollowsTheScopeAndFormat) {
  ExportModel m(onPanel(projectOf(1, 210, 297, 350)));
  // Every switch is turned on, so whatever is missing from the request was dropped by the rules
  // for the scope and format. The model's own fields keep the wish, which is why bleed and marks
  // return below once the scope is a page.
  m.transparent = m.bleed = m.cropMarks = m.borders = true;
  m.dpi = 72;
  m.format = QStringLiteral("psd");
  ExportSettings r = m.buildRequest();
  EXPECT_EQ(r.dpi, 350);  // psd keeps the project's own resolution
  EXPECT_TRUE(r.transparent);
  EXPECT_FALSE(r.bleed);  // a panel has no bleed or marks
  EXPECT_FALSE(r.marks);
  EXPECT_TRUE(r.borders);

  m.scope = ExportScope::page;
  m.format = QStringLiteral("png");
  r = m.buildRequest();
  EXPECT_EQ(r.dpi, 72);
  EXPECT_FALSE(r.transparent);  // a page is printed on paper
  EXPECT_TRUE(r.bleed);
  EXPECT_TRUE(r.marks);

  ExportModel sheet(freeSheet(100, 100));
  sheet.borders = true;
  // Line art with JPEG is set without normaliseChoices(), so the request itself has to replace it
  // with gray.
  sheet.colourMode = QStringLiteral("lineart");
  sheet.format = QStringLiteral("jpeg");
  r = sheet.buildRequest();
  EXPECT_FALSE(r.borders);
  EXPECT_EQ(r.colour, "gray");
}

TEST(ExportModel, AlbumRangeAndItsTargets) {
  ExportModelInput in;
  in.hasProject = true;
  in.projectInfo = projectOf(12);
  in.projectInfo->pages[0].cover = true;
  ExportModel m(in);
  // The range goes by page number with both ends included: 3 to 5 gives three pages, not two.
  m.fromPage = 3;
  m.toPage = 5;
  const QList<PageInfo> t = m.targets();
  ASSERT_EQ(t.size(), 3);
  EXPECT_EQ(t[0].number, 3u);
  EXPECT_EQ(t[2].number, 5u);
  EXPECT_EQ(m.itemCount(), 3);
  EXPECT_TRUE(m.hasPageBrowser());
  m.format = QStringLiteral("png");
  // The same three pages are counted as files for an image format, and as pages of one document
  // for a PDF.
  EXPECT_EQ(m.summaryText(english()), u"3 files · PNG");
  m.format = QStringLiteral("pdf");
  EXPECT_EQ(m.summaryText(english()), u"3 pages in one document · PDF");

  EXPECT_EQ(m.targetLabel(in.projectInfo->pages[0], english()), u"Cover");
  EXPECT_EQ(m.targetLabel(in.projectInfo->pages[4], english()), u"Page 5");

  // Ends outside the album are held to it, so -4 to 40 means all twelve pages. A range of one page
  // leaves nothing to leaf through, and the page browser goes away.
  m.fromPage = -4;
  m.toPage = 40;
  EXPECT_EQ(m.targets().size(), 12);
  m.fromPage = 6;
  m.toPage = 6;
  EXPECT_EQ(m.targets().size(), 1);
  EXPECT_FALSE(m.hasPageBrowser());
}

// The dialog's caption and the default file name name a page as the album screen does: a
// drawing's sheets by position (they carry no number), an album's pages by their number.
TEST(ExportModel, TargetLabelsMatchTheAlbumScreen) {
  ProjectInfo drawing = projectOf(3);
  drawing.kind = QStringLiteral("drawing");
  for (PageInfo& page : drawing.pages) page.number.reset();
  ProjectInfo album = projectOf(4);
  album.kind = QStringLiteral("album");
  album.pages[0].cover = true;
  album.pages[0].number.reset();
  // The cover takes no number, so the page at index 1 is number 1: numbers and positions are one
  // apart in this album.
  for (int i = 1; i < 4; ++i) album.pages[i].number = quint32(i);
  album.pages[3].number.reset();  // a page inserted later has no number

  const struct {
    const char* name;
    // A reference to one of the two projects above, which are complete by now and outlive the
    // table.
    const ProjectInfo& project;
    int index;
    const char16_t* expected;
  } cases[] = {
      {"first sheet of a drawing", drawing, 0, u"Sheet 1"},
      {"last sheet of a drawing", drawing, 2, u"Sheet 3"},
      {"album cover", album, 0, u"Cover"},
      {"first page after the cover", album, 1, u"Page 1"},
      {"album page without a number", album, 3, u"Page 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExportModelInput in;
    in.hasProject = true;
    in.projectInfo = c.project;
    // Giving the page id makes the model open on that page alone, which is why it has exactly one
    // target.
    in.pageId = c.project.pages[c.index].id;
    const ExportModel m(in);
    ASSERT_EQ(m.targets().size(), 1);
    EXPECT_EQ(m.targetLabel(m.targets().first(), english()), c.expected);
    // Compared with the album screen's own text as well as the literal, so the two screens cannot
    // drift apart unnoticed.
    EXPECT_EQ(m.targetLabel(m.targets().first(), english()), sheetTileText(english(), c.project, c.index).title);
    EXPECT_EQ(exportDefaultFileName(m, english()), QStringLiteral("Renard - ") + QString::fromUtf16(c.expected));
  }
}

TEST(ExportModel, SummaryWithItsSizeEstimate) {
  struct Case {
    const char* name;
    const char* format;
    const char* colour;
    int quality;
    std::pair<int, int> size;
    const char* expected;
  };
  // From 10 MB on, the estimate drops its decimal (55 MB against 7.5 MB), and small files are
  // given in KB. At quality 100 a pdf counts as lossless, so its estimate does not follow the
  // lossy rule.
  const Case cases[] = {
      {"colour png A4", "png", "color", 90, {2480, 3508}, "1 file · PNG · 2480 × 3508 px · 300 dpi · ≈ 7.5 MB"},
      {"gray jpeg at 90", "jpeg", "gray", 90, {2480, 3508}, "1 file · JPEG · 2480 × 3508 px · 300 dpi · ≈ 1.4 MB"},
      {"over 10 MB: no decimal", "psd", "color", 90, {2480, 3508}, "1 file · PSD · 2480 × 3508 px · 300 dpi · ≈ 55 MB"},
      {"line art tiff in KB", "tiff", "lineart", 90, {1000, 1000}, "1 file · TIFF · 1000 × 1000 px · 300 dpi · ≈ 55 KB"},
      {"pdf at 100 is lossless", "pdf", "gray", 100, {1000, 1000}, "1 file · PDF · 1000 × 1000 px · 300 dpi · ≈ 440 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportModel m(onPanel(projectOf(1)));
    m.scope = ExportScope::page;
    m.format = QString::fromLatin1(c.format);
    m.colourMode = QString::fromLatin1(c.colour);
    m.quality = c.quality;
    // Before a preview has come back there is no pixel size, and the line ends after the format.
    // Size, resolution and estimate appear together once previewSize is set.
    EXPECT_EQ(m.summaryText(english()), QString::fromLatin1(c.format).toUpper().prepend(QStringLiteral("1 file · ")));
    m.previewSize = c.size;
    // The expected text has signs such as ≈ that are outside Latin-1, so it must be read as UTF-8.
    EXPECT_EQ(m.summaryText(english()), QString::fromUtf8(c.expected));
  }
}

TEST(ExportModel, SlidersAndFileNames) {
  // The quality slider covers 40 to 100: 0.5 gives 40 + 0.5 × 60 = 70, and 90 sits at 50 / 60 of
  // the way. A position beyond the end, such as 1.4, is held to 100.
  EXPECT_EQ(ExportModel::qualityOfSlider(0.5), 70);
  EXPECT_EQ(ExportModel::qualityOfSlider(1.4), 100);
  EXPECT_DOUBLE_EQ(ExportModel::qualitySliderOf(90), 50.0 / 60.0);
  // Strip heights begin at 600 at the left end, and the middle of the slider lies 1200 above that.
  EXPECT_DOUBLE_EQ(ExportModel::stripHeightOfSlider(0.5), 1800);
  EXPECT_DOUBLE_EQ(ExportModel::stripSliderOf(600), 0.0);
  EXPECT_EQ(ExportModel::fileExtension(QStringLiteral("jpeg")), u"jpg");
  EXPECT_EQ(ExportModel::fileExtension(QStringLiteral("tiff")), u"tif");
  EXPECT_EQ(ExportModel::fileExtension(QStringLiteral("cbz")), u"cbz");
}

}  // namespace
}  // namespace quvrel
