#pragma once

#include <QString>

#include <vector>

#include "settings/settings_page.h"
#include "settings/settings_pages.h"

namespace quvrel {

class AccentSwatch;
class HoverArea;
class LabelledField;
class PrimaryButton;
class StyleCard;
class ThemedCheckBox;

// The appearance section of the settings screen: the window style, the accent, the hover effect,
// hover tips on or off, and light or dark. The style, accent, effect and dark flag go to the
// appearance (and its file); the hover tips are a preference.
class AppearanceSection : public SettingsPage {
  Q_OBJECT
 public:
  explicit AppearanceSection(UiText texts, QWidget* parent = nullptr);
  void refresh() override;
  LabelledField* accentField() const { return accentField_; }
  PrimaryButton* tryButton() const { return try_; }
  HoverArea* tooltipsRow() const { return tooltips_; }

 private:
  std::vector<StyleCard*> styles_;
  std::vector<AccentSwatch*> accents_;
  LabelledField* accentField_;
  ChipGroup<HoverEffect> hover_;
  ChipGroup<bool> theme_;
  PrimaryButton* try_;
  HoverArea* tooltips_;
  ThemedCheckBox* tooltipsBox_;
};

}  // namespace quvrel
