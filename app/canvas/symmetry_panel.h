#pragma once

#include <QString>

#include <vector>

#include "core/ui_text.h"
#include "kit/popover_panel.h"

namespace quvrel {

class GuideEditor;
class PanelText;
class PressableArea;

// One setting of the symmetry panel: its count (0 off, 1 mirror, n a rosette), its text and icon.
struct SymmetryOption {
  int count = 0;
  QString label;
  QString icon;
  bool operator==(const SymmetryOption&) const = default;
};
// Off, mirror, and the rosettes of 4, 6, 8 and 12, labelled from the table; a table without a
// text for the rosettes names them by "Rosace ×{n}".
std::vector<SymmetryOption> symmetryOptions(const UiText& texts);

// The side panel of the symmetry button, 240 wide: one row per setting, the current one
// highlighted, and a hint. A tap sets the symmetry, also when it is the current one.
class SymmetryPanel : public PopoverPanel {
  Q_OBJECT
 public:
  static constexpr int kWidth = 240, kRowHeight = 38;

  explicit SymmetryPanel(GuideEditor& editor, QWidget* parent = nullptr);

  const std::vector<PressableArea*>& rows() const { return rows_; }
  PanelText* hint() const { return hint_; }

 Q_SIGNALS:
  void naturalSizeChanged();

 private:
  void refresh();

  GuideEditor& editor_;
  std::vector<SymmetryOption> options_;
  std::vector<PressableArea*> rows_;
  PanelText* hint_;
};

}  // namespace quvrel
