/*
 * Lets the user choose a project's place from a row of chips, one for each offer of the installed
 * CloudPlaces. A tap selects the place at once, shows an error or starts a connection, depending
 * on the offer's access. rebuild brings the chips, the selection and the error line into step with
 * the members, and also runs when the source is replaced, through the notifier's signal.
 */
#include "core/cloud_place_picker.h"

#include <QVBoxLayout>

#include "base/async.h"
#include "core/error_report.h"
#include "kit/app_palette.h"
#include "kit/choice_rows.h"
#include "kit/flow_layout.h"
#include "kit/text_block.h"

namespace quvrel {

namespace {
// The source is not owned: installing another one does not delete the former.
CloudPlaces*& installedPlaces() {
  static CloudPlaces* places = nullptr;
  return places;
}
}  // namespace

CloudPlacesNotifier& cloudPlacesNotifier() {
  static CloudPlacesNotifier notifier;
  return notifier;
}

CloudPlaces* cloudPlaces() { return installedPlaces(); }
void setCloudPlaces(CloudPlaces* places) {
  installedPlaces() = places;
  // Sent after the pointer is stored, so pickers that rebuild at once already read the new offers.
  Q_EMIT cloudPlacesNotifier().changed();
}

std::vector<CloudPlaceOffer> cloudPlaceOffers() {
  if (CloudPlaces* places = cloudPlaces()) {
    std::vector<CloudPlaceOffer> offers = places->offers();
    // An empty list falls through to the local place, so the result has at least one entry.
    if (!offers.empty()) return offers;
  }
  return {CloudPlaceOffer{localCloudPlace, CloudPlaceOffer::Access::ready}};
}

// The arguments are taken by value so that they live in the coroutine while it is suspended. A
// failed link is reported and not thrown on.
QCoro::Task<> linkNewProject(ProjectHandle project, QString place) {
  CloudPlaces* places = cloudPlaces();
  if (place == localCloudPlace || !places) co_return;
  try {
    auto linking = places->linkProject(project, place);
    co_await std::move(linking);
  } catch (...) {
    reportError(QStringLiteral("cloud.setPlace"), std::current_exception());
  }
}

CloudPlacePicker::CloudPlacePicker(UiText texts, QString value, std::function<void(const QString&)> onChanged,
                                   QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), value_(std::move(value)), onChanged_(std::move(onChanged)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  chips_ = new QWidget(this);
  new FlowLayout(chips_, 8, 8);
  layout->addWidget(chips_);
  errorLine_ = new TextView(QString(), kitTextStyle(12, 500, AppPalette::current().danger), this);
  errorLine_->hide();
  layout->addWidget(errorLine_);
  rebuild();
  connect(&cloudPlacesNotifier(), &CloudPlacesNotifier::changed, this, [this] { rebuild(); });
}

// Does not call onChanged_; only taps do. A place without a chip leaves nothing selected.
void CloudPlacePicker::setValue(const QString& place) {
  value_ = place;
  rebuild();
}

ToggleChip* CloudPlacePicker::chip(const QString& place) const {
  for (const auto& [name, chip] : chipList_)
    if (name == place) return chip;
  return nullptr;
}

void CloudPlacePicker::rebuild() {
  const std::vector<CloudPlaceOffer> offers = cloudPlaceOffers();
  // A chip gets its hint when it is made, so a connection under way also forces new chips.
  // Otherwise the old ones stay and only their selection changes.
  if (offers != shown_ || connecting_) {
    // Later: the tapped chip may be the one whose press is being handled.
    for (const auto& entry : chipList_) {
      // Taken out and hidden at once, so that old chips do not show beside the new ones until they
      // are deleted.
      chips_->layout()->removeWidget(entry.second);
      entry.second->hide();
      entry.second->deleteLater();
    }
    chipList_.clear();
    shown_ = offers;
    QPointer<CloudPlacePicker> self(this);
    for (const CloudPlaceOffer& offer : offers) {
      QString hint;
      if (connecting_ == offer.place) hint = texts_.text(QStringLiteral("cloud_connecting"));
      else if (offer.access == CloudPlaceOffer::Access::signInFirst) hint = texts_.text(QStringLiteral("cloud_signin_needed"));
      else if (offer.access == CloudPlaceOffer::Access::connect) hint = texts_.text(QStringLiteral("cloud_connect_needed"));
      auto* chip = new ToggleChip(texts_.text(QStringLiteral("cloud_place_") + offer.place), hint, offer.place == value_,
                                  [self, offer] { if (self) self->tap(offer); }, std::nullopt, chips_);
      chips_->layout()->addWidget(chip);
      chipList_.emplace_back(offer.place, chip);
    }
  }
  for (const auto& [name, chip] : chipList_) chip->setSelected(name == value_);
  errorLine_->setStyle(kitTextStyle(12, 500, AppPalette::current().danger));
  errorLine_->setText(error_.value_or(QString()));
  errorLine_->setVisible(error_.has_value());
}

// The offer belongs to the tapped chip's callback, and rebuild may discard that chip. Its deletion
// waits for the event loop, so the reference still holds for the lines after rebuild.
void CloudPlacePicker::tap(const CloudPlaceOffer& offer) {
  error_.reset();
  switch (offer.access) {
    case CloudPlaceOffer::Access::ready:
      value_ = offer.place;
      rebuild();
      // Called last, so the listener finds the picker already showing the new value.
      if (onChanged_) onChanged_(offer.place);
      return;
    case CloudPlaceOffer::Access::signInFirst:
      error_ = texts_.text(QStringLiteral("cloud_signin_first"));
      rebuild();
      return;
    case CloudPlaceOffer::Access::connect: break;
  }
  CloudPlaces* places = cloudPlaces();
  if (!places) return;
  // Set before rebuild, which then gives this chip the connecting hint.
  connecting_ = offer.place;
  rebuild();
  QPointer<CloudPlacePicker> self(this);
  // Copied, because the chip that holds the offer may be deleted before the connection ends.
  const QString place = offer.place;
  startDetachedCall([self, places, place]() -> QCoro::Task<> {
    auto connecting = places->connect(place);
    const bool ok = co_await std::move(connecting);
    // If the picker closed in the meantime, the listener is not told of the place either.
    if (!self) co_return;
    self->connecting_.reset();
    // value_ has not changed yet, so after a failure the former place stays selected.
    if (!ok) {
      self->error_ = self->texts_.text(QStringLiteral("cloud_connect_failed"));
      self->shown_.clear();  // the hint of the connecting chip goes
      self->rebuild();
      co_return;
    }
    self->value_ = place;
    // With connecting_ reset and the offers unchanged, rebuild would keep the chips and their old
    // hint. An emptied list always differs, as there is at least one offer.
    self->shown_.clear();
    self->rebuild();
    if (self->onChanged_) self->onChanged_(place);
  });
}

}  // namespace quvrel
