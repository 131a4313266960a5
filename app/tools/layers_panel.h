#pragma once

#include <QString>
#include <QWidget>

#include "core/ui_text.h"

class QScrollArea;
class QStackedWidget;

namespace quvrel {

class IconButton;
class LayerList;
class LayerOptionsTab;
class LayersEditor;
class PressableArea;
class PrimaryButton;

// The workspace's layers panel: a header with the title, "add a layer" and "close", the two tabs,
// and below them the layer list or the current layer's options. It holds no layer of its own:
// everything comes from the editor, and every change is an editor command. Its state (the tab,
// the layer the rename field was filled for, a drag value, the blend menu) lasts while it is
// shown.
class LayersPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 318, kPadding = 14;
  enum Tab { listTab = 0, optionsTab = 1 };

  explicit LayersPanel(LayersEditor* editor, QWidget* parent = nullptr);

  // The text of a blend mode (see layerBlendLabel).
  static QString blendLabel(const UiText& texts, const QString& mode);

  // Reads the editor again; done on each of its changes while the panel is shown.
  void refresh();
  int tab() const { return tab_; }
  void setTab(int tab);

  LayerList* list() const { return list_; }
  LayerOptionsTab* options() const { return options_; }
  QScrollArea* listArea() const { return listArea_; }
  QScrollArea* optionsArea() const { return optionsArea_; }
  PrimaryButton* addButton() const { return add_; }
  IconButton* closeButton() const { return close_; }
  PressableArea* tabButton(int tab) const { return tab == listTab ? listButton_ : optionsButton_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  LayersEditor* editor_;
  QWidget* title_;
  PrimaryButton* add_;
  IconButton* close_;
  PressableArea* listButton_;
  PressableArea* optionsButton_;
  QStackedWidget* pages_;
  QScrollArea* listArea_;
  QScrollArea* optionsArea_;
  QWidget* nothing_;
  LayerList* list_;
  LayerOptionsTab* options_;
  int tab_ = listTab;
};

}  // namespace quvrel
