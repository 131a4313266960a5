#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

#include "core/ui_text.h"
#include "settings/settings_pages.h"

namespace quvrel {

class ToggleChip;

// The body of the first start's welcome: three short points, and the bug-report policy as chips
// stored the moment one is tapped. It follows the stored policy.
class WelcomeScreen : public QWidget {
  Q_OBJECT
 public:
  explicit WelcomeScreen(UiText texts, QWidget* parent = nullptr);
  void refresh();
  ToggleChip* chip(const QString& policy) const;

  static constexpr double kWidth = 560;

 private:
  ChipGroup<QString> policies_;
};

// Shows the welcome over the context's window, with no close control and not closed by a tap
// beside it: only "hello_start" closes it, storing that the user was greeted. The privacy link
// opens the makers' privacy page and leaves it open. Completes when it closes.
QCoro::Task<> showWelcomeDialog(QWidget* context, UiText texts, std::function<QString()> serviceBase = {});

}  // namespace quvrel
