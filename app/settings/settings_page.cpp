/*
 * Gives each settings section a padded column without gaps that its constructor fills from top to
 * bottom, and builds the toggle row whose tap runs the caller's action.
 */
#include "settings/settings_page.h"

#include <QVBoxLayout>

#include "kit/choice_rows.h"

namespace quvrel {

SettingsPage::SettingsPage(UiText texts, QWidget* parent) : QWidget(parent), texts_(std::move(texts)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(28, 24, 28, 24);
  column_->setSpacing(0);
}

CheckRow* settingsToggleRow(const QString& icon, const QString& label, bool ticked, std::function<void()> action,
                            const QString& help) {
  return new CheckRow(icon, label, help, ticked, std::move(action));
}

}  // namespace quvrel
