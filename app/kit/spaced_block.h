#pragma once

class QWidget;

namespace quvrel {

// A block of a dialog's body with room above and below its content; hiding it hides both.
QWidget* spacedBlock(QWidget* content, int above, int below);

}  // namespace quvrel
