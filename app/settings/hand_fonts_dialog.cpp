/*
 * Answers an unset screen builder with an empty result at once, and otherwise awaits showAppDialog
 * for the closing text.
 */
#include "settings/hand_fonts_dialog.h"

#include "kit/dialog_route.h"

namespace quvrel {

QCoro::Task<std::optional<QString>> showHandFontsDialog(QWidget* context, std::function<QWidget*()> screen) {
  if (!screen) co_return std::nullopt;
  auto showing = showAppDialog<QString>(context, std::move(screen), false);
  co_return co_await std::move(showing);
}

}  // namespace quvrel
