#pragma once

#include <QString>

#include "kit/text_block.h"
#include "kit/text_style.h"

namespace quvrel {

// The small heading that names a section inside a panel: the kit's label transform, size 10.5,
// weight 600, letter spacing 1.05, in the palette's muted colour. One style, so that every
// section heading of the application looks alike.
TextStyle sectionCaptionStyle();
// A side panel's title: size 17, weight 500, in the palette's ink; Geist in the board styles,
// Newsreader otherwise.
TextStyle panelTitleStyle();
// A panel's short explanatory text: size 12.5, line height 1.45, in the palette's muted colour.
TextStyle panelNoteStyle();

// A text view in one of those styles, restyled when the theme changes. A caption shows its text
// through the label transform.
class PanelText : public TextView {
  Q_OBJECT
 public:
  enum class Kind { sectionCaption, panelNote };
  PanelText(Kind kind, const QString& text, QWidget* parent = nullptr);
  // The text as given (before the caption's transform); a text that did not change changes nothing.
  void setPanelText(const QString& text);

 private:
  void restyle();
  Kind kind_;
  QString given_;
};

}  // namespace quvrel
