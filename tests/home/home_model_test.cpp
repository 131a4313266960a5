// The home and album screens' arithmetic and texts, without widgets.
#include <QMimeData>

#include <gtest/gtest.h>

#include "core/demo_project.h"
#include "core/panel_outline.h"
#include "home/home_model.h"

namespace quvrel {
namespace {

// Calls the free functions behind the home and album screens with fixed inputs and compares sizes,
// texts and indices, without a window or an engine. Where a function takes the current day, the
// test passes it in, so results do not hang on when the suite runs. The expected texts are English
// because each text call is given the one UiText loaded on first use and shared by the tests. Most
// tests are tables of cases, and SCOPED_TRACE or a streamed message tells which row failed.
const UiText& english() {
  static const UiText texts = UiText::load(QLocale(QLocale::English));
  return texts;
}

// Builds a panel from its id, outline and pixel size alone. The corners are given in double
// precision and narrowed to the float coordinates of PagePoint, so whole numbers such as those
// used below stay exact.
PanelInfo panel(quint64 id, std::initializer_list<QPointF> points, quint32 w = 0, quint32 h = 0) {
  PanelInfo p;
  p.id = id;
  for (const QPointF& q : points) p.outline.append(PagePoint{float(q.x()), float(q.y())});
  p.width = w;
  p.height = h;
  return p;
}

TEST(HomeModel, BookCoversFollowThePageAndAreHeldToTheirLimits) {
  // The expected cover is 212 × width / height, held between 120 and 212, and its column is at
  // least 150 wide. Landscape A4 would give 299.8 and is cut to 212; the strip would give 53 and
  // is raised to 120. Portrait A4 gives 149.9, just under the column's minimum, so the column is
  // 150. A zero height must end at the lower limit instead of dividing by zero.
  const struct {
    const char* name;
    double widthMm, heightMm, cover, column;
  } cases[] = {
      {"landscape A4 is cut to the square", 297, 210, 212, 212},
      {"a tall strip keeps the narrowest book in a wider column", 100, 400, 120, 150},
      {"portrait A4", 210, 297, 210 * 212.0 / 297, 150},
      {"a square page", 200, 200, 212, 212},
      {"a broken height", 210, 0, 120, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double w = recentCoverWidth(c.widthMm, c.heightMm);
    EXPECT_NEAR(w, c.cover, 1e-9);
    EXPECT_NEAR(recentColumnWidth(w), c.column, 1e-9);
  }
}

TEST(HomeModel, OpeningDaysCountCalendarDaysOnTheLocalClock) {
  // With today fixed at 5 March, the second case lies just over a day's boundary: 23:59 on the 4th
  // is "Yesterday" however few hours have passed. From two days back the date itself is shown.
  const QDate today(2025, 3, 5);
  const struct {
    const char* name;
    QDateTime opened;
    QString text;
  } cases[] = {
      {"this morning", QDateTime(today, QTime(0, 1)), QStringLiteral("Today")},
      {"yesterday a minute before midnight", QDateTime(today.addDays(-1), QTime(23, 59)), QStringLiteral("Yesterday")},
      {"two days ago", QDateTime(today.addDays(-2), QTime(12, 0)), QStringLiteral("03.03.2025")},
      {"last year", QDateTime(QDate(2024, 11, 9), QTime(8, 0)), QStringLiteral("09.11.2024")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(openedDateText(english(), c.opened, today), c.text);
  }
}

TEST(HomeModel, TheDemoIsKnownByItsTitlesAndFoundInItsLanguage) {
  // A language with a demo of its own gets that asset; "pt" has none and gets the English one.
  EXPECT_EQ(demoProjectAsset(QStringLiteral("de")), QStringLiteral("assets/demo/renard-de.qvx"));
  EXPECT_EQ(demoProjectAsset(QStringLiteral("pt")), QStringLiteral("assets/demo/renard-en.qvx"));
  // The file name alone decides, after either kind of separator and also without a folder. A title
  // in another language than English counts too, but letter case and the .qvx ending must match.
  const struct {
    QString path;
    bool demo;
  } cases[] = {
      {QStringLiteral("C:\\Users\\ana\\Quvrel\\The Little Fox and the Moon.qvx"), true},
      {QStringLiteral("/home/ana/Quvrel/The Little Fox and the Moon.qvx"), true},
      {QStringLiteral("The Little Fox and the Moon.qvx"), true},
      {QStringLiteral("/home/ana/El pequeño zorro y la luna.qvx"), true},
      {QStringLiteral("/home/ana/The Little Fox and the Moon.png"), false},
      {QStringLiteral("/home/ana/the little fox and the moon.qvx"), false},
      {QStringLiteral("/home/ana/My Fox.qvx"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isDemoProjectPath(c.path), c.demo) << c.path.toStdString();
}

TEST(HomeModel, CountedTextsTakeTheOneFormOnlyForOne) {
  // Zero takes the "other" form, as 40 does below; the "one" form is for exactly 1.
  EXPECT_EQ(panelsCountText(english(), 0), english().text(QStringLiteral("panels_other"), {{QStringLiteral("n"), 0}}));
  EXPECT_EQ(panelsCountText(english(), 1), english().text(QStringLiteral("panels_one"), {{QStringLiteral("n"), 1}}));
  EXPECT_EQ(pagesCountText(english(), 40), QStringLiteral("40 pages"));
  EXPECT_EQ(sheetsCountText(english(), 1), QStringLiteral("1 sheet"));
}

TEST(HomeModel, SheetTilesAreNamedByKindAndTheCoverIsNotCounted) {
  ProjectInfo drawing;
  drawing.kind = QStringLiteral("drawing");
  drawing.format.width = 210;
  drawing.format.height = 297;
  drawing.format.dpi = 300;
  PageInfo blank;
  PageInfo sized;
  // The first panel's pixel size is what a drawing's tile shows as its subtitle.
  sized.panels.append(panel(1, {}, 2480, 3508));
  PageInfo named;
  named.title = QStringLiteral("Night");
  drawing.pages = {blank, sized, named};
  // The preview is 230 high, so A4 comes to 230 × 210 / 297 = 162.63 wide.
  EXPECT_NEAR(sheetPreviewWidth(drawing.format), 162.6, 0.05);
  // A sheet without panels has no size to read and shows zeros. The number in the title is the
  // index plus one.
  EXPECT_EQ(sheetTileText(english(), drawing, 0), (SheetTileText{QStringLiteral("Sheet 1"), QStringLiteral("0 × 0 px")}));
  EXPECT_EQ(sheetTileText(english(), drawing, 1).subtitle, QStringLiteral("2480 × 3508 px"));
  // A sheet's own title takes the place of the pixel size in the subtitle, while the tile's title
  // stays the numbered one.
  EXPECT_EQ(sheetTileText(english(), drawing, 2), (SheetTileText{QStringLiteral("Sheet 3"), QStringLiteral("Night")}));
  EXPECT_EQ(albumCountText(english(), drawing), QStringLiteral("3 sheets · 300 dpi"));

  // The copy keeps the 300 dpi format; the kind and the pages are replaced, so the texts change
  // with them.
  ProjectInfo album = drawing;
  album.kind = QStringLiteral("album");
  PageInfo cover;
  cover.cover = true;
  cover.panels.append(panel(2, {}));
  PageInfo page;
  page.number = 1;
  page.panels = {panel(3, {}), panel(4, {})};
  album.pages = {cover, page};
  // In an album the subtitle counts panels instead of giving pixels, and the cover has a name in
  // place of a number.
  EXPECT_EQ(sheetTileText(english(), album, 0), (SheetTileText{english().text(QStringLiteral("album_cover")), QStringLiteral("1 panel")}));
  EXPECT_EQ(sheetTileText(english(), album, 1).title, english().text(QStringLiteral("album_page"), {{QStringLiteral("n"), 1}}));
  EXPECT_EQ(sheetTileText(english(), album, 1).subtitle, QStringLiteral("2 panels"));
  EXPECT_EQ(albumCountText(english(), album), QStringLiteral("1 page · 300 dpi")) << "the cover is not a page";
}

// Points in a preview of 100 × 200 for a page of 100 × 200 units: preview points are page points.
TEST(HomeModel, TheFirstPanelWhoseOutlineHoldsThePointWins) {
  PageFormat format;
  format.width = 100;
  format.height = 200;
  const PanelInfo square = panel(1, {{10, 10}, {50, 10}, {50, 50}, {10, 50}});
  // An L: its notch (the upper right quarter of its box) is outside.
  const PanelInfo ell = panel(2, {{60, 10}, {70, 10}, {70, 40}, {90, 40}, {90, 50}, {60, 50}});
  // Three points on one line enclose no area, so this outline can be hit on its segment but has no
  // inside.
  const PanelInfo flat = panel(3, {{10, 100}, {50, 100}, {90, 100}});
  const PanelInfo under = panel(4, {{0, 0}, {100, 0}, {100, 200}, {0, 200}});
  PageInfo sheet;
  // The expected values are indices into this list. The page-wide panel comes last, so it answers
  // just for points that none of the first three holds: (30, 30) lies in both square and under,
  // and index 0 wins.
  sheet.panels = {square, ell, flat, under};
  const struct {
    const char* name;
    QPointF point;
    std::optional<int> panel;
  } cases[] = {
      {"inside the convex panel, which lies over the page-wide one", {30, 30}, 0},
      {"on the convex panel's edge", {50, 30}, 0},
      {"on its corner", {10, 10}, 0},
      {"in the L's stem", {65, 30}, 1},
      {"in the L's notch: only the panel underneath", {80, 20}, 3},
      {"on the collinear outline's segment", {70, 100}, 2},
      {"beside the collinear outline", {70, 101}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(panelAtPreviewPoint(sheet, format, QSizeF(100, 200), c.point), c.panel);
  }
  // The preview's pixels are taken to page units: half the size, half the coordinates.
  EXPECT_EQ(panelAtPreviewPoint(sheet, format, QSizeF(50, 100), QPointF(15, 15)), 0);
  // Without the page-wide panel there is nothing left to catch a point off the line, so the result
  // must be empty.
  sheet.panels = {flat};
  EXPECT_EQ(panelAtPreviewPoint(sheet, format, QSizeF(100, 200), QPointF(30, 150)), std::nullopt)
      << "a collinear outline never takes the page";
}

TEST(HomeModel, TheDropMarkerStandsOnTheSideTheSheetComesFrom) {
  // The arguments are the dragged sheet's index and the target's. Taking sheet 0 out moves the
  // target at 3 one place forward, so the sheet lands behind it; coming from a later place it
  // lands in front.
  EXPECT_EQ(dropMarkerSide(0, 3), DropSide::right) << "from an earlier place: after the target";
  EXPECT_EQ(dropMarkerSide(3, 0), DropSide::left) << "from a later place: before it";
  EXPECT_EQ(dropMarkerSide(2, 2), std::nullopt) << "not over itself";
  // The largest 64-bit id must survive the trip through the drag data, which a signed or
  // floating-point step would spoil. Data that is not a number gives no sheet.
  EXPECT_EQ(sheetFromDragData(sheetDragData(18446744073709551615ull)), 18446744073709551615ull);
  EXPECT_EQ(sheetFromDragData("x7"), std::nullopt);
}

}  // namespace
}  // namespace quvrel
