#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace quvrel {

// Shows the hand-made fonts screen that the builder makes in a dialog of the context's window,
// which a tap beside it does not close; completes with the text the screen closed with (through
// closeDialogWith), or none.
QCoro::Task<std::optional<QString>> showHandFontsDialog(QWidget* context, std::function<QWidget*()> screen);

}  // namespace quvrel
