/*
 * Holds the edited place and answers from it: with no place, dropping an image does nothing,
 * boardPlace gives nullopt and onionSkin gives null.
 */
#include "editor/panel_binding.h"

namespace quvrel {

void PanelBinding::setPlace(std::optional<EditPlace> place) {
  place_ = std::move(place);
  if (!place_) backdropShown_ = false;
}

void PanelBinding::dropPanelImage(quint64 panelId) {
  if (place_) place_->imageCache.remove(panelId);
}

std::optional<BoardPlaceInfo> PanelBinding::boardPlace() const {
  if (!place_) return std::nullopt;
  return BoardPlaceInfo{place_->drawing, place_->backdrop.has_value() && !place_->backdrop->isNull()};
}

bool PanelBinding::setBackdropShown(bool on) {
  if (backdropShown_ == on) return false;
  backdropShown_ = on;
  return true;
}

const QImage* PanelBinding::onionSkin() const {
  // Place and backdrop are checked before the dereference; the pointer returned must not be kept
  // past setPlace or releasePlace.
  if (!backdropShown_ || !place_ || !place_->backdrop || place_->backdrop->isNull()) return nullptr;
  return &*place_->backdrop;
}

}  // namespace quvrel
