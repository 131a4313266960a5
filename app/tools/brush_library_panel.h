#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "bridge/engine_records.h"
#include "core/ui_text.h"
#include "kit/menu_item.h"
#include "kit/popover_panel.h"
#include "kit/pressable_area.h"
#include "tools/imported_brush_actions.h"
#include "tools/tool_catalogue.h"

class QVBoxLayout;

namespace quvrel {

class BrushLibraryEditor;
class FlowLayout;
class IconButton;
class PanelText;
class TextView;
class Tween;

// A family of the catalogue as the library shows it: its id and the text key of its heading.
struct LibraryFamily {
  QString id;
  QString headingKey;
};
// The library's sections in their order, from "encre" to "outils".
const std::vector<LibraryFamily>& brushFamilyOrder();
// The heading of a family: its key's text in the current language, else the family's id.
QString libraryFamilyHeading(const UiText& texts, const LibraryFamily& family);

// Whether the library shows a card for the id: a brush the engine provides, a tool that is not a
// brush, or an imported brush.
bool isLibraryEntryShown(const QString& id, const QStringList& engineBrushIds);

// One family's rows that the library shows, in catalogue order; families with none are left out.
struct LibrarySection {
  LibraryFamily family;
  std::vector<const ToolCatalogueEntry*> entries;
};
std::vector<LibrarySection> librarySections(const QStringList& engineBrushIds);

// The text of an imported set's source: the known kinds' names, else the kind itself.
QString importedSourceText(const UiText& texts, const QString& source);

// One card of the library, 182 × 61: the tip in the current colour, the label on one line and,
// for brushes, the stroke sample under it. A tap makes the id the current tool and closes the
// panel; a secondary click opens the card's menu when it has one.
class BrushCard : public PressableArea {
  Q_OBJECT
 public:
  static constexpr int kWidth = 182, kHeight = 61, kPadding = 6;
  static constexpr int kTipWidth = 26, kTipHeight = 43, kSampleHeight = 28;
  static constexpr int kStateMs = 120;
  using MenuBuilder = std::function<std::vector<MenuItem>()>;

  BrushCard(BrushLibraryEditor& editor, QString id, QWidget* parent = nullptr);

  const QString& id() const { return id_; }
  const QString& text() const { return label_; }
  const QString& hint() const { return hint_; }
  // The label, the hover hint (none when empty) and the menu (none when empty).
  void setCard(const QString& label, const QString& hint = {}, MenuBuilder menu = {});
  bool hasMenu() const { return bool(menu_); }
  // Whether the card holds a sample box at all: every id but the tools that are not brushes.
  bool showsSample() const { return showsSample_; }
  // The sample key the card shows now (the id in the current colour); empty for tools.
  const QString& sampleKey() const { return sampleKey_; }
  const QImage& sample() const { return sample_; }
  // Reads the selection, the colour and the sample again.
  void refresh();
  bool isSelected() const { return selected_; }
  // The card's menu at a point of the card, as a secondary click opens it.
  void openMenuAt(QPointF point);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void paintFace(QPainter& p, const QRectF& box, bool hovered, bool pressed);

  BrushLibraryEditor& editor_;
  QString id_;
  QString label_;
  QString hint_;
  MenuBuilder menu_;
  bool showsSample_;
  bool selected_ = false;
  quint32 colour_ = 0;
  QString sampleKey_;
  QImage sample_;
  QImage tip_;  // the tip in the card's colour, drawn once for each colour
  Tween* hover_;
  Tween* selection_;
};

// The imported sets, each with its heading line (name, source, the set's menu button) and its
// brushes' cards, under the "brush_import_category" heading. Set blocks and cards are kept by id
// and updated in place when the library changes.
class ImportedBrushesSection : public QWidget {
  Q_OBJECT
 public:
  ImportedBrushesSection(BrushLibraryEditor& editor, ImportedBrushCalls calls, QWidget* parent = nullptr);

  // Follows the library's list: blocks and cards of sets and brushes that went are deleted.
  void refresh();
  // The texts again, when the language changed since the last refresh.
  void refreshTexts();
  PanelText* heading() const { return heading_; }
  int setCount() const { return int(blocks_.size()); }
  // The heading line's text of the set at that index ("name  —  source").
  QString setHeadingText(int index) const;
  IconButton* setMenuButton(int index) const;
  std::vector<BrushCard*> cards() const;

 Q_SIGNALS:
  void contentChanged();

 private:
  struct SetBlock;
  BrushLibraryEditor& editor_;
  ImportedBrushCalls calls_;
  PanelText* heading_;
  QVBoxLayout* column_;
  std::vector<SetBlock*> blocks_;
  QString language_;
};

// The `brushes` side panel, 400 wide: every brush and tool the application offers by family, then
// the imported sets and the brush import tile. Every card is built once and updated in place; the
// samples are asked for while the panel shows, the cards in view first.
class BrushLibraryPanel : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400, kPadding = 14, kGap = 6;

  explicit BrushLibraryPanel(BrushLibraryEditor& editor, ImportedBrushCalls calls = ImportedBrushCalls::engine(),
                             QWidget* parent = nullptr);

  // The brush import tile, after the imported sets; none removes it. The panel owns it.
  void setImportTile(QWidget* tile);
  QWidget* importTile() const { return importTile_; }

  TextView* title() const { return title_; }
  const std::vector<PanelText*>& familyHeadings() const { return headings_; }
  // The families shown, in order.
  const QStringList& families() const { return families_; }
  const std::vector<BrushCard*>& builtInCards() const { return cards_; }
  BrushCard* card(const QString& id) const;
  ImportedBrushesSection* imported() const { return imported_; }
  // Asks for the samples of every card, the ones in view first (done when shown, scrolled or
  // recoloured).
  void requestSamples();

 Q_SIGNALS:
  void naturalSizeChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();
  std::vector<BrushCard*> allCards() const;

  BrushLibraryEditor& editor_;
  TextView* title_;
  QStringList families_;
  std::vector<PanelText*> headings_;
  std::vector<BrushCard*> cards_;
  ImportedBrushesSection* imported_;
  QWidget* tileSlot_;
  QPointer<QWidget> importTile_;
  bool stale_ = false;  // the editor changed while the panel was hidden
};

}  // namespace quvrel
