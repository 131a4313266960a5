/*
 * Holds the rows of the help's shortcut tables as data and turns them into shown text. A row keeps
 * text keys and placeholders instead of words, so the same static tables serve whatever language
 * is current: shortcutRowLabel resolves what a row does and formatShortcutKeys which keys to
 * press, both against the UiText passed in. shortcutLabelText also serves the studio's shortcut
 * card, and it calls dropTrailingEllipsis for labels borrowed from menu entries.
 */
#include "settings/shortcut_tables.h"

namespace quvrel {

namespace {

// The helper chosen for a row decides its lookup: this one leaves the French text empty, drawing
// fills it, and menu sets the flag that trims a final "…".
ShortcutLabelKey app(const char* key) { return {QString::fromUtf8(key)}; }
ShortcutLabelKey drawing(const char* key, const char* french) { return {QString::fromUtf8(key), QString::fromUtf8(french)}; }
ShortcutLabelKey menu(const char* key) { return {QString::fromUtf8(key), {}, true}; }

// Wraps a single label; a row with two, such as Alt+← · Alt+→, is written out in braces in its
// table.
ShortcutRow row(const char* keys, ShortcutLabelKey label) { return {QString::fromUtf8(keys), {std::move(label)}}; }

}  // namespace

QString shortcutLabelText(const UiText& texts, const ShortcutLabelKey& label) {
  // The empty French text is what marks an application key, so a drawing label with an empty one
  // would be looked up without its fallback.
  const QString text = label.french.isEmpty() ? texts.text(label.key) : texts.textOr(label.key, label.french);
  return label.menuLabel ? dropTrailingEllipsis(text) : text;
}

QString shortcutRowLabel(const UiText& texts, const ShortcutRow& row) {
  QStringList parts;
  // Labels A and B come out as "A · B", a single label without a separator.
  for (const ShortcutLabelKey& label : row.label) parts << shortcutLabelText(texts, label);
  return parts.join(QStringLiteral(" · "));
}

QString helpShortcutTableTitleKey(HelpShortcutTable table) {
  // Without a default case the compiler can warn about a table added to the enumeration but not
  // here; the return after the switch covers values outside it.
  switch (table) {
    case HelpShortcutTable::general: return QStringLiteral("help_keys_general");
    case HelpShortcutTable::studio: return QStringLiteral("help_keys_studio");
    case HelpShortcutTable::page: return QStringLiteral("help_keys_page");
  }
  return {};
}

const std::vector<ShortcutRow>& helpShortcutRows(HelpShortcutTable table) {
  // All three tables are built on the first call, whichever is asked for, and live until the
  // program ends, so callers may keep the returned reference.
  static const std::vector<ShortcutRow> general{
      row("F1", app("help_menu")),
      row("Ctrl+N", menu("menu_new_project")),
      row("Ctrl+{shift}+N", menu("menu_new_drawing")),
      row("Ctrl+O", menu("menu_open")),
      row("Ctrl+S", app("menu_save")),
      row("Ctrl+{shift}+S", menu("menu_save_as")),
      row("Ctrl+E", menu("export_go")),
      row("Ctrl+W", app("menu_close_project")),
      row("Ctrl+Q", app("menu_quit")),
      row("Ctrl+,", menu("menu_settings")),
      row("F11", app("menu_fullscreen")),
      row("Ctrl+Z", app("menu_undo")),
      row("Ctrl+{shift}+Z · Ctrl+Y", app("menu_redo")),
      row("Ctrl+X", app("menu_cut")),
      row("Ctrl+C", app("menu_copy")),
      row("Ctrl+V", app("menu_paste")),
  };
  // The keys do not identify a row: {shift} stands in two rows here, and V selects another tool in
  // the page table.
  static const std::vector<ShortcutRow> studio{
      row("B", drawing("brush", "Pinceau")),
      row("E", drawing("eraser_toggle", "Gomme / reprendre le pinceau")),
      row("[  ]", drawing("size", "Épaisseur")),
      row("1 … 9", drawing("opacity", "Opacité")),
      row("C", drawing("color", "Couleur")),
      row("L", drawing("layers", "Calques")),
      row("S", drawing("symmetry", "Symétrie")),
      row("M", drawing("sel_rect", "Sélection")),
      row("V", drawing("sel_lasso", "Lasso")),
      row("Ctrl+A", app("menu_select_all")),
      row("{shift}", app("help_keys_shift_handle")),
      row("{shift}", app("help_keys_shift_ring")),
      row("G", drawing("fill", "Pot de peinture")),
      row("I", drawing("b_eyedropper", "Pipette")),
      row("U", drawing("shapes", "Formes et effets")),
      row("Y", app("fx_title")),
      row("K", drawing("board_preview", "Aperçu de la planche")),
      row("J", drawing("onion_skin", "Case précédente en transparence")),
      row("R", drawing("reference_window", "Fenêtre de référence")),
      row("T", app("help_keys_bubble")),
      row("{shift}+T", app("help_keys_text")),
      row("F2", app("help_keys_bubble_edit")),
      row("Ctrl+D", app("help_keys_bubble_duplicate")),
      row("N", app("minimap")),
      row("0", app("fit")),
      row("Tab", drawing("hide_ui", "Masquer l’interface")),
      row("{space}", drawing("pan", "Déplacer la feuille")),
      row("Ctrl + {wheel}", drawing("zoom", "Zoom")),
      {QStringLiteral("Alt+← · Alt+→"), {app("menu_prev_panel"), app("menu_next_panel")}},
      row("{delete}", app("help_keys_delete_selection")),
      row("{esc}", app("help_keys_esc")),
  };
  static const std::vector<ShortcutRow> page{
      row("V", app("pe_select")),       row("C", app("pe_cut")),    row("R", app("pe_draw")),
      row("{delete}", app("pe_delete")), row("Ctrl+Z", app("pe_undo")), row("Ctrl+{shift}+Z · Ctrl+Y", app("pe_redo")),
  };
  switch (table) {
    case HelpShortcutTable::general: return general;
    case HelpShortcutTable::studio: return studio;
    case HelpShortcutTable::page: return page;
  }
  return general;
}

QString formatShortcutKeys(const UiText& texts, const QString& keys) {
  // Each placeholder is replaced wherever it occurs: if the shift text is "Maj", "Ctrl+{shift}+Z ·
  // Ctrl+Y" becomes "Ctrl+Maj+Z · Ctrl+Y". A new placeholder used in a table needs its own line
  // here, or its braces reach the screen.
  QString out = keys;
  out.replace(QStringLiteral("{shift}"), texts.text(QStringLiteral("help_key_shift")));
  out.replace(QStringLiteral("{space}"), texts.textOr(QStringLiteral("key_space"), QStringLiteral("Espace")));
  out.replace(QStringLiteral("{wheel}"), texts.textOr(QStringLiteral("key_wheel"), QStringLiteral("molette")));
  out.replace(QStringLiteral("{delete}"), texts.text(QStringLiteral("help_key_delete")));
  out.replace(QStringLiteral("{esc}"), texts.text(QStringLiteral("help_key_esc")));
  return out;
}

QString dropTrailingEllipsis(const QString& text) {
  // U+2026 is one UTF-16 unit, so cutting one is enough: "Open…" of length 5 becomes "Open" of
  // length 4. An empty text is returned as it is.
  return text.endsWith(QChar(0x2026)) ? text.left(text.size() - 1) : text;
}

}  // namespace quvrel
