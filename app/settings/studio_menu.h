#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

#include "core/ui_text.h"
#include "kit/popover_panel.h"
#include "kit/pressable_area.h"

namespace quvrel {

class ThemedCheckBox;

// A row of the studio menu: an 18 px icon, the label on one line and, for a setting, its check
// box; filled with the hover colour while hovered, at least 42 high. A destructive row is drawn in
// the danger colour.
class StudioMenuRow : public HoverArea {
  Q_OBJECT
 public:
  StudioMenuRow(QString key, QString icon, QString label, std::optional<bool> checked, Action action, bool destructive,
                QWidget* parent = nullptr);
  const QString& key() const { return key_; }
  const QString& text() const { return label_; }
  std::optional<bool> checked() const;
  void setText(const QString& label);
  void setChecked(bool checked);
  bool isDestructive() const { return destructive_; }
  QSize sizeHint() const override;

  static constexpr int kMinHeight = 42;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString key_, icon_, label_;
  ThemedCheckBox* box_ = nullptr;
  bool destructive_;
};

// What the studio menu asks of the studio. The rows of the hooks that are absent are not shown.
struct StudioMenuHooks {
  std::function<UiText()> texts;
  std::function<void()> closeMenus;
  std::function<void()> goHome;          // the way back to the home screen
  std::function<void()> openAppearance;  // the settings at their appearance section
  std::function<void()> redraw;          // the canvas again, in the palette just chosen
  std::function<void()> showShortcuts;   // the shortcut card in the menu's place
  // The hand-made fonts dialog, awaited until it closes; the fonts are then reloaded.
  std::function<QCoro::Task<>()> openHandFonts;
  std::function<QCoro::Task<>()> reloadFonts;
  std::function<void()> clear;           // asks, then clears the drawing
};

// The studio's main menu, under the menu button of the top rail: the settings an artist changes
// while drawing (left-handed, pen only, dark, the minimap), the way to the appearance settings,
// the hand-made fonts and the shortcut card, the way home and "clear". Its switches write the same
// preferences as the settings screen; it holds no state and reads every check at each refresh.
class StudioMenu : public PopoverPanel {
  Q_OBJECT
 public:
  explicit StudioMenu(StudioMenuHooks hooks, QWidget* parent = nullptr);

  // Reads the texts and the checks again.
  void refresh();
  StudioMenuRow* row(const QString& key) const;
  const std::vector<StudioMenuRow*>& rows() const { return rows_; }
  int dividerCount() const { return dividers_; }

  static constexpr double kWidth = 300, kInset = 6;

 private:
  StudioMenuRow* addRow(const QString& key, const QString& icon, std::optional<bool> checked,
                        std::function<void()> action, bool destructive = false);
  void addDivider();
  QString labelOf(const QString& key) const;

  StudioMenuHooks hooks_;
  QWidget* column_;
  std::vector<StudioMenuRow*> rows_;
  int dividers_ = 0;
};

}  // namespace quvrel
