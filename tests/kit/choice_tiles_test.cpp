/*
 * Checks tiles, swatches, page cards, buttons and dimension labels at three levels. Geometry and
 * number helpers are compared with tables of plain and degenerate values. The faces, small structs
 * with a paint method, are drawn by render() into an image whose pixels are then examined, without
 * a widget. Widgets are grabbed, hovered and clicked as a user would see and use them. Animated
 * sizes are either waited for or made immediate through reduced motion.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

#include "core/fonts.h"
#include "kit/choice_tiles.h"
#include "kit/close_button.h"
#include "kit/dimension_label.h"
#include "kit/hover_tip.h"
#include "kit/icon_label_button.h"
#include "kit/menu_row_painter.h"
#include "kit/number_text.h"
#include "kit/page_card.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Paint = std::function<void(QPainter&, QSizeF)>;

// Paints at a size into a transparent image that has `spare` more pixels at the right and bottom.
QImage render(const Paint& paint, QSize size, int spare = 0, QColor ground = Qt::transparent) {
  // The paint function is told the size without the spare strip, and the painter is not clipped to
  // it, so drawing past the right or lower edge lands in the strip where a test can see it.
  QImage image(size + QSize(spare, spare), QImage::Format_ARGB32_Premultiplied);
  image.fill(ground);
  QPainter p(&image);
  paint(p, QSizeF(size));
  return image;
}

// Registers the bundled fonts after the base set-up, since many of the faces tested here draw
// text.
class ChoiceTilesTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    registerBundledFonts();
  }
};

TEST(ChoiceTileGeometryTest, PageSizePreviewScaleAndText) {
  // The scale is 0.19 px per millimetre, or less when the longer side would exceed 76 px: 76 / 297
  // = 0.256 leaves A4 at 0.19, while 76 / 600 = 0.127 shrinks the 600 × 400 page. The two meet at
  // 400 mm. A zero, negative or NaN side is drawn as 0 on its own, so the NaN row keeps its height
  // of 297 × 0.19 = 56.43.
  const struct {
    const char* name;
    double w, h, scale, previewW, previewH;
  } cases[] = {
      {"A4 keeps the ceiling", 210, 297, 0.19, 39.9, 56.43},
      {"600 × 400 fits 76", 600, 400, 76.0 / 600, 76, 50.67},
      {"portrait poster", 400, 600, 76.0 / 600, 50.67, 76},
      {"exactly at the turn", 400, 400, 0.19, 76, 76},
      {"a long strip", 1000, 10, 0.076, 76, 0.76},
      {"no size", 0, 0, 0.19, 0, 0},
      {"negative sides draw nothing", -210, -297, 0.19, 0, 0},
      {"not a number", kNaN, 297, 0.19, 0, 56.43},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(pageSizePreviewScale(c.w, c.h), c.scale, 1e-12);
    const QSizeF s = pageSizePreviewSize(c.w, c.h);
    EXPECT_NEAR(s.width(), c.previewW, 0.005);
    EXPECT_NEAR(s.height(), c.previewH, 0.005);
  }
  EXPECT_EQ(pageSizeText(210, 297), QStringLiteral("210 × 297 mm"));
  EXPECT_EQ(pageSizeText(148.5, 210), QStringLiteral("148.5 × 210 mm"));

  // Whether a value is whole is settled before rounding, so 99.96 becomes 100.0 and not 100. A
  // small negative that rounds to zero loses its sign, and values that are not finite are written
  // as 0.
  const struct {
    double number;
    const char* text;
  } numbers[] = {{210, "210"}, {148.5, "148.5"}, {215.94, "215.9"}, {99.96, "100.0"}, {0.05, "0.1"},
                 {-0.04, "0.0"}, {-0.0, "0"}, {-2.25, "-2.3"}, {kNaN, "0"}, {kInf, "0"}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.number);
    EXPECT_EQ(formatNumberShort(n.number), QString::fromUtf8(n.text));
  }
}

TEST(ChoiceTileGeometryTest, FormatFramesAndNoteColours) {
  // The longer side is 30: an aspect of 2 gives 30 × 15 and 0.5 gives 15 × 30. A zero, negative,
  // infinite or NaN aspect gives the square.
  const struct {
    double aspect;
    QSizeF frame;
  } frames[] = {{2, {30, 15}}, {0.5, {15, 30}}, {1, {30, 30}}, {210.0 / 297, {30 * 210.0 / 297, 30}},
                {0, {30, 30}}, {-1, {30, 30}}, {kNaN, {30, 30}}, {kInf, {30, 30}}};
  for (const auto& f : frames) {
    SCOPED_TRACE(f.aspect);
    EXPECT_EQ(formatTileFrameSize(f.aspect), f.frame);
  }
  const std::array<QColor, 6>& colours = noteSwatchColours();
  EXPECT_EQ(colours[0], QColor(253, 233, 160));
  EXPECT_EQ(colours[5], QColor(220, 209, 242));
  // The index wraps around the six colours in both directions. C++ leaves a negative remainder for
  // a negative index, so a plain % is not enough: INT_MIN % 6 is -2, which has to become 4.
  // Negating INT_MIN to avoid this would overflow.
  const struct {
    int index, shown;
  } swatches[] = {{-1, 5}, {0, 0}, {5, 5}, {6, 0}, {7, 1}, {-6, 0}, {-7, 5}, {std::numeric_limits<int>::min(), 4}};
  for (const auto& s : swatches) {
    SCOPED_TRACE(s.index);
    EXPECT_EQ(noteSwatchColour(s.index), colours[std::size_t(s.shown)]);
  }
}

// Long labels are cut with an ellipsis: nothing is drawn past a face's edge, in any style.
TEST_F(ChoiceTilesTest, LongLabelsNeverOverflowTheirFace) {
  // Length is not the only risk: markup read as rich text or an honoured line break could also
  // push drawing past an edge.
  const QString longText = QStringLiteral("Un nom bien trop long pour tenir sur la moindre tuile <b>du tout</b>\nsur deux lignes");
  const QSizeF a4(210, 297);
  MenuItem row;
  row.label = longText;
  row.shortcut = QStringLiteral("Ctrl+Maj+L");
  row.icon = QStringLiteral("dossier");
  row.action = [] {};
  const struct {
    const char* name;
    Paint paint;
    QSize size;
  } faces[] = {
      {"format", [&](QPainter& p, QSizeF s) { FormatTileFace{longText, longText, 0.7}.paint(p, s); }, {FormatTile::kWidth, FormatTile::kHeight}},
      {"page size", [&](QPainter& p, QSizeF s) { PageSizeTileFace{210, 297, longText}.paint(p, s); }, {PageSizeTile::kSide, PageSizeTile::kSide}},
      {"orientation", [&](QPainter& p, QSizeF s) { OrientationTileFace{longText, true}.paint(p, s); }, {132, OrientationTile::kHeight}},
      {"layout preset", [&](QPainter& p, QSizeF s) { LayoutPresetTileFace{longText, a4, 1, {}}.paint(p, s); }, {LayoutPresetTile::kWidth, LayoutPresetTile::kHeight}},
      {"icon and label", [&](QPainter& p, QSizeF s) { IconLabelButtonFace{longText, QStringLiteral("plus")}.paint(p, s); }, {120, IconLabelButton::kHeight}},
      {"menu row", [&](QPainter& p, QSizeF s) { MenuRowPainter::of(row, true).paint(p, s); }, {252, 32}},
  };
  for (WindowStyle s : enumValues<WindowStyle>()) {
    style(s);
    for (const auto& f : faces) {
      SCOPED_TRACE(windowStyleId(s).toStdString() + " " + f.name);
      // The 40 px strip at the right and bottom catches overflow; drawing past the left or top
      // falls outside the image and is not counted.
      const QImage image = render(f.paint, f.size, 40);
      int outside = 0, inside = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qAlpha(image.pixel(x, y)) != 0) ++(x >= f.size.width() || y >= f.size.height() ? outside : inside);
      EXPECT_EQ(outside, 0);
      // A face that painted nothing would pass the check above, so some ink inside is required.
      EXPECT_GT(inside, 0);
    }
  }
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ChoiceTilesTest, TilesRunTheirActionAndShowTheHover) {
  KitSettings::instance().setReducedMotion(true);  // eased frames show their target at once
  int taps = 0;
  const auto tap = [&taps] { ++taps; };
  const QSizeF a4(210, 297);
  // The tiles have no parent widget, so the smart pointers own them. They follow the order of the
  // labels below, and both lists must change together.
  std::vector<std::unique_ptr<HoverArea>> tiles;
  tiles.emplace_back(new FormatTile({QStringLiteral("A4"), QStringLiteral("2480 × 3508 px"), 210.0 / 297}, tap));
  tiles.emplace_back(new PageSizeTile({210, 297, QStringLiteral("A4")}, tap));
  tiles.emplace_back(new OrientationTile({QStringLiteral("Paysage"), true}, tap));
  tiles.emplace_back(new LayoutPresetTile({QStringLiteral("Une case"), a4, 1, {QPolygonF(QRectF(10, 10, 190, 277))}}, tap));
  tiles.emplace_back(new NoteColourSwatch({3, false, QStringLiteral("Vert")}, tap));
  tiles.emplace_back(new IconLabelButton({QStringLiteral("Ajouter"), QStringLiteral("plus")}, tap));
  const QStringList labels{QStringLiteral("A4"), QStringLiteral("A4 210 × 297 mm"), QStringLiteral("Paysage"),
                           QStringLiteral("Une case"), QStringLiteral("Vert"), QStringLiteral("Ajouter")};
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    HoverArea* tile = tiles[i].get();
    SCOPED_TRACE(labels[int(i)].toStdString());
    EXPECT_EQ(tile->label(), labels[int(i)]);
    tile->show();
    const QImage rest = tile->grab().toImage();
    sendEnter(tile);
    // Hover has to change the picture and leaving has to restore it pixel for pixel, which needs
    // the eased frames made immediate above.
    EXPECT_NE(tile->grab().toImage(), rest);
    sendLeave(tile);
    EXPECT_EQ(tile->grab().toImage(), rest);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    EXPECT_EQ(taps, int(i) + 1);
  }
}

TEST_F(ChoiceTilesTest, SelectedSwatchesAreRingedInInkAndHoveredOnesFaintly) {
  const QSize side(NoteColourSwatch::kSide, NoteColourSwatch::kSide);
  const auto face = [&](bool hovered, bool selected) {
    return render([=](QPainter& p, QSizeF s) { NoteColourSwatchFace{0, selected, {}, hovered}.paint(p, s); }, side);
  };
  const QImage rest = face(false, false), hovered = face(true, false), selected = face(false, true);
  EXPECT_EQ(rest.pixelColor(11, 11).rgb(), noteSwatchColour(0).rgb());
  // At the top of the ring, darker the more it shows.
  const auto ring = [](const QImage& i) { return qGray(i.pixel(11, 1)); };
  // A lower grey value is darker, so the ring is lightest at rest and darkest when selected.
  EXPECT_GT(ring(rest), ring(hovered));
  EXPECT_GT(ring(hovered), ring(selected));
  // The same ring in every style and palette: paper ink on the note colour.
  style(WindowStyle::inkBalloon, true);
  EXPECT_EQ(face(false, true), selected);
}

TEST_F(ChoiceTilesTest, PageSizePreviewEasesToANewSize) {
  PageSizeTile tile({210, 297, QStringLiteral("A4")}, [] {});
  EXPECT_EQ(tile.shownPreviewSize(), pageSizePreviewSize(210, 297));
  // A4 is shown at 39.9 × 56.43; for A3 the 76 px limit applies, 76 / 420 = 0.181, so it eases to
  // about 53.7 × 76.
  tile.setFace({297, 420, QStringLiteral("A3")});
  EXPECT_EQ(tile.shownPreviewSize(), pageSizePreviewSize(210, 297));  // still the old one
  QTest::qWait(300);
  EXPECT_EQ(tile.shownPreviewSize(), pageSizePreviewSize(297, 420));
  KitSettings::instance().setReducedMotion(true);
  tile.setFace({600, 400, QStringLiteral("Affiche")});
  EXPECT_EQ(tile.shownPreviewSize(), pageSizePreviewSize(600, 400));
}

TEST_F(ChoiceTilesTest, PageCardsPaintPanelsPicturesAndShadows) {
  // The page is 100 units wide and is drawn at 200 px below, so page coordinates double: the first
  // quarter's centre, 25, falls on pixel 50.
  const QSizeF page(100, 100);
  const std::vector<QPolygonF> quarters{QPolygonF(QRectF(0, 0, 50, 50)), QPolygonF(QRectF(50, 0, 50, 50)),
                                        QPolygonF(QRectF(0, 50, 50, 50)), QPolygonF(QRectF(50, 50, 50, 50))};
  QImage red(8, 8, QImage::Format_ARGB32_Premultiplied), blue = red;
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  PagePainter painter{page, quarters, 2};
  // Panels are tied to pictures through these ids, matched to the outlines by position. The
  // picture with id 10 belongs to no panel, and the panel with id 8 has no stored picture but is
  // the live one.
  painter.panelIds = {7, 8, 9};  // the fourth panel has no id
  painter.pictures = {{7, red}, {9, red}, {10, blue}};
  painter.livePanel = 1;
  painter.livePicture = [blue] { return blue; };
  EXPECT_EQ(painter.pictureOf(0), red);
  EXPECT_EQ(painter.pictureOf(1), blue);  // the live panel's picture comes from the provider
  EXPECT_EQ(painter.pictureOf(2), red);
  EXPECT_TRUE(painter.pictureOf(3).isNull());
  EXPECT_TRUE(painter.pictureOf(-1).isNull());

  const QImage image = render([&](QPainter& p, QSizeF s) { painter.paint(p, s); }, QSize(200, 200), 0, Qt::white);
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(100, 50).rgb(), paperInkColour().rgb());  // the frame between panels
  // A repaint test that sees every input but the provider, and the revision that stands for it.
  PagePainter again = painter;
  again.livePicture = [red] { return red; };
  EXPECT_EQ(again, painter);
  ++again.revision;
  EXPECT_NE(again, painter);

  // Outlines the page cannot draw, or a page without area, leave an empty card.
  PagePainter broken{page, {QPolygonF(), QPolygonF({QPointF(0, 0), QPointF(10, 10)}),
                            QPolygonF({QPointF(0, 0), QPointF(kNaN, 10), QPointF(10, 0)})}, 1};
  for (const PagePainter& empty : {broken, PagePainter{QSizeF(0, 0), quarters, 1}, PagePainter{QSizeF(kNaN, 10), quarters, 1}}) {
    // The reference is an image nothing was painted on, so even a page with area must leave no
    // ground behind when none of its outlines can be drawn.
    const QImage blank = render([&](QPainter& p, QSizeF s) { empty.paint(p, s); }, QSize(50, 50));
    EXPECT_EQ(blank, render([](QPainter&, QSizeF) {}, QSize(50, 50)));
  }

  // Only a raised card casts its shadows on what lies around it.
  QWidget host;
  host.resize(200, 200);
  host.setAutoFillBackground(true);
  auto* card = new PageCard(PagePainter{page, quarters, 1}, false, &host);
  card->setGeometry(50, 50, 100, 100);
  host.show();
  // The card ends at y = 150, so this pixel lies 4 px below it on the host, where a shadow shows
  // but the card itself does not.
  const QRgb ground = host.grab().toImage().pixel(100, 154);
  EXPECT_EQ(ground, host.palette().window().color().rgb());
  card->setRaised(true);
  EXPECT_NE(host.grab().toImage().pixel(100, 154), ground);
  EXPECT_EQ(card->cardRect(), QRectF(0, 0, 100, 100));
}

TEST_F(ChoiceTilesTest, LayoutPresetsWithoutPanelsDrawAnEmptyPage) {
  const QSize size(LayoutPresetTile::kWidth, LayoutPresetTile::kHeight);
  const QSizeF a4(210, 297);
  const auto face = [&](LayoutPresetTileFace f) { return render([f](QPainter& p, QSizeF s) { f.paint(p, s); }, size); };
  const QImage empty = face({QStringLiteral("Vide"), a4, 1, {}});
  EXPECT_EQ(empty.pixelColor(size.width() / 2, 4 + 48), QColor(Qt::white));
  // An empty outline and one with a NaN corner are dropped, so the result equals the tile without
  // panels.
  const QImage broken = face({QStringLiteral("Vide"), a4, 1, {QPolygonF(), QPolygonF({QPointF(kNaN, 0), QPointF(1, 1), QPointF(0, 1)})}});
  EXPECT_EQ(broken, empty);
  // A page without area still shows white here, unlike PagePainter, which then paints nothing.
  EXPECT_EQ(face({QStringLiteral("Vide"), QSizeF(0, 0), 1, {}}).pixelColor(size.width() / 2, 4 + 48), QColor(Qt::white));
  // One panel over the whole page: its frame, 2.5 × the page's frame width, crosses the middle line.
  const QImage framed = face({QStringLiteral("Vide"), a4, 1, {QPolygonF(QRectF(20, 20, 170, 257))}});
  EXPECT_NE(framed, empty);
  EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(ChoiceTilesTest, CloseButtonPressMovesItsFaceAndTapCloses) {
  const QSize side(CloseButton::kSide, CloseButton::kSide);
  for (WindowStyle s : enumValues<WindowStyle>()) {
    SCOPED_TRACE(windowStyleId(s).toStdString());
    style(s);
    // The spare pixel gives the pressed face room for its shift of one pixel right and down;
    // without it the last row and column would be missing from the comparison.
    const QImage up = render([](QPainter& p, QSizeF z) { CloseButtonFace{true, false}.paint(p, z); }, side, 1);
    const QImage down = render([](QPainter& p, QSizeF z) { CloseButtonFace{true, true}.paint(p, z); }, side, 1);
    EXPECT_EQ(down.copy(1, 1, side.width(), side.height()), up.copy(0, 0, side.width(), side.height()));
    EXPECT_NE(up, render([](QPainter& p, QSizeF z) { CloseButtonFace{false, false}.paint(p, z); }, side, 1));
  }
  int closed = 0;
  CloseButton button(QStringLiteral("Fermer"), [&closed] { ++closed; });
  EXPECT_EQ(button.size(), side);
  EXPECT_EQ(button.tip()->config().message, QStringLiteral("Fermer"));
  button.show();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_EQ(closed, 1);
}

TEST_F(ChoiceTilesTest, IconLabelButtonsAndDimensionLabels) {
  IconLabelButton labelled({QStringLiteral("Ajouter une note"), QStringLiteral("plus")}, [] {});
  EXPECT_EQ(labelled.height(), 32);
  EXPECT_EQ(labelled.sizeHint().width(), int(iconLabelButtonWidth(QStringLiteral("Ajouter une note"), false)));
  EXPECT_TRUE(labelled.tip()->config().message.isEmpty());
  // With the last flag set the button becomes a 32 px square and its label moves into the tip,
  // which stays empty on the labelled one.
  IconLabelButton iconOnly({QStringLiteral("Épingler"), QStringLiteral("epingle"), false, true}, [] {});
  EXPECT_EQ(iconOnly.size(), QSize(32, 32));
  EXPECT_EQ(iconOnly.tip()->config().message, QStringLiteral("Épingler"));
  // The accent flag colours icon and label only while hovered.
  const QSize size(120, 32);
  const auto face = [&](bool accent, bool hovered) {
    return render([=](QPainter& p, QSizeF s) { IconLabelButtonFace{QStringLiteral("Retirer"), QStringLiteral("moins"), accent, false, hovered}.paint(p, s); }, size);
  };
  EXPECT_EQ(face(true, false), face(false, false));
  EXPECT_NE(face(true, true), face(false, true));

  // Text is shrunk to fit and not enlarged: 100 / 200 gives 0.5, while 50 in 100 stays at 1. A
  // length of 0 also gives 1, where the plain quotient would be 0.
  const struct {
    double text, length, scale;
  } scales[] = {{50, 100, 1}, {100, 100, 1}, {200, 100, 0.5}, {0, 100, 1}, {50, 0, 1}};
  for (const auto& c : scales) EXPECT_DOUBLE_EQ(dimensionTextScale(c.text, c.length), c.scale);
  // A vertical label is the horizontal one turned three quarter turns (the glyphs, rasterised
  // turned, may differ by a shade at their edges).
  for (const QString& text : {QString(), QStringLiteral("297 mm")}) {
    SCOPED_TRACE(text.toStdString());
    const QImage across = render([text](QPainter& p, QSizeF s) { DimensionLabelFace{text}.paint(p, s); }, QSize(120, 16));
    const QImage up = render([text](QPainter& p, QSizeF s) { DimensionLabelFace{text, true}.paint(p, s); }, QSize(16, 120));
    const QImage turned = across.transformed(QTransform().rotate(-90));
    ASSERT_EQ(up.size(), turned.size());
    int differ = 0;
    // Counts pixels whose alpha differs by more than 96 of 255. Up to 40 of the 1920 may do so for
    // a text, none for the empty label.
    for (int y = 0; y < up.height(); ++y)
      for (int x = 0; x < up.width(); ++x) differ += std::abs(qAlpha(up.pixel(x, y)) - qAlpha(turned.pixel(x, y))) > 96;
    EXPECT_LE(differ, text.isEmpty() ? 0 : 40);
  }
  DimensionLabel vertical({QStringLiteral("297 mm"), true});
  EXPECT_EQ(vertical.width(), 16);
  DimensionLabel horizontal({QStringLiteral("210 mm")});
  EXPECT_EQ(horizontal.height(), 16);
}

}  // namespace
}  // namespace quvrel::test
