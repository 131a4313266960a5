#pragma once

#include <QString>

#include "kit/dialog_frame.h"

namespace quvrel {

// The frame of the large modal screens (settings, help): a surface of a fixed height and at most
// the given width around a content column, both shrunk to fit a smaller window; the window title
// names the dialog for assistive tools. The eyebrow of the content's header, when it has one,
// rides on the frame's top edge as a tab in the ink styles.
class LargeDialogFrame : public DialogFrame {
  Q_OBJECT
 public:
  LargeDialogFrame(QWidget* content, double maxWidth, double height, const QString& windowTitle,
                   const QString& eyebrow = {}, QWidget* parent = nullptr);
  QWidget* content() const { return surface()->child(); }
};

}  // namespace quvrel
