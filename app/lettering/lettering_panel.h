#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace quvrel {

class BubbleOptionTile;
class FlowLayout;
class IconButton;
class IconChoiceChip;
class LetteringBarEditor;
class LetteringController;
class PanelText;
class PressableArea;
class SwatchButton;
class TextView;

// The workspace's "bubble" side panel: every look control of the selected lettering item. The
// shape tab shows a tile per bubble shape; the style tab the border line, the colours (with their
// palette), the letters, the effects and the reading order. Each tile previews the selected bubble
// with its one choice applied. Built once and refreshed in place whenever the editor notifies;
// every change goes through the lettering controller. The previews are rendered a few per frame
// while the panel shows, the tiles in view first, and let go when it closes.
class LetteringPanel : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 344, kMargin = 14;
  static constexpr int kPreviewsPerFrame = 3;
  static constexpr int kFrameMs = 16;
  enum Tab { shapeTab = 0, styleTab = 1 };

  explicit LetteringPanel(LetteringBarEditor& editor, QWidget* parent = nullptr);
  ~LetteringPanel() override;

  void refresh();
  int tab() const { return tab_; }
  void setTab(int tab);

  // What shows now, for the shell and the tests.
  bool showsPickNote() const;
  IconChoiceChip* tabChip(int tab) const;
  IconButton* closeButton() const { return close_; }
  TextView* title() const { return title_; }
  // The tiles of a tab in their order, and one by key: "shape:<id>", "border:<id>", "wobble",
  // "text_outline", "path:<id>", "stretch", "effect:<id>", "gradient".
  std::vector<BubbleOptionTile*> tilesOf(int tab) const;
  BubbleOptionTile* tile(const QString& key) const;
  bool showsLineGroup() const;
  // The colour rows and order buttons shown, by key, in order.
  const QStringList& shownColourRows() const { return shownRows_; }
  const QStringList& shownOrderButtons() const { return shownButtons_; }
  PressableArea* colourRow(const QString& key) const;
  PressableArea* orderButton(const QString& key) const;
  const std::optional<QString>& openColourTarget() const { return openTarget_; }
  bool paletteShown() const;
  // The palette's swatches: 0 to 23 its colours, 24 "no colour"; and the take-ink row.
  PressableArea* paletteSwatch(int index) const;
  PressableArea* takeInkRow() const;

  // The previews still to render on the current tab.
  int pendingPreviews() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void naturalSizeChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Keyed {
    QString key;
    QWidget* widget = nullptr;
  };
  LetteringController& lettering() const;
  void buildShapeTab(QWidget* content);
  void buildStyleTab(QWidget* content);
  QWidget* groupHeading(QWidget* parent, QVBoxLayout* column, const char* key);
  BubbleOptionTile* addTile(FlowLayout* flow, QWidget* parent, const QString& key, int tab);
  void refreshShapeTab();
  void refreshStyleTab();
  void refreshColours();
  void toggleColourRow(const QString& row);
  void applyColour(quint32 argb);
  void schedulePreviews();
  void renderSomePreviews();
  void noteNaturalSize();
  static void placeInFlow(FlowLayout* flow, const std::vector<Keyed>& all, const QStringList& shown);

  LetteringBarEditor& editor_;
  int tab_ = shapeTab;
  std::optional<QString> openTarget_;
  bool stale_ = false;
  QSize lastHint_;
  QTimer previewTimer_;

  TextView* title_ = nullptr;
  IconButton* close_ = nullptr;
  QWidget* pick_ = nullptr;
  PanelText* pickNote_ = nullptr;
  QWidget* body_ = nullptr;
  IconChoiceChip* tabs_[2] = {nullptr, nullptr};
  QScrollArea* areas_[2] = {nullptr, nullptr};
  QHash<QString, BubbleOptionTile*> tiles_;
  std::vector<BubbleOptionTile*> tabTiles_[2];
  std::vector<TextView*> headings_;
  QWidget* lineGroup_ = nullptr;
  FlowLayout* rowFlow_ = nullptr;
  std::vector<Keyed> rows_;
  QStringList shownRows_;
  QWidget* palette_ = nullptr;
  std::vector<SwatchButton*> swatches_;
  SwatchButton* takeInk_ = nullptr;
  FlowLayout* buttonFlow_ = nullptr;
  std::vector<Keyed> buttons_;
  QStringList shownButtons_;
};

}  // namespace quvrel
