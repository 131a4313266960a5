#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

#include <QCoroTask>

#include "bridge/engine_records.h"
#include "kit/menu_item.h"

namespace quvrel {

class FlowLayout;
class FloatingWindowPlaces;
class FontSample;
class IconButton;
class LetteringBarEditor;
class PressableArea;
class WindowMoveHandle;

// The floating bar of the lettering tools. In its compact mode it chooses the kind of the next
// bubble or of the selected one, pastes a copied bubble and, for the selected bubble, changes its
// tails and border, duplicates or deletes it and opens the lettering panel; a line under the
// buttons says how to place a bubble or that the text overflows. In its text mode it sets the
// selected item's font, size, weight, slant, capitals, colour, alignment, fitting and hyphenation,
// and shows the font chooser under its row. It keeps no state of the drawing: it refreshes in
// place whenever the editor notifies.
class LetteringBar : public QWidget {
  Q_OBJECT
 public:
  LetteringBar(LetteringBarEditor& editor, bool textMode, FloatingWindowPlaces* places = nullptr,
               QWidget* parent = nullptr);
  ~LetteringBar() override;

  bool textMode() const { return textMode_; }
  void refresh();

  // The control of a label key ("b_dialogue", "lettering_add_tail", "font", …) when it is shown
  // now; null otherwise.
  PressableArea* control(const QString& key) const;
  // The keys of the shown controls in order, "|" for each separator.
  QStringList order() const;
  // The value texts the bar shows: the tail count, the border and the font size.
  QString valueText(const QString& key) const;
  // The script menu: one row per story line of the open page, "script_none" when it has none.
  std::vector<MenuItem> storyLineMenu() const;
  // Opens the script menu under the "script_bar" button.
  void showStoryLineMenu();
  // The line under the compact row ("" when none).
  QString hintLine() const;

  // The kept styles of the text bar: the menu of the "styles_bar" button (each style ticked when
  // the selected item wears it, "styles_none" without any, then keep and forget), the second menu
  // that forgets one, and keeping the selected item's settings under a name asked in a dialog.
  std::vector<MenuItem> stylesMenu() const;
  std::vector<MenuItem> forgetStyleMenu(const QList<TextStyleEntry>& styles) const;
  void showStylesMenu();
  void showForgetStyleMenu(const QList<TextStyleEntry>& styles);
  QCoro::Task<> keepStyle();

  // The font chooser of the text mode.
  bool fontListOpen() const { return fontListOpen_; }
  void setFontListOpen(bool open);
  // The names the chooser lists, each group after its heading key.
  QStringList fontListRows() const;
  const std::optional<QString>& hoveredFont() const { return hoveredFont_; }
  void setHoveredFont(std::optional<QString> font);
  // The family the sample card shows.
  QString sampleFamily() const;
  FontSample* fontSample() const { return sample_; }

  // The text bar's scale: below 1 when its row at full size is wider than the view less 24.
  double textScale() const { return scale_; }
  std::optional<double> maximumBarWidth() const;

  // The compact bar wraps its row: its height follows from the width it is given.
  bool hasHeightForWidth() const override { return !textMode_; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr double kRadius = 13, kTextRadius = 12, kMinTextScale = 0.4;

 Q_SIGNALS:
  void naturalSizeChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control {
    QString key;
    QWidget* widget = nullptr;
  };
  void buildCompact();
  void buildText();
  void buildChooser();
  void refreshCompact();
  void refreshText();
  void refreshChooser();
  void fitTextRow();
  void placeShown(const QStringList& keys);
  QWidget* widgetOf(const QString& key) const;
  IconButton* iconButton(const QString& key);
  PressableArea* textButton(const QString& key);
  QWidget* valueLabel(const QString& key, int width);
  QWidget* caption(const QString& key);
  void addSeparatorPool(int count);
  void tapKind(const QString& kind);
  void showMenuAtButton(const QString& key, std::vector<MenuItem> items);
  void stepSize(bool up);

  LetteringBarEditor& editor_;
  bool textMode_;
  FloatingWindowPlaces* places_;
  FlowLayout* flow_ = nullptr;
  QWidget* row_ = nullptr;
  QWidget* hint_ = nullptr;
  QWidget* close_ = nullptr;
  WindowMoveHandle* grip_ = nullptr;
  std::vector<Control> controls_;
  QList<QWidget*> separators_;
  QStringList shown_;
  bool collapsed_ = false;  // closed by the artist with no bubble selected
  // The chooser.
  bool fontListOpen_ = false;
  std::optional<QString> hoveredFont_;
  QWidget* chooser_ = nullptr;
  QWidget* fontList_ = nullptr;
  QWidget* fontRows_ = nullptr;
  QStringList listedFonts_;
  QStringList listedRows_;
  QWidget* sampleName_ = nullptr;
  FontSample* sample_ = nullptr;
  QSize lastHint_;
  double scale_ = 1;
};

}  // namespace quvrel
