/*
 * Sets up a dialog frame of given size limits and uses its window title as the accessible name
 * too.
 */
#include "kit/large_dialog_frame.h"

namespace quvrel {

LargeDialogFrame::LargeDialogFrame(QWidget* content, double maxWidth, double height, const QString& windowTitle,
                                   const QString& eyebrow, QWidget* parent)
    : DialogFrame(content, maxWidth, height, eyebrow, std::nullopt, parent) {
  setWindowTitle(windowTitle);
  setAccessibleName(windowTitle);
}

}  // namespace quvrel
