#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace quvrel {

// A one-line prompt in a dialog: the entered text, trimmed, or none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> showTextPrompt(QWidget* context, const QString& cancelLabel,
                                                   const QString& confirmLabel, const QString& initialText,
                                                   const QString& title);

}  // namespace quvrel
