// The guide templates' geometry and drawing, their preview, and the guide markers over the
// canvas: what each template is made of, the width of its lines at any scale and zoom, where it
// may draw, and the ruler and vanishing points as the feedback layer paints them.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

#include "canvas/canvas_content_painter.h"
#include "canvas/canvas_feedback_painter.h"
#include "canvas/guide_markers.h"
#include "canvas/guide_templates.h"
#include "canvas/sheet_backdrop_painter.h"
#include "fake_canvas_editor.h"

namespace quvrel::test {
namespace {

QImage transparentImage(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

template <typename Painter>
QImage rendered(const Painter& painter, int w, int h) {
  QImage image = transparentImage(w, h);
  QPainter p(&image);
  painter.paint(p, QSizeF(w, h));
  return image;
}

ViewState viewOf(double zoom, double tx, double ty) {
  ViewState view;
  view.scale = zoom;
  view.transform = {float(zoom), 0, 0, float(zoom), float(tx), float(ty)};
  return view;
}

// Pixels with any paint.
int paintedIn(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += qAlpha(image.pixel(x, y)) > 0;
  return n;
}

// The alpha down one column, in pixels of full coverage.
double coverageDown(const QImage& image, int x) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y) sum += qAlpha(image.pixel(x, y)) / 255.0;
  return sum;
}

TEST(GuideTemplates, CatalogueInItsOrderWithEachTemplatesLines) {
  struct Case {
    const char* key;
    const char* group;
    bool beneath;
    std::size_t lines;  // on a 2480 × 3508 sheet
  };
  const Case cases[] = {
      {"street", "scenes", false, 18}, {"room", "scenes", false, 7},   {"landscape", "scenes", false, 5},
      {"1pt", "grids", true, 26},      {"2pt", "grids", true, 35},     {"iso", "grids", true, 0},
      {"face", "figures", false, 6},   {"figure", "figures", false, 14}, {"bust", "figures", false, 5},
  };
  const std::vector<GuideTemplate>& catalogue = guideTemplates();
  ASSERT_EQ(catalogue.size(), std::size(cases));
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.key);
    EXPECT_EQ(catalogue[i].key, c.key);
    EXPECT_EQ(catalogue[i].group, c.group);
    EXPECT_EQ(catalogue[i].labelKey, QStringLiteral("tpl_") + c.key);
    EXPECT_EQ(catalogue[i].beneathDrawing, c.beneath);
    EXPECT_EQ(findGuideTemplate(QString::fromLatin1(c.key)), &catalogue[i]);
    if (c.lines) EXPECT_EQ(catalogue[i].geometry(2480, 3508).size(), c.lines);
  }
  EXPECT_EQ(findGuideTemplate(QStringLiteral("nowhere")), nullptr);
  EXPECT_EQ(findGuideTemplate(std::nullopt), nullptr);

  // The curves: the ridge and the shoulders are 57 points, start included.
  EXPECT_EQ(landscapeTemplate(1000, 800)[1].size(), 57u);
  EXPECT_EQ(bustTemplate(1000, 800)[4].size(), 57u);
  const TemplatePolyline cubic = templateCubic({0, 0}, {1, 2}, {3, 2}, {4, 0});
  ASSERT_EQ(cubic.size(), 28u);
  EXPECT_EQ(cubic.back(), QPointF(4, 0));
  const TemplatePolyline ellipse = templateEllipse(10, 20, 5, 3);
  ASSERT_EQ(ellipse.size(), 65u);
  EXPECT_EQ(ellipse.front(), QPointF(15, 20));
  EXPECT_EQ(ellipse.back(), ellipse.front());
  // The two-point grid's vanishing points lie off the sheet, on the horizon.
  EXPECT_EQ(twoPointTemplate(1000, 800)[1].front(), QPointF(-350, 400));
  EXPECT_EQ(twoPointTemplate(1000, 800)[2].front(), QPointF(1350, 400));
}

TEST(GuideTemplates, IsometricSpacingAndTheVanishingDotHaveFloors) {
  struct Case {
    double side;
    double spacing;
    std::size_t lines;  // two slanted lines per column from −W to 2W, then one per row
  };
  for (const Case& c : {Case{280, 28, 2 * 30 + 10}, Case{1400, 100, 2 * 42 + 14}, Case{100, 28, 2 * 11 + 4}}) {
    SCOPED_TRACE(c.side);
    EXPECT_DOUBLE_EQ(isometricSpacing(c.side, c.side), c.spacing);
    EXPECT_EQ(isometricTemplate(c.side, c.side).size(), c.lines);
  }
  // The dot's radius: 0.014 of the short side, at least 2.
  const auto dotRadius = [](double side) {
    const TemplatePolyline dot = onePointTemplate(side, side).back();
    return dot.front().x() - side / 2;
  };
  EXPECT_NEAR(dotRadius(100), 2, 1e-9);
  EXPECT_NEAR(dotRadius(1000), 14, 1e-9);
}

TEST(GuideTemplates, LineWidthKeepsToTheSheetAndTheScreen) {
  struct Case {
    double w, h, zoom, width;
  };
  for (const Case& c : {Case{1000, 1000, 1, 1000.0 / 380}, Case{200, 200, 1, 1}, Case{1000, 1000, 0.25, 4},
                        Case{3800, 1900, 1, 5}, Case{200, 200, 0, 1}, Case{200, 200, -2, 1}}) {
    SCOPED_TRACE(testing::Message() << c.w << " × " << c.h << " at " << c.zoom);
    EXPECT_DOUBLE_EQ(templateLineWidth(c.w, c.h, c.zoom), c.width);
  }
}

TEST(GuideTemplates, DrawnClippedToTheSheetAndAsWideAtAnyScale) {
  const GuideTemplate& onePoint = *findGuideTemplate(QStringLiteral("1pt"));
  // Moved to the top-left corner, the template draws only on the sheet: the rays that would
  // leave it through the corner stay inside the 200 × 200 sheet of a 400 × 400 image.
  QImage image = transparentImage(400, 400);
  {
    QPainter p(&image);
    drawGuideTemplate(p, onePoint, {200, 200}, Qt::black, 2, {0, 0});
  }
  EXPECT_GT(paintedIn(image, {0, 0, 200, 200}), 0);
  EXPECT_EQ(paintedIn(image, {200, 0, 200, 400}) + paintedIn(image, {0, 200, 200, 200}), 0);

  // The horizon of the one-point grid keeps its width in sheet pixels at scale 1 and 2.
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    QImage line = transparentImage(200, 200);
    QPainter p(&line);
    drawGuideTemplate(p, onePoint, {200, 200}, Qt::black, 6, {0.5, 0.5}, scale);
    p.end();
    // Column 20 crosses the horizon and, near the edge, the rays at ±15° ± 15° far apart.
    double across = 0;
    for (int y = 90; y <= 110; ++y) across += qAlpha(line.pixel(20, y)) / 255.0;
    EXPECT_NEAR(across, 6, 0.6);
  }
}

TEST(TemplatePreviewPainter, LinesAre1Point2PixelsWideAtAnyPreviewSize) {
  const GuideTemplate* bust = findGuideTemplate(QStringLiteral("bust"));
  for (const double k : {0.5, 0.1}) {
    SCOPED_TRACE(k);
    const QSizeF sheet(1000, 1000);
    const int side = int(1000 * k);
    QImage image = transparentImage(side, side);
    QPainter p(&image);
    TemplatePreviewPainter{bust, sheet}.paint(p, QSizeF(side, side));
    p.end();
    // The vertical axis at the sheet's middle, crossed by a row below the head.
    double across = 0;
    const int y = int(0.8 * side);
    for (int x = 0; x < side; ++x) {
      const double d = std::abs(x + 0.5 - side / 2.0);
      if (d < 4) across += qAlpha(image.pixel(x, y)) / 255.0;
    }
    EXPECT_NEAR(across, TemplatePreviewPainter::kLineWidth, 0.3);
  }
  EXPECT_EQ((TemplatePreviewPainter{bust, {10, 20}}), (TemplatePreviewPainter{bust, {10, 20}}));
  EXPECT_NE((TemplatePreviewPainter{bust, {10, 20}}), (TemplatePreviewPainter{bust, {10, 21}}));
}

TEST(GuideMarkers, RulerOutlineNeedsTwoWholePoints) {
  struct Case {
    const char* name;
    QList<float> outline;
    bool drawn;
  };
  for (const Case& c : {Case{"empty", {}, false}, Case{"three numbers", {10, 50, 90}, false},
                        Case{"five numbers: one segment", {10, 50, 90, 50, 300}, true}}) {
    SCOPED_TRACE(c.name);
    QImage image = transparentImage(100, 100);
    QPainter p(&image);
    paintRulerOutline(p, c.outline);
    p.end();
    EXPECT_EQ(paintedIn(image, image.rect()) > 0, c.drawn);
    if (c.drawn) EXPECT_EQ(qAlpha(image.pixel(50, 80)), 0) << "the trailing number goes nowhere";
  }
}

TEST(GuideMarkers, VanishingPointsAreDrawnWhereTheViewShowsThemOnlyInPerspective) {
  FakeCanvasEditor editor;
  editor.view = viewOf(2, 10, 20);
  editor.guides.vanishingPoints = {{20, 20}, {60, 40}};
  // A ring at radius 11.5 is painted only around the point being dragged.
  const auto ringAt = [](const QImage& image, QPointF c) { return qAlpha(image.pixel((c + QPointF(11.5, 0)).toPoint())); };
  for (const QString& mode : {QStringLiteral("droite"), QStringLiteral("ellipse"), QStringLiteral("perspective")}) {
    SCOPED_TRACE(mode.toStdString());
    editor.guides.rulerMode = mode;
    const QImage image = rendered(CanvasFeedbackPainter{&editor}, 200, 200);
    const bool shown = mode == QLatin1String("perspective");
    EXPECT_EQ(qAlpha(image.pixel(50, 60)) > 0, shown) << "the centre of (20, 20) through the view";
    EXPECT_EQ(qAlpha(image.pixel(130, 100)) > 0, shown);
    EXPECT_EQ(qAlpha(image.pixel(20, 20)), 0) << "not where the sheet point would be without the view";
    if (shown) EXPECT_EQ(ringAt(image, {50, 60}), 0) << "no point dragged: all of radius 10";
    EXPECT_EQ(CanvasFeedbackPainter{&editor}.bounds().contains(QPointF(130, 100)), shown);
  }
  editor.guides.draggedVanishingPoint = 1;
  const QImage image = rendered(CanvasFeedbackPainter{&editor}, 200, 200);
  EXPECT_EQ(ringAt(image, {50, 60}), 0);
  EXPECT_GT(ringAt(image, {130, 100}), 0);

  EXPECT_EQ(vanishingPointNear({{0, 0}, {10, 0}}, {30, 0}), 1);
  EXPECT_EQ(vanishingPointNear({{0, 0}, {10, 0}}, {5, 0}), 0);
  EXPECT_EQ(vanishingPointNear({{0, 0}}, {26.5, 0}), std::nullopt);
}

TEST(GuideTemplatePainters, GridsLieBeneathTheDrawingAndTheOthersOverIt) {
  FakeCanvasEditor editor;
  editor.view = viewOf(0.5, 0, 0);
  editor.sheet = QSize(400, 400);
  for (const char* key : {"2pt", "room"}) {
    SCOPED_TRACE(key);
    editor.guides.templateKey = QString::fromLatin1(key);
    const bool grid = findGuideTemplate(editor.guides.templateKey)->beneathDrawing;
    const QImage backdrop = rendered(SheetBackdropPainter::of(editor), 200, 200);
    const QImage content = rendered(CanvasContentPainter{&editor, nullptr}, 200, 200);
    // Grey lines on the white sheet in one layer, nothing in the other.
    int greyOnSheet = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) greyOnSheet += qRed(backdrop.pixel(x, y)) < 250;
    EXPECT_EQ(greyOnSheet > 0, grid);
    EXPECT_EQ(paintedIn(content, content.rect()) > 0, !grid);
  }
  // A template changed repaints the backdrop's scene; one the catalogue lacks is none.
  const SheetBackdropPainter before = SheetBackdropPainter::of(editor);
  editor.guides.templateScale = 2;
  EXPECT_FALSE(SheetBackdropPainter::of(editor) == before);
  editor.guides.templateKey = QStringLiteral("nowhere");
  EXPECT_EQ(SheetBackdropPainter::of(editor).templateKey, std::nullopt);

  // While placing, the cross at the centre is 28 screen pixels across at any zoom.
  editor.guides.templateKey = QStringLiteral("face");
  editor.guides.templatePlacing = true;
  editor.guides.templateScale = 1;
  QImage image = transparentImage(200, 200);
  QPainter p(&image);
  p.setTransform(QTransform(0.5, 0, 0, 0.5, 0, 0));
  CanvasGuides onlyCross = editor.guides;
  onlyCross.templateKey = QStringLiteral("1pt");  // beneath: only the cross is drawn here
  paintTemplateOver(p, onlyCross, {400, 400}, 0.5);
  p.end();
  EXPECT_GT(qAlpha(image.pixel(100 + 13, 100)), 0);
  EXPECT_EQ(qAlpha(image.pixel(100 + 16, 100)), 0);
}

}  // namespace
}  // namespace quvrel::test
