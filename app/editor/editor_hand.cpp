// The editor's side of the hand window: the five hand values, kept by the preferences and sent to
// the engine after every change, the pen's pressure and its learning, and the window's place.
#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "editor/editor_controller.h"
#include "workspace/workspace_layout.h"

namespace quvrel {

// Sends the hand values to the engine as one set, read afresh from the preferences, which are
// their only store here. A change is merged into the current values and clamped, written to the
// preferences and only then sent, since setHand reads them back from there; sending first would
// pass on the old values. Pressure learning is a mode held by road_, and its result takes the same
// path as a change made by hand. An engine failure is reported and leaves the preferences as
// written.
void EditorController::setHand() {
  const HandValues v = handValues();
  HandSettings hand;
  hand.handFloor = v.floor;
  hand.handCeiling = v.ceiling;
  hand.handFirmness = v.firmness;
  hand.handSteady = v.steadiness;
  hand.handTidy = v.tidiness;
  try {
    engineSetHand(session_, hand);
  } catch (...) {
    reportEngineFailure(QStringLiteral("engine.setHand"), std::current_exception());
  }
}

// The receiver is the connection's context, so the callback is dropped when the receiver is
// destroyed and needs no disconnecting.
void EditorController::onRepaint(QObject* receiver, std::function<void()> callback) {
  connect(this, &EditorController::canvasRevisionChanged, receiver, [f = std::move(callback)] { f(); });
}

HandValues EditorController::handValues() const { return handValuesOf(AppPreferences::instance().values()); }

void EditorController::commitHandSettings(const HandChange& change) {
  AppPreferences::instance().update(handPreferencesUpdate(clampedHandValues(handValues(), change)));
  setHand();
  notify();
}

// Follows the path of commitHandSettings, but the preferences take the values through preview
// instead of update.
void EditorController::previewHandSettings(const HandChange& change) {
  AppPreferences::instance().preview(handPreferencesUpdate(clampedHandValues(handValues(), change)));
  setHand();
  notify();
}

void EditorController::resetHandSettings() {
  commitHandSettings(HandChange{.floor = 0.0, .ceiling = 1.0, .firmness = 1.0, .steadiness = 0.0, .tidiness = 0.0});
}

double EditorController::mapPenPressure(double penPressure) const {
  // The namespace is needed: inside the class the bare name would find this one-argument member
  // instead of the free function.
  return quvrel::mapPenPressure(penPressure, handValues());
}

void EditorController::startPressureLearning() {
  road_.setLearningPressure(true);
  showStatus(texts_.text(QStringLiteral("hand_learn_on")));
  notify();
}

void EditorController::keepLearnedPressure() {
  // Both ends are read before learning is switched off, so the decision rests on the range as it
  // was learnt.
  const double low = learnedLow(), high = learnedHigh();
  road_.setLearningPressure(false);
  if (learnedRangeKeepable(low, high)) {
    commitHandSettings(learnedHandChange(low, high));
    showStatus(texts_.text(QStringLiteral("hand_learn_done")));
  } else {
    showStatus(texts_.text(QStringLiteral("hand_learn_short")));
    // Too short a range leaves the hand values alone. The other branch is already notified by
    // commitHandSettings; here the ended mode still has to be announced.
    notify();
  }
}

std::optional<QPointF> EditorController::handWindowOffset() const { return windows_.windowPosition(kHandWindow); }

void EditorController::setHandWindowOffset(QPointF offset) { placeWindow(kHandWindow, offset, std::nullopt); }

}  // namespace quvrel
