#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include "pages/page_editor_state.h"

class QLabel;

namespace quvrel {

class ClampedTextView;
class IconButton;
class IconLabelButton;
class LayoutPresetTile;
class NumberStepper;
class PageEditorCanvas;
class PaintBox;
class PrimaryButton;
class TextView;

// The panel tiles, grid steppers and panel count on the right of the page editor.
class PageLayoutsPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 272;
  static constexpr int kTileWidth = 112;
  explicit PageLayoutsPanel(PageEditorState& state, QWidget* parent = nullptr);
  void refresh();
  const std::vector<LayoutPresetTile*>& tiles() const { return tiles_; }
  NumberStepper* columnsStepper() const { return columns_; }
  NumberStepper* rowsStepper() const { return rows_; }
  IconLabelButton* applyGridButton() const { return applyGrid_; }
  TextView* countText() const { return count_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PageEditorState& state_;
  TextView* title_;
  TextView* note_;
  TextView* gridCaption_;
  TextView* columnsCaption_;
  TextView* rowsCaption_;
  std::vector<LayoutPresetTile*> tiles_;
  NumberStepper* columns_;
  NumberStepper* rows_;
  IconLabelButton* applyGrid_;
  TextView* count_;
};

// The page editor: the bar above (back, title, undo, redo, draw this panel), the tool column, the
// canvas and the layouts panel. It holds the keyboard focus of the screen and owns its state.
class PageEditor : public QWidget {
  Q_OBJECT
 public:
  PageEditor(ProjectHandle project, quint64 pageId, UiText texts, PageEditorActions actions, QWidget* parent = nullptr);
  ~PageEditor() override;

  PageEditorState& state() const { return *state_; }
  PageEditorCanvas* canvas() const { return canvas_; }
  PageLayoutsPanel* layoutsPanel() const { return layouts_; }
  IconLabelButton* backButton() const { return back_; }
  IconButton* undoButton() const { return undo_; }
  IconButton* redoButton() const { return redo_; }
  PrimaryButton* drawPanelButton() const { return drawPanel_; }
  IconButton* toolButton(PageTool tool) const { return tools_[int(tool)]; }
  IconButton* deleteButton() const { return delete_; }
  QString title() const;

  void refresh();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<PageEditorState> state_;
  IconLabelButton* back_;
  ClampedTextView* title_;
  IconButton* undo_;
  IconButton* redo_;
  PrimaryButton* drawPanel_;
  IconButton* tools_[3];
  IconButton* delete_;
  PageEditorCanvas* canvas_;
  PageLayoutsPanel* layouts_;
};

}  // namespace quvrel
