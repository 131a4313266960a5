#include "kit/large_dialog_frame.h"

namespace quvrel {

LargeDialogFrame::LargeDialogFrame(QWidget* content, double maxWidth, double height, const QString& windowTitle,
                                   QWidget* parent)
    : DialogFrame(content, maxWidth, height, {}, std::nullopt, parent) {
  setWindowTitle(windowTitle);
  setAccessibleName(windowTitle);
}

}  // namespace quvrel
