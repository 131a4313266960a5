#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/ui_text.h"
#include "kit/popover_panel.h"
#include "settings/shortcut_tables.h"

namespace quvrel {

class PillButton;
class TextView;

// What the studio's help popover and shortcut card ask of the studio.
struct StudioHelpHooks {
  std::function<UiText()> texts;
  std::function<void()> closeMenus;
  std::function<void()> toggleShortcuts;  // the shortcut card becomes the open menu
  std::function<void()> openFullHelp;     // the help dialog; without it, no button for it
};

// One tip of the studio's help: its icon, and its title over its text.
class StudioHelpTipRow : public QWidget {
  Q_OBJECT
 public:
  StudioHelpTipRow(QString icon, QWidget* parent = nullptr);
  void setTexts(const QString& title, const QString& text);
  const QString& title() const { return title_; }
  const QString& text() const { return text_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {312, heightForWidth(312)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_, title_, text_;
};

// The studio's help under the top bar's help button: short tips for drawing, the way to the
// shortcut card and to the whole help. It scrolls within the height the workspace gives it.
class StudioHelpPopover : public PopoverPanel {
  Q_OBJECT
 public:
  explicit StudioHelpPopover(StudioHelpHooks hooks, QWidget* parent = nullptr);
  // Reads the texts again.
  void refresh();
  const std::vector<StudioHelpTipRow*>& tips() const { return tips_; }
  TextView* title() const { return title_; }
  PillButton* shortcutsButton() const { return shortcuts_; }
  PillButton* fullHelpButton() const { return fullHelp_; }

  static constexpr double kWidth = 340, kInset = 14;

 private:
  StudioHelpHooks hooks_;
  TextView* title_;
  TextView* intro_;
  std::vector<StudioHelpTipRow*> tips_;
  PillButton* shortcuts_ = nullptr;
  PillButton* fullHelp_ = nullptr;
};

// One row of the shortcut card: the keys in a box in a 112 wide column, and what they do.
class ShortcutCardRowView : public QWidget {
  Q_OBJECT
 public:
  explicit ShortcutCardRowView(QWidget* parent = nullptr);
  void setTexts(const QString& keys, const QString& label);
  const QString& keys() const { return keys_; }
  const QString& label() const { return label_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {292, heightForWidth(292)}; }
  // Where the label starts: the key column's end, or past keys that are wider.
  double labelLeft() const;

  static constexpr double kKeyColumn = 112;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString keys_, label_;
};

// The studio's shortcut card: the keys of the drawing workspace, as its key handler reads them.
class ShortcutCheatSheet : public PopoverPanel {
  Q_OBJECT
 public:
  ShortcutCheatSheet(std::function<UiText()> texts, std::vector<ShortcutCardRow> rows, QWidget* parent = nullptr);
  void refresh();
  TextView* title() const { return title_; }
  const std::vector<ShortcutCardRowView*>& rows() const { return views_; }

  static constexpr double kWidth = 320, kInset = 14;

 private:
  std::function<UiText()> texts_;
  std::vector<ShortcutCardRow> rows_;
  TextView* title_;
  std::vector<ShortcutCardRowView*> views_;
};

}  // namespace quvrel
