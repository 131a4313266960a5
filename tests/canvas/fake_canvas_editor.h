/*
 * Stands in for the canvas editor in tests: commands become text lines, and queries return public
 * fields that the test fills in beforehand. Lines pass through record(), which keeps them in `all`
 * and, unless their first word is listed in `quiet`, in `calls` too. Hovering, the quick ring and
 * the viewport also update the fields their getters return, whereas panning and zooming leave
 * `view` as the test set it. A view registers through watchCanvas(); after that raiseCanvas(),
 * raiseOverlay() and notifyChanged() run its callbacks.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "canvas/canvas_editor.h"

namespace quvrel::test {

// A CanvasEditor that writes every call it receives as one line ("start 10,20 0.5", "cancel",
// "hover none", …) and answers from fields the test sets.
class FakeCanvasEditor : public CanvasEditor {
 public:
  QStringList calls;
  // Calls whose lines are left out of `calls` (the chatty ones a test does not look at).
  QStringList quiet{QStringLiteral("tilt"), QStringLiteral("hover"), QStringLiteral("refreshView")};

  // The answer of startGesture(), whatever the point or pressure; a refused start still leaves its
  // "start" line.
  bool startResult = true;
  bool penOnlyValue = false;
  std::vector<QuickRingEntry> ringEntries;
  bool ringOpen = false;
  QPointF ringCentre;
  std::optional<int> ringHighlight;

  std::optional<ViewState> view;
  QSize sheet{0, 0};
  int tileSide = 256;
  QHash<QPoint, QImage> tiles;
  QHash<QPoint, TileReductions> reductions;
  std::optional<QImage> onion;
  // Mutable because paintLetteringItems() is const and still has to note its argument.
  mutable QList<QRectF> letteringPainted;  // the visible areas the content painter handed over
  QList<LetteringMark> lettering;
  std::optional<SelectionPath> outline;
  std::optional<SelectionOutline> companion;
  std::optional<QPointF> hover;
  int handle = 0;
  bool distort = false;
  double cursorSize = 10.0;
  QString tool = QStringLiteral("pinceau");
  Panel panel = Panel::none;
  QString filter = QStringLiteral("aucun");
  std::optional<QSizeF> viewport;
  CanvasGuides guides;

  // The canvas's watch, to raise the revisions by hand.
  CanvasEditorWatch watch;
  // Turns null when the receiver is destroyed, so the raise functions don't run a callback whose
  // captures may have gone with it.
  QPointer<QObject> watcher;
  void raiseCanvas() {
    // Both tests are needed: the receiver may be gone, and calling an empty std::function would
    // throw.
    if (watcher && watch.canvas) watch.canvas();
  }
  void raiseOverlay() {
    if (watcher && watch.overlay) watch.overlay();
  }
  void notifyChanged() {
    if (watcher && watch.changed) watch.changed();
  }

  // Lines of the calls with this first word.
  QStringList callsOf(const QString& word) const {
    // Searches `all`, so quiet calls are found as well. The added space keeps a word from matching
    // a longer one: "view" does not find "viewport 900x700".
    QStringList out;
    for (const QString& line : all)
      if (line == word || line.startsWith(word + QLatin1Char(' '))) out << line;
    return out;
  }
  // Both lists go together, or callsOf() would still find lines from before. The state fields keep
  // their values.
  void clear() {
    calls.clear();
    all.clear();
  }

  bool startGesture(QPointF p, double pressure) override {
    record(QStringLiteral("start %1 %2").arg(pointText(p)).arg(pressure));
    return startResult;
  }
  void updateGesture(QPointF p, double pressure) override {
    record(QStringLiteral("update %1 %2").arg(pointText(p)).arg(pressure));
  }
  void completeGesture() override { record(QStringLiteral("complete")); }
  void cancelGesture() override { record(QStringLiteral("cancel")); }
  void withdrawGesture() override { record(QStringLiteral("withdraw")); }
  void hoverAt(std::optional<QPointF> p) override {
    hover = p;
    record(p ? QStringLiteral("hover ") + pointText(*p) : QStringLiteral("hover none"));
    // Raised after `hover` is stored, so an overlay callback that asks hoverPosition() gets the
    // new point.
    raiseOverlay();
  }
  void undo() override { record(QStringLiteral("undo")); }
  void redo() override { record(QStringLiteral("redo")); }

  std::vector<QuickRingEntry> quickTools() override { return ringEntries; }
  RadialMenuState* quickRingState() override { return nullptr; }
  bool quickRingOpen() const override { return ringOpen; }
  QPointF quickRingCentre() const override { return ringCentre; }
  std::optional<int> highlightedRingEntry() const override { return ringHighlight; }
  void openQuickRing(QPointF centre) override {
    ringOpen = true;
    ringCentre = centre;
    // A ring opened again starts without the highlight left from the last time.
    ringHighlight.reset();
    record(QStringLiteral("openRing ") + pointText(centre));
  }
  void closeQuickRing() override {
    ringOpen = false;
    ringHighlight.reset();
    record(QStringLiteral("closeRing"));
  }
  void highlightRingEntry(std::optional<int> index) override {
    // A highlight on a closed ring, or on the entry already lit, leaves no line: asking for entry
    // 2 twice gives one "highlight 2".
    if (!ringOpen || index == ringHighlight) return;
    ringHighlight = index;
    record(index ? QStringLiteral("highlight %1").arg(*index) : QStringLiteral("highlight none"));
  }

  void setPenTilt(float tilt, float orientation) override {
    record(QStringLiteral("tilt %1 %2").arg(tilt).arg(orientation));
  }
  void viewPan(float dx, float dy) override { record(QStringLiteral("pan %1,%2").arg(dx).arg(dy)); }
  void viewTwoFinger(QPointF a0, QPointF b0, QPointF a1, QPointF b1) override {
    record(QStringLiteral("twoFinger %1 %2 %3 %4").arg(pointText(a0), pointText(b0), pointText(a1), pointText(b1)));
  }
  void zoomAt(QPointF focus, double factor) override {
    // The line holds just the focus; the factor is kept as a number that a test can compare with a
    // tolerance.
    lastZoomFactor = factor;
    record(QStringLiteral("zoom %1").arg(pointText(focus)));
  }
  void fitView() override { record(QStringLiteral("fit")); }
  void refreshView() override { record(QStringLiteral("refreshView")); }
  const std::optional<QSizeF>& canvasViewport() const override { return viewport; }
  void setCanvasViewport(QSizeF size) override {
    viewport = size;
    record(QStringLiteral("viewport %1x%2").arg(size.width()).arg(size.height()));
  }
  void scheduleRefresh() override { record(QStringLiteral("scheduleRefresh")); }
  bool penOnly() const override { return penOnlyValue; }

  const std::optional<ViewState>& viewState() const override { return view; }
  QSize canvasSize() const override { return sheet; }
  int canvasTileSize() const override { return tileSide; }
  const QHash<QPoint, QImage>& canvasTileImages() const override { return tiles; }
  const QHash<QPoint, TileReductions>& canvasTileReductions() const override { return reductions; }
  // Points into the field itself, so the pointer is good until the test resets `onion` or destroys
  // the fake.
  const QImage* onionSkin() const override { return onion ? &*onion : nullptr; }
  void paintLetteringItems(QPainter&, const QRectF& visible) const override { letteringPainted.push_back(visible); }
  QList<LetteringMark> letteringMarks() const override { return lettering; }
  const std::optional<SelectionPath>& selectionOutline() const override { return outline; }
  const std::optional<SelectionOutline>& selectionCompanion() const override { return companion; }
  std::optional<QPointF> hoverPosition() const override { return hover; }
  int hoveredHandle() const override { return handle; }
  bool distortCorners() const override { return distort; }
  double brushCursorSize() const override { return cursorSize; }
  const QString& currentTool() const override { return tool; }
  Panel openPanel() const override { return panel; }
  const QString& viewFilter() const override { return filter; }
  CanvasGuides canvasGuides() const override { return guides; }
  void watchCanvas(QObject* receiver, CanvasEditorWatch w) override {
    // One watch at a time: a second registration replaces both the receiver and the callbacks of
    // the first.
    watcher = receiver;
    watch = std::move(w);
  }

  double lastZoomFactor = 0.0;
  // Every call, the quiet ones included.
  QStringList all;

  // arg() prints a double with at most six significant digits and no trailing zeros: (10.0,
  // 1234.567) becomes "10,1234.57". Expected lines must be written that way.
  static QString pointText(QPointF p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

 private:
  void record(const QString& line) {
    all << line;
    // The text up to the first space decides: "hover 10,20" gives "hover", which is quiet by
    // default, and "cancel" gives itself.
    if (!quiet.contains(line.section(QLatin1Char(' '), 0, 0))) calls << line;
  }
};

// A view of the sheet at the given zoom with its origin at (tx, ty), upright.
inline ViewState viewAt(double zoom, double tx = 0, double ty = 0) {
  ViewState v;
  v.scale = zoom;
  // The zoom is held twice, here and in `scale`, and the two must agree. viewAt(2, 30, 40) gives
  // {2, 0, 0, 2, 30, 40}; the zeros leave out rotation and shear.
  v.transform = {float(zoom), 0.0f, 0.0f, float(zoom), float(tx), float(ty)};
  return v;
}

}  // namespace quvrel::test
