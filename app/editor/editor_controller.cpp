/*
 * Sets up the editor over a drawing, swaps that drawing for another and releases it, and hands the
 * document's bindings to the members that keep them. Setters store first and then emit changed();
 * where the canvas shows the value, canvasRevision rises in between. Unsaved work is found by
 * comparing the engine's history counter with a stored mark, so the mark must be taken again
 * whenever the session is exchanged.
 */
#include "editor/editor_controller.h"

#include <limits>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "lettering/lettering_controller.h"

namespace quvrel {

std::int64_t historyCounterValue(quint64 counter) {
  constexpr auto largest = quint64(std::numeric_limits<std::int64_t>::max());
  // A plain cast would turn 2^63 and above negative; such counters all answer 9223372036854775807
  // instead, so they also compare equal to one another.
  return counter > largest ? std::numeric_limits<std::int64_t>::max() : std::int64_t(counter);
}

EditorController::EditorController(DrawingSession session, UiText texts, QObject* parent) : QObject(parent) {
  // The qualified name is needed: inside the class, engineBrushIds() means the member, which
  // answers the list in tools_ that this call is about to fill.
  tools_.setEngineLists(quvrel::engineBrushIds(), engineBlendModes(), engineScreentoneIds());
  texts_ = std::move(texts);
  session_ = std::move(session);
  for (const QString& id : tools_.brushIds()) {
    std::optional<BrushSettings> settings = engineBrushSettings(id);
    if (!settings) throw StateError(QStringLiteral("the engine has no default settings for the brush ") + id);
    tools_.putBrushSettings(id, *settings);
  }
  // Comes after the loop because the push needs the settings just stored for the brushes.
  pushBrushToEngine();
  setHand();
  reloadEngineState();
  refreshLetteringItems();
  // The blank start-up sheet is no unsaved work, whatever its set-up left in the history.
  markSaved();
  connect(&AppPreferences::instance(), &AppPreferences::revisionChanged, this, &EditorController::notify);
  connect(&previews_, &ToolPreviews::changed, this, &EditorController::notify);
  startDetached(loadWindowPlaces());
}

EditorController::~EditorController() { disposed_ = true; }

void EditorController::setTexts(UiText texts) {
  texts_ = std::move(texts);
  raiseCanvasRevision();
  notify();
}

LetteringController& EditorController::lettering() {
  if (!lettering_) lettering_ = new LetteringController(*this, this);
  return *lettering_;
}

DrawingSession EditorController::attachSession(DrawingSession session) {
  // Must precede the exchange, so that a stroke under way ends while session_ is still the drawing
  // it was begun on.
  endGesture();
  DrawingSession previous = std::exchange(session_, std::move(session));
  guides_.resetForDrawing();
  // The new drawing has no perspective for the window to show.
  if (guides_.guideWindowKind() == QLatin1String("perspective")) guides_.setGuideWindowKind(QString());
  selection_.clear();
  selection_.resetTransforms();
  mirror_.setAdjustmentPreview(std::nullopt);
  images_.clear();
  // The new drawing's grid is laid out afresh; the old size says nothing about it.
  mirror_.forgetSize();
  pushBrushToEngine();
  setHand();
  // Read after the guides' reset, so the new session receives the symmetry that the reset left.
  engineSetSymmetry(session_, guides_.symmetry());
  // Before the canvas is laid out there is no viewport, and both the size and the fit are skipped.
  if (const std::optional<QSizeF> viewport = mirror_.canvasViewport()) {
    engineSetViewportSize(session_, viewport->width(), viewport->height());
    fitSheet();
  }
  // Every tile of the new drawing is waiting to be fetched.
  engineMarkAllTilesDirty(session_);
  // Reads the new session's counter after the settings were pushed, so anything they added to its
  // history does not count as unsaved work.
  markSaved();
  refreshView();
  resetLetteringItems();
  syncAfterEngineEdit();
  return previous;
}

void EditorController::dispose() {
  // A second call does nothing, so the members and the session are released once.
  if (disposed_) return;
  disposed_ = true;
  disconnect(&AppPreferences::instance(), nullptr, this, nullptr);
  status_.stop();
  images_.dispose();
  binding_.releasePlace();
  tools_.clearScreentonePreviews();
  previews_.dispose();
  librarySamples_.dispose();
  pagePreviews_.dispose();
  session_.dispose();
}

void EditorController::setCallbacks(EditorCallbacks callbacks) {
  callbacks_ = std::move(callbacks);
  notify();
}

void EditorController::setTitle(std::optional<QString> title) {
  binding_.setTitle(std::move(title));
  notify();
}

void EditorController::setBackLabel(QString label) {
  binding_.setBackLabel(std::move(label));
  notify();
}

void EditorController::setPages(QList<PageInfo> pages) {
  binding_.setPages(std::move(pages));
  notify();
}

void EditorController::setHooks(EditorHooks hooks) {
  // Pictures of another project (or of none) are not kept; the grid asks again.
  const bool sameProject = hooks.project == binding_.hooks().project;
  // With the same project and a picture hook present, the loader already set stays and the new one
  // is not installed.
  if (!sameProject || !hooks.panelPicture) pagePreviews_.setLoader(hooks.panelPicture);
  if (!hooks.openPage) windows_.closePagesPanel();
  // Last, because the project comparison needs the old hooks and the move gives away the new ones.
  binding_.setHooks(std::move(hooks));
  notify();
}

void EditorController::setPlace(std::optional<EditPlace> place) {
  binding_.setPlace(std::move(place));
  raiseCanvasRevision();
  notify();
}

void EditorController::setBackdropShown(bool on) {
  // A false answer ends the call without a repaint or a notification.
  if (!binding_.setBackdropShown(on)) return;
  raiseCanvasRevision();
  notify();
}

void EditorController::notify() { Q_EMIT changed(); }

// The counter rises before the signal goes out: from 4, listeners receive 5 and canvasRevision()
// already answers 5.
void EditorController::raiseCanvasRevision() { Q_EMIT canvasRevisionChanged(++canvasRevision_); }
void EditorController::raiseOverlayRevision() { Q_EMIT overlayRevisionChanged(++overlayRevision_); }

std::int64_t EditorController::historyPosition() const { return historyCounterValue(engineHistoryState(session_)); }

std::int64_t EditorController::markSaved() {
  historyMark_ = historyPosition();
  return historyMark_;
}

// Any difference counts, not just a higher position: with the mark at 7, position 5 is unsaved
// too.
bool EditorController::hasUnsavedChanges() const { return historyPosition() != historyMark_; }

void EditorController::reportEngineFailure(const QString& tag, const std::exception_ptr& error) {
  failures_.report(tag, error);
}

QString EditorController::failureStatusText(const std::exception_ptr& error) const {
  return EngineFailures::statusText(error, texts_);
}

void EditorController::reportCommandFailure(const QString& name, const std::exception_ptr& error, bool showText) {
  // The journal entry is made even when showText is false; only the status depends on it.
  reportEngineFailure(QStringLiteral("engine.") + name, error);
  if (showText) showStatus(failureStatusText(error));
}

void EditorController::setOpenPanel(Panel panel) {
  if (windows_.setOpenPanel(panel)) notify();
}

void EditorController::closeMenus() {
  if (windows_.closeMenus()) notify();
}

}  // namespace quvrel
