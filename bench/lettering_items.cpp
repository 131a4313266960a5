// Lettering items through the real engine library: 200 bubbles of every shape, with one to three
// tails and 120 characters each, on the default sheet. Prints the time of reading every item's
// picture (the item list, 73, and each outline, 21), of recording them for the canvas, and of one
// drag step of a bubble (52, 73, 21 for the moved item, drawVectorPicture), beside Qt building the
// same outlines itself with QPainterPath (an ellipse and the text, addEllipse and addText).
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bridge/engine_calls.h"
#include "lettering/recorded_picture.h"

#include "bench_support.h"

using namespace quvrel;
using bench::ms;
using bench::Steps;

namespace {

constexpr int kItems = 200;
constexpr int kSteps = 300;
constexpr int kSheetWidth = 2480;
constexpr int kSheetHeight = 3508;
constexpr double kDragBudgetMs = 2.0;

const char* const kShapes[] = {"oval",  "rounded", "box",   "cut",    "banner", "cloud",
                               "puffy", "scallop", "burst", "spikes", "blast",  "none"};

QString words(int i) {
  QString text;
  const QString sentence = QStringLiteral("Le petit renard regarde la lune et se demande comment l'attraper ce soir. ");
  while (text.size() < 120) text += sentence;
  text.truncate(120);
  text[0] = QChar(u'A' + i % 26);
  return text;
}

QRectF cellOf(int i) {
  const double w = kSheetWidth / 10.0, h = kSheetHeight / 20.0;
  return QRectF((i % 10) * w + w * 0.08, (i / 10) * h + h * 0.12, w * 0.84, h * 0.76);
}

qsizetype floatsOf(const VectorPicture& p) { return p.commands.size(); }

// One drag step as the canvas makes it: the engine moves the part, the item list is read, the moved
// item's picture is asked for and recorded, and the recording painted where the item lies.
Steps dragSteps(const DrawingSession& sheet, quint64 id, const QString& mode, QPointF from, QPointF step,
                QImage& canvas) {
  Steps steps;
  QElapsedTimer timer;
  if (!engineBeginBubbleDrag(sheet, id, mode, from.x(), from.y())) return steps;
  for (int i = 1; i <= kSteps; ++i) {
    timer.start();
    const QPointF at = from + step * (i % 60);
    engineDragBubble(sheet, at.x(), at.y(), false);
    const QList<LetteringItemStamp> stamps = engineLetteringItemList(sheet);
    const std::optional<VectorPicture> picture = engineLetteringItemOutline(sheet, id);
    const RecordedPicture recorded = picture ? recordVectorPicture(*picture) : RecordedPicture{};
    QPainter p(&canvas);
    p.scale(0.25, 0.25);
    for (const LetteringItemStamp& s : stamps)
      if (s.id == id) p.setTransform(QTransform(s.placement[0], s.placement[1], s.placement[2], s.placement[3],
                                                s.placement[4], s.placement[5]),
                                     true);
    recorded.paint(p);
    p.end();
    steps.nanos.push_back(timer.nsecsElapsed());
  }
  engineEndBubbleDrag(sheet);
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (!bench::startEngineLibrary()) {
    std::fprintf(stderr, "the engine library did not initialise\n");
    return 1;
  }

  const DrawingSession sheet = engineNewSheet(kSheetWidth, kSheetHeight, QStringLiteral("Couleurs"));
  // One canvas pixel per sheet pixel: the points below are sheet points.
  engineSetViewportSize(sheet, kSheetWidth, kSheetHeight);
  std::vector<quint64> ids;
  for (int i = 0; i < kItems; ++i) {
    const QRectF box = cellOf(i);
    const quint64 id = engineAddBubble(sheet, QStringLiteral("speech"), box.left(), box.top(), box.right(), box.bottom());
    LetteringItem item = *engineLetteringItem(sheet, id);
    item.shape = QString::fromLatin1(kShapes[i % 12]);
    item.text = words(i);
    item.fontSize = 18;
    engineUpdateLetteringItem(sheet, item);
    for (int t = 1; t < 1 + i % 3; ++t) engineAddTail(sheet, id);
    ids.push_back(id);
  }

  QElapsedTimer timer;
  timer.start();
  QList<LetteringItemStamp> stamps = engineLetteringItemList(sheet);
  std::vector<VectorPicture> pictures;
  for (const LetteringItemStamp& s : stamps) pictures.push_back(engineLetteringItemOutline(sheet, s.id).value_or(VectorPicture{}));
  const qint64 firstRead = timer.nsecsElapsed();
  timer.start();
  stamps = engineLetteringItemList(sheet);
  for (const LetteringItemStamp& s : stamps) (void)engineLetteringItemOutline(sheet, s.id);
  const qint64 againRead = timer.nsecsElapsed();
  qsizetype floats = 0, paths = 0;
  for (const VectorPicture& p : pictures) {
    floats += floatsOf(p);
    paths += p.ends.size();
  }
  timer.start();
  std::vector<RecordedPicture> recorded;
  for (const VectorPicture& p : pictures) recorded.push_back(recordVectorPicture(p));
  const qint64 recording = timer.nsecsElapsed();

  // Qt alone, the same count of outlines: each item's ellipse and its 120 characters in its font.
  QFont font(QStringLiteral("Geist"));
  font.setPixelSize(18);
  timer.start();
  std::vector<QPainterPath> plain;
  qsizetype elements = 0;
  for (int i = 0; i < kItems; ++i) {
    QPainterPath path;
    const QRectF box = cellOf(i);
    path.addEllipse(box);
    path.addText(box.left(), box.center().y(), font, words(i));
    elements += path.elementCount();
    plain.push_back(std::move(path));
  }
  const qint64 qtBuild = timer.nsecsElapsed();

  QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  const quint64 moved = ids[100];  // an oval with three tails
  const LetteringItem item = *engineLetteringItem(sheet, moved);
  Steps move = dragSteps(sheet, moved, QStringLiteral("move"), QPointF(item.centreX, item.centreY), QPointF(2, 1), canvas);
  const TailPoint tip = item.tail.at(1);
  Steps tail = dragSteps(sheet, moved, QStringLiteral("tail:1"),
                         QPointF(item.centreX + tip.tipX, item.centreY + tip.tipY), QPointF(1.5, 2), canvas);
  if (move.nanos.empty() || tail.nanos.empty()) {
    std::fprintf(stderr, "the drag did not start\n");
    return 1;
  }

  std::printf("%d bubbles on a %d x %d sheet: 12 shapes, 1 to 3 tails, 120 characters each\n", kItems, kSheetWidth,
              kSheetHeight);
  std::printf("engine, item list (73) and every item's picture (21), first time: %.1f ms (%lld floats in %lld paths)\n",
              ms(firstRead), static_cast<long long>(floats), static_cast<long long>(paths));
  std::printf("engine, the same again with no item changed: %.1f ms\n", ms(againRead));
  std::printf("application, recording the %d pictures for the canvas (drawVectorPicture into paths and brushes): %.1f ms\n",
              kItems, ms(recording));
  std::printf("Qt alone, %d outlines with QPainterPath (addEllipse and addText of the same text): %.1f ms (%lld elements)\n",
              kItems, ms(qtBuild), static_cast<long long>(elements));
  const double moveMedian = move.median(), tailMedian = tail.median();
  std::printf("drag step moving a bubble (52, 73, 21 for it, drawVectorPicture): median %.3f ms, worst %.3f ms over %d steps\n",
              moveMedian, move.worst(), kSteps);
  std::printf("drag step moving a tail (its picture made again each step): median %.3f ms, worst %.3f ms over %d steps\n",
              tailMedian, tail.worst(), kSteps);
  if (moveMedian > kDragBudgetMs)
    std::printf("WARNING: a bubble's drag step takes %.3f ms at the median, over %.1f ms\n", moveMedian, kDragBudgetMs);
  if (tailMedian > kDragBudgetMs)
    std::printf("WARNING: a tail's drag step takes %.3f ms at the median, over %.1f ms\n", tailMedian, kDragBudgetMs);
  return 0;
}
