#pragma once

class QWidget;

namespace quvrel {

class AppRoot;

// Builds the application's screens after the start-up: the document frame with its title bar and
// file menu over every screen whose folder registered a builder (see core/screens.h), showing the
// drawing workspace of the start-up editor, on the first drawing.
QWidget* buildWorkspaceRoot(AppRoot& root);

// Installs into the start-up what the editor side gives it: the editor controller over the first
// sheet, its autosave, the new-drawing command and the screens built by buildWorkspaceRoot.
void installWorkspaceRoot();

}  // namespace quvrel
