// Lettering text through the real engine library: a French bubble of 500 characters with three
// styled spans (a bold word, an italic phrase, a coloured word), hyphenated, in an oval balloon.
// Prints the engine's time to lay the text out again (111 with a changed text, which lays it out
// and measures its fit), then keystroke to picture while typing 200 characters at its end (111,
// the item list 73, the item's picture 21, the caret 20), median and worst, beside a plain
// QTextLayout of the same text, font and width in the same run, and the ratio.
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bridge/engine_calls.h"

#include "bench_support.h"

using namespace quvrel;
using bench::ms;
using bench::Steps;

namespace {

constexpr int kSheetWidth = 2480;
constexpr int kSheetHeight = 3508;
constexpr int kLength = 500;
constexpr int kTyped = 200;
constexpr int kLayouts = 100;
constexpr double kKeystrokeBudgetMs = 4.0;
constexpr float kFontSize = 30;

QString frenchText() {
  const QString sentence = QString::fromUtf8(
      "Le capitaine regarde l\xE2\x80\x99horizon et murmure que cette extraordinaire tempête, "
      "anticonstitutionnellement annoncée, emportera tous les navires du port avant l\xE2\x80\x99aube. ");
  QString text;
  while (text.size() < kLength) text += sentence;
  text.truncate(kLength);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QUVREL_LANGUAGE", "fr");
  QGuiApplication app(argc, argv);
  if (!bench::startEngineLibrary()) {
    std::fprintf(stderr, "the engine library did not initialise\n");
    return 1;
  }

  const DrawingSession sheet = engineNewSheet(kSheetWidth, kSheetHeight, QStringLiteral("Couleurs"));
  engineSetViewportSize(sheet, kSheetWidth, kSheetHeight);
  const quint64 id = engineAddBubble(sheet, QStringLiteral("speech"), 400, 400, 1500, 1250);
  LetteringItem item = *engineLetteringItem(sheet, id);
  item.shape = QStringLiteral("oval");
  item.fontSize = kFontSize;
  item.hyphenate = true;
  item.align = QStringLiteral("center");
  engineUpdateLetteringItem(sheet, item);
  const QString text = frenchText();
  engineSetBubbleText(sheet, id, text);
  LetteringParams bold;
  bold.bold = true;
  const int word = int(text.indexOf(QStringLiteral("capitaine")));
  engineStyleTextRange(sheet, id, word, word + 9, bold);
  LetteringParams italic;
  italic.italic = true;
  const int phrase = int(text.indexOf(QStringLiteral("cette extraordinaire")));
  engineStyleTextRange(sheet, id, phrase, phrase + 20, italic);
  LetteringParams red;
  red.colour = 0xFFB0262Bu;
  const int port = int(text.indexOf(QStringLiteral("port")));
  engineStyleTextRange(sheet, id, port, port + 4, red);
  item = *engineLetteringItem(sheet, id);

  // Laying the whole text out again: each time two letters in the middle change, so nothing kept
  // from an earlier layout answers.
  Steps layouts;
  QElapsedTimer timer;
  for (int i = 0; i < kLayouts; ++i) {
    QString changed = text;
    changed[kLength / 2] = QChar(u'a' + i % 26);
    changed[kLength / 2 + 1] = QChar(u'a' + i / 26);
    timer.start();
    engineSetBubbleText(sheet, id, changed);
    layouts.nanos.push_back(timer.nsecsElapsed());
  }
  engineSetBubbleText(sheet, id, text);

  // Typing at the end, as the lettering controller and the canvas do per keystroke.
  Steps keys;
  QString typed = text;
  const QString more = QStringLiteral("Et puis le vent se leva sur la mer. ");
  engineBeginBubbleEdit(sheet);
  for (int i = 0; i < kTyped; ++i) {
    typed += more.at(i % more.size());
    timer.start();
    engineSetBubbleText(sheet, id, typed);
    const QList<LetteringItemStamp> stamps = engineLetteringItemList(sheet);
    const std::optional<VectorPicture> picture = engineLetteringItemOutline(sheet, id);
    const QList<float> caret = engineCaretQuad(sheet, id, qint32(typed.size()));
    keys.nanos.push_back(timer.nsecsElapsed());
    if (stamps.isEmpty() || !picture || caret.size() < 4) {
      std::fprintf(stderr, "a keystroke gave no picture or caret\n");
      return 1;
    }
  }
  engineEndBubbleEdit(sheet);
  const LetteringItem typedItem = *engineLetteringItem(sheet, id);

  // A plain QTextLayout of the same text in the same font and width (one pass, no hyphenation,
  // no spans, no outlines).
  QFont font(item.font);
  font.setPixelSize(int(kFontSize));
  const double width = 0.92 * 1100 * 0.85;
  Steps plain;
  int plainLines = 0;
  for (int i = 0; i < kLayouts; ++i) {
    QString changed = text;
    changed[kLength / 2] = QChar(u'a' + i % 26);
    changed[kLength / 2 + 1] = QChar(u'a' + i / 26);
    timer.start();
    QTextLayout layout(changed, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setAlignment(Qt::AlignHCenter);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    layout.endLayout();
    plain.nanos.push_back(timer.nsecsElapsed());
    plainLines = layout.lineCount();
  }

  const double layoutMedian = layouts.median(), keyMedian = keys.median(), plainMedian = plain.median();
  std::printf("a %d-character French bubble (oval, %.0f px, three spans, hyphenated, in \"%s\"), %s\n", kLength,
              double(kFontSize), qPrintable(item.font), item.textFits ? "fits" : "overflows");
  std::printf("engine, laying the text out again (111 with two letters changed): median %.3f ms, worst %.3f ms over %d\n",
              layoutMedian, layouts.worst(), kLayouts);
  std::printf("keystroke to picture, typing %d characters at the end (111, 73, 21, 20): median %.3f ms, worst %.3f ms\n",
              kTyped, keyMedian, keys.worst());
  std::printf("plain QTextLayout, same text, font and width (%d lines, one pass, no outlines): median %.3f ms\n",
              plainLines, plainMedian);
  std::printf("ratio, engine layout / plain QTextLayout: %.1f\n", plainMedian > 0 ? layoutMedian / plainMedian : 0.0);
  std::printf("after typing: %lld characters, %s, font size %.1f\n", static_cast<long long>(typedItem.text.size()),
              typedItem.textFits ? "fits" : "overflows", double(typedItem.fontSize));
  if (keyMedian > kKeystrokeBudgetMs)
    std::printf("WARNING: keystroke to picture takes %.3f ms at the median, over %.1f ms\n", keyMedian,
                kKeystrokeBudgetMs);
  return 0;
}
