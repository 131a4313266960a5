#pragma once

#include <QString>
#include <QStringList>

#include "core/ui_text.h"

namespace quvrel {

// The key names of a shortcut text ("Ctrl+Shift+Z"), each in the current language: "Ctrl",
// "Shift", "Esc" and "Del" from the application table, "Space" and "Wheel" from the drawing
// table ("Espace" and "molette" without a text); "+" alone is the one part "+".
QStringList shortcutKeyParts(const QString& shortcut, const UiText& texts);
// The parts joined again with "+".
QString shortcutLabel(const QString& shortcut, const UiText& texts);

}  // namespace quvrel
