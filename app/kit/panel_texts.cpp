/*
 * Builds text styles from the palette current at the call, so a style kept from earlier holds its
 * old colours. PanelText therefore fetches its style anew on each themeChanged signal and keeps
 * the given text apart from the shown one.
 */
#include "kit/panel_texts.h"

#include "kit/appearance.h"
#include "kit/app_palette.h"
#include "kit/theme.h"

namespace quvrel {

TextStyle sectionCaptionStyle() {
  return appTextStyle(
      {.weight = 600, .size = 10.5, .colour = AppPalette::current().muted, .letterSpacing = 1.05});
}

TextStyle panelTitleStyle() {
  const WindowStyle kind = currentWindowStyle();
  const bool board = kind == WindowStyle::board || kind == WindowStyle::inkBoard;
  return kitTextStyle(17, 500, AppPalette::current().ink, board ? QStringLiteral("Geist") : QStringLiteral("Newsreader"),
                      1.25);
}

TextStyle panelNoteStyle() {
  return appTextStyle({.lineHeight = 1.45, .size = 12.5, .colour = AppPalette::current().muted});
}

PanelText::PanelText(Kind kind, const QString& text, QWidget* parent)
    : TextView(QString(), TextStyle(), parent), kind_(kind) {
  restyle();
  setPanelText(text);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { restyle(); });
}

void PanelText::setPanelText(const QString& text) {
  // The given text is compared, because a caption's shown text has been transformed. While nothing
  // is shown, even an equal text is set again.
  if (text == given_ && !this->text().isEmpty()) return;
  given_ = text;
  setText(kind_ == Kind::sectionCaption ? labelTextTransform(text) : text);
}

void PanelText::restyle() { setStyle(kind_ == Kind::sectionCaption ? sectionCaptionStyle() : panelNoteStyle()); }

}  // namespace quvrel
