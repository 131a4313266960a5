/*
 * Builds the body of the welcome and shows it in a dialog with two buttons. A tapped policy chip
 * writes the preference, and the preferences' change signal leads to refresh, which selects the
 * chip that matches the stored value. The selection therefore follows the preferences, wherever
 * they were changed.
 */
#include "settings/welcome_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app_preferences.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/flow_layout.h"
#include "kit/info_row.h"
#include "settings/help_panel.h"

namespace quvrel {

WelcomeScreen::WelcomeScreen(UiText t, QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  const struct {
    const char* icon;
    const char* title;
    const char* more;
  } points[] = {{"oeilOff", "hello_nothing", "hello_nothing_more"},
                {"dossier", "hello_yours", "hello_yours_more"},
                {"alerte", "hello_bugs", "hello_bugs_more"}};
  for (const auto& point : points) {
    // The gap goes between rows: the layout is still empty at the first point, so nothing is added
    // above it.
    if (v->count()) v->addSpacing(14);
    v->addWidget(new InfoRow(QString::fromUtf8(point.icon), t.text(QString::fromUtf8(point.title)), t.text(QString::fromUtf8(point.more))));
  }

  // Under the last point, lined up with the texts of the rows.
  v->addSpacing(10);
  auto* chips = new QWidget(this);
  chips->setAttribute(Qt::WA_TranslucentBackground);
  auto* flow = new FlowLayout(chips, 8, 8);
  flow->setContentsMargins(int(InfoRow::kTextLeft), 0, 0, 0);
  policyChips(policies_, t, QStringLiteral("settings_bug_"),
              [](const QString& value) { updatePreferences({.bugReports = value}); });
  for (QWidget* chip : policies_.widgets()) flow->addWidget(chip);
  v->addWidget(chips);

  // With this as the context, Qt drops the connection when the screen is destroyed, so the lambda
  // cannot run on a dead widget.
  connect(&AppPreferences::instance(), &AppPreferences::revisionChanged, this, [this] { refresh(); });
  // The signal reports later changes only; this call shows the policy already stored.
  refresh();
}

void WelcomeScreen::refresh() { policies_.select(AppPreferences::instance().values().bugReports); }

// Gives null when no chip stands for the policy, so callers must check.
ToggleChip* WelcomeScreen::chip(const QString& policy) const {
  for (const auto& [value, chip] : policies_.chips)
    if (value == policy) return chip;
  return nullptr;
}

QCoro::Task<> showWelcomeDialog(QWidget* context, UiText texts, std::function<QString()> serviceBase) {
  auto showing = showAppDialog<bool>(
      context,
      [texts, serviceBase]() -> QWidget* {
        auto* privacy = new SecondaryButton({texts.text(QStringLiteral("hello_privacy")), QStringLiteral("lien"), [serviceBase] {
          openServiceAddress(serviceBase, [](const QString& base) { return base + QStringLiteral("/privacy"); });
        }});
        auto* start = new PrimaryButton({texts.text(QStringLiteral("hello_start")), {}, {}});
        // The action has to capture the button it belongs to, so it can be set only once the
        // button exists. Being greeted is stored before the dialog closes.
        start->setOptions({texts.text(QStringLiteral("hello_start")), {}, [start] {
                             updatePreferences({.greeted = true});
                             closeDialog(start);
                           }});
        return new AppDialog({texts.text(QStringLiteral("hello_title")), texts.text(QStringLiteral("hello_eyebrow")), {}, {},
                              new WelcomeScreen(texts), {privacy, start}, WelcomeScreen::kWidth});
      },
      false);
  co_await std::move(showing);
}

}  // namespace quvrel
