#pragma once

#include <QPointer>
#include <QWidget>

#include "kit/page_card.h"
#include "pages/page_editor_overlay_painter.h"

namespace quvrel {

class PageEditorState;

// The page's card as the canvas shows it: its panels, their pictures, and the hovered panel
// (only while no gesture is under way).
PagePainter pageCardPainter(PageEditorState& state);
// What the overlay draws for the state's selection and gesture.
PageEditorOverlayPainter pageOverlayPainter(PageEditorState& state);

// The middle of the page editor: the page fitted into the canvas as a raised card, the editing
// feedback over it, the hint line below, and the pointer input that the state turns into edits.
class PageEditorCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit PageEditorCanvas(PageEditorState& state, QWidget* parent = nullptr);

  void refresh();
  PageCard* card() const { return card_; }
  QWidget* inputLayer() const { return input_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutPage();
  PageEditorState& state_;
  PageCard* card_;
  QWidget* input_;
};

}  // namespace quvrel
