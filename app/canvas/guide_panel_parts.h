#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "core/ui_text.h"
#include "kit/text_style.h"

namespace quvrel {

class CheckRow;
class FlowLayout;
class GuideEditor;
class SecondaryButton;
class ToggleChip;

// The text of a key of the application table when it has a non-empty one, else `otherwise`.
QString tableTextOr(const UiText& texts, const QString& key, const QString& otherwise);

// The heading of a guide panel.
TextStyle guidePanelTitleStyle();

// Sets a button's label, icon and action; one that shows the same is left alone (the panels' actions
// do the same each time).
void setButtonContent(SecondaryButton* button, const QString& label, const QString& icon, std::function<void()> action);

// Calls back when the natural height of a widget changed: its layouts settle after their
// children show, hide or wrap anew, so the height is compared once the layout request of
// `content` has been handled.
class HeightWatch : public QObject {
  Q_OBJECT
 public:
  HeightWatch(QWidget* widget, QWidget* content, std::function<void()> changed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void check();
  QWidget* widget_;
  std::function<void()> changed_;
  int height_;
  bool pending_ = false;
};

// A wrapping row of chips, one value of a small set each. The chips are made again only when
// their labels change; otherwise the selection and the actions are updated in place.
class ChipRow : public QWidget {
  Q_OBJECT
 public:
  struct Choice {
    QString label;
    bool selected = false;
    std::function<void()> action;
  };
  explicit ChipRow(QWidget* parent = nullptr);
  void setChoices(const std::vector<Choice>& choices);
  ToggleChip* chip(int index) const;
  int count() const { return int(chips_.size()); }

 private:
  FlowLayout* flow_;
  std::vector<ToggleChip*> chips_;
  QStringList labels_;
};

// The switch of the perspective's vertical lines (icon "regle"), on while the editor's flag is;
// made again when the language changes its label.
class VerticalsSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit VerticalsSwitch(GuideEditor& editor, QWidget* parent = nullptr);
  void refresh();
  CheckRow* row() const { return row_; }

 private:
  GuideEditor& editor_;
  CheckRow* row_ = nullptr;
  QString label_;
};

}  // namespace quvrel
