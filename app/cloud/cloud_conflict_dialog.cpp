/*
 * Lets the user settle a sync conflict and carries out the answer. CloudConflictAsker looks up the
 * entry, awaits its choice source, by default the dialog, and hands the answer to the sync
 * service. The dialog holds a panel of three cards, and pressing one closes it with that card's
 * choice. An answer that replaces the project file goes through replaceWhileClosed, so an open
 * project is saved and closed first.
 */
#include "cloud/cloud_conflict_dialog.h"

#include <QPainter>
#include <QVBoxLayout>

#include "base/async.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_sync_service.h"
#include "core/error_report.h"
#include "core/paths.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// heightForWidth and paintEvent both lay the card out from these values; a change to one method's
// arithmetic must be made in the other, or text gets clipped.
constexpr double kPadX = 14;
constexpr double kPadY = 12;
constexpr double kIconGap = 12;
constexpr double kLineGap = 2;

// The styles are functions rather than constants, so each call reads the palette current at that
// moment.
TextStyle labelStyle() { return kitTextStyle(14, 600, AppPalette::current().ink); }
TextStyle hintStyle() { return kitTextStyle(12.5, 400, AppPalette::current().muted, QStringLiteral("Geist"), 1.4); }

}  // namespace

// A missing device and an empty one are treated alike.
QString conflictDeviceText(const UiText& texts, const CloudProjectEntry& entry) {
  const QString device = entry.conflictDevice.value_or(QString());
  return device.isEmpty() ? texts.text(QStringLiteral("cloud_other_device")) : device;
}

ConflictChoiceCard::ConflictChoiceCard(ConflictChoice choice, QString icon, QString label, QString hint, Action action,
                                       QWidget* parent)
    : PressableArea(parent), choice_(choice), icon_(std::move(icon)), label_(std::move(label)), hint_(std::move(hint)) {
  // The member is passed, since the parameter of nearly the same name has already been moved from.
  setLabel(label_);
  setAction(std::move(action));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Label and hint wrap, so the height depends on the width the layout grants.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int ConflictChoiceCard::heightForWidth(int width) const {
  // Padding, icon and gap take 14 + 14 + 20 + 12 = 60, so a card 516 wide leaves 456 for text. The
  // floor of 40 keeps a very narrow card from measuring with a zero or negative width.
  const double text = std::max(40.0, width - 2 * kPadX - kIconSize - kIconGap);
  return int(std::ceil(2 * kPadY + measureText(label_, labelStyle(), text).height() + kLineGap +
                       measureText(hint_, hintStyle(), text).height()));
}

void ConflictChoiceCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), box_.follow(themedSurfaceDecoration(faceHovered(), false)));
  paintIcon(p, QRectF(kPadX, kPadY, kIconSize, kIconSize), icon_, kIconSize, AppPalette::current().accentStrong);
  const double x = kPadX + kIconSize + kIconGap;
  // Here x is 46 and the right padding 14, which gives the same width minus 60 as heightForWidth.
  const double text = std::max(40.0, width() - x - kPadX);
  const TextStyle label = labelStyle();
  drawText(p, QPointF(x, kPadY), label_, label, text);
  // The hint starts below the measured label, so a label that wraps to two lines pushes it down.
  drawText(p, QPointF(x, kPadY + measureText(label_, label, text).height() + kLineGap), hint_, hintStyle(), text);
}

CloudConflictPanel::CloudConflictPanel(const UiText& texts, const CloudProjectEntry& entry, QWidget* parent)
    : QWidget(parent) {
  const QString device = conflictDeviceText(texts, entry);
  // Without a conflict time the message gets an empty date.
  const QString date = entry.conflictAt ? formatCloudDate(*entry.conflictAt) : QString();
  message_ = texts.text(QStringLiteral("cloud_conflict_message"), {{QStringLiteral("appareil"), device}, {QStringLiteral("date"), date}});
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new TextView(message_, kitTextStyle(14, 400, AppPalette::current().inkSoft, QStringLiteral("Geist"), 1.5)));
  layout->addSpacing(16);
  struct Row {
    ConflictChoice choice;
    const char* icon;
    QString label;
    const char* hint;
  };
  // The array order is the order of the cards on screen.
  const Row rows[] = {
      {ConflictChoice::keepMine, "ordinateur", texts.text(QStringLiteral("cloud_conflict_mine")), "cloud_conflict_mine_hint"},
      {ConflictChoice::keepOther, "nuageBas",
       texts.text(QStringLiteral("cloud_conflict_other"), {{QStringLiteral("appareil"), device}}), "cloud_conflict_other_hint"},
      {ConflictChoice::keepBoth, "copier", texts.text(QStringLiteral("cloud_conflict_both")), "cloud_conflict_both_hint"},
  };
  for (const Row& row : rows) {
    ConflictChoiceCard* card = nullptr;
    const ConflictChoice choice = row.choice;
    // The choice is captured by value because the rows array is gone by the time a card is
    // pressed. Adding the card to the layout makes the panel its parent, so cards_ only points to
    // the cards and doesn't own them.
    card = new ConflictChoiceCard(choice, QString::fromLatin1(row.icon), row.label, texts.text(QString::fromLatin1(row.hint)),
                                  [this, choice] { closeDialogWith(this, choice); });
    cards_.push_back(card);
    layout->addWidget(card);
    layout->addSpacing(10);
  }
}

ConflictChoiceCard* CloudConflictPanel::card(ConflictChoice choice) const {
  for (ConflictChoiceCard* card : cards_)
    if (card->choice() == choice) return card;
  return nullptr;
}

// Entry and texts come by value and are copied into the builder, so the dialog doesn't depend on
// the caller's objects while the coroutine is suspended.
QCoro::Task<std::optional<ConflictChoice>> showCloudConflictDialog(QWidget* context, CloudProjectEntry entry,
                                                                   UiText texts) {
  auto showing = showAppDialog<ConflictChoice>(
      context,
      [entry, texts]() -> QWidget* {
        auto* later = new SecondaryButton({texts.text(QStringLiteral("cloud_conflict_later")), {}, {}});
        // The button is created first without an action and gets it here, because the action needs
        // the button's own pointer to find the dialog to close.
        later->setOptions({texts.text(QStringLiteral("cloud_conflict_later")), {}, [later] { closeDialog(later); }});
        const QString title = entry.title.isEmpty() ? texts.text(QStringLiteral("untitled")) : entry.title;
        AppDialog::Options options;
        options.title = texts.text(QStringLiteral("cloud_conflict_title"), {{QStringLiteral("titre"), title}});
        options.eyebrow = texts.text(QStringLiteral("cloud_eyebrow"));
        options.body = new CloudConflictPanel(texts, entry);
        options.actions = {later};
        options.width = CloudConflictPanel::kWidth;
        return new AppDialog(std::move(options));
      },
      false);
  co_return co_await std::move(showing);
}

// The document is shared, but the service is held by reference and must outlive the asker.
CloudConflictAsker::CloudConflictAsker(CloudSyncService& service, std::shared_ptr<CloudDocument> document,
                                       ChoiceSource ask)
    : service_(service), document_(std::move(document)), ask_(std::move(ask)) {}

QCoro::Task<> CloudConflictAsker::askConflictChoice(QString id) {
  QWidget* context = document_->dialogContext();
  const std::optional<UiText> texts = document_->texts();
  const CloudProjectEntry* entry = service_.state().find(id);
  // Quietly does nothing without a widget to show the dialog on, without texts, while another
  // question is open, or when the entry is unknown or has no conflict file.
  if (!context || !texts || asking_ || !entry || !entry->conflictPath) co_return;
  // Set before the first wait, so a second call made while the dialog is open returns at the check
  // above.
  asking_ = true;
  try {
    // The entry is copied into the call; the pointer from find isn't used after the wait, when the
    // state may have changed.
    auto asking = ask_(context, *entry, *texts);
    const std::optional<ConflictChoice> choice = co_await std::move(asking);
    if (choice) {
      auto settling = settle(id, *choice);
      co_await std::move(settling);
    }
  } catch (...) {
    reportError(QStringLiteral("cloud.conflict"), std::current_exception());
  }
  // Reached after an answer, a dismissal or a caught failure alike; otherwise one failure would
  // block all later questions.
  asking_ = false;
}

QCoro::Task<> CloudConflictAsker::settle(QString id, ConflictChoice choice) {
  // Looked up again by id, since the entry may have gone or moved while the dialog was open.
  const CloudProjectEntry* entry = service_.state().find(id);
  if (!entry) co_return;
  if (choice == ConflictChoice::keepOther) {
    // The other side's file replaces this one: the open project is let go first.
    auto replacing = replaceWhileClosed(*document_, entry->path, [this, id, choice] { return service_.applyConflictChoice(id, choice); });
    // If saving the open project fails, applyConflictChoice is never called.
    co_await std::move(replacing);
    co_return;
  }
  // The other two choices are applied without closing the open project.
  auto applying = service_.applyConflictChoice(id, choice);
  co_await std::move(applying);
  if (choice == ConflictChoice::keepBoth) {
    auto refreshing = document_->refreshRecent();
    co_await std::move(refreshing);
  }
}

}  // namespace quvrel
