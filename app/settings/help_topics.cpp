/*
 * Holds the help's contents as data: which blocks a topic shows, in which order, with which icons
 * and pictures. The makers at the top fill only the fields their kind uses and store text keys,
 * not texts, so the lists need no language; the page looks the texts up when it turns blocks into
 * widgets. The other functions derive text keys, picture paths and web addresses. Several use a
 * topic's valueName(), which ties that name to the texts and to the online page.
 */
#include "settings/help_topics.h"

namespace quvrel {

namespace {

using Kind = HelpBlock::Kind;

HelpBlock paragraph(const char* key) { return {Kind::paragraph, QString::fromUtf8(key)}; }

// The title stays unset, so helpItemTitle() derives it from the key; each item therefore needs two
// texts.
HelpBlock item(const char* icon, const char* key) {
  HelpBlock b{Kind::item, QString::fromUtf8(key)};
  b.icon = QString::fromUtf8(icon);
  return b;
}

HelpBlock screenshot(const char* image, const char* caption, const char* dark = nullptr) {
  HelpBlock b{Kind::screenshot, QString::fromUtf8(caption)};
  b.image = QString::fromUtf8(image);
  if (dark) b.darkImage = QString::fromUtf8(dark);
  return b;
}

// Stores only which table is meant; its rows are fetched and their keys put into the language when
// the page is made.
HelpBlock table(HelpShortcutTable t) {
  HelpBlock b{Kind::shortcutTable, helpShortcutTableTitleKey(t)};
  b.table = t;
  return b;
}

// Has no text key: the button's label and icon follow from the action when the widget is made.
HelpBlock action(HelpActionKind a) {
  HelpBlock b{Kind::action};
  b.action = a;
  return b;
}

}  // namespace

QString helpTopicIcon(HelpTopic topic) {
  switch (topic) {
    case HelpTopic::start: return QStringLiteral("etoile");
    case HelpTopic::drawing: return QStringLiteral("pinceau");
    case HelpTopic::imports: return QStringLiteral("plus");
    case HelpTopic::lettering: return QStringLiteral("lien");
    case HelpTopic::pages: return QStringLiteral("planche");
    case HelpTopic::export_: return QStringLiteral("image");
    case HelpTopic::screenshots: return QStringLiteral("recadrer");
    case HelpTopic::shortcuts: return QStringLiteral("texte");
    case HelpTopic::problems: return QStringLiteral("aide");
  }
  // Reached only for a value not listed above. A new topic needs a case here and in
  // helpTopicBlocks(), or it gets no icon and no blocks.
  return {};
}

// A topic whose valueName() is "drawing" gets help_drawing_t and, below, help_drawing_sub, so
// renaming a value means renaming its texts too.
QString helpTopicTitleKey(HelpTopic topic) { return QStringLiteral("help_") + valueName(topic) + QStringLiteral("_t"); }
QString helpTopicSubtitleKey(HelpTopic topic) { return QStringLiteral("help_") + valueName(topic) + QStringLiteral("_sub"); }

std::vector<HelpBlock> helpTopicBlocks(HelpTopic topic) {
  switch (topic) {
    case HelpTopic::start:
      return {paragraph("help_start_1"), item("plus", "help_start_2"), item("feuille", "help_start_3"),
              item("crayon", "help_start_4"), screenshot("home-app", "help_shot_home"), paragraph("help_start_5")};
    case HelpTopic::drawing:
      return {paragraph("help_drawing_1"),
              screenshot("studio", "help_shot_studio", "studio-dark"),
              item("pinceau", "help_drawing_2"),
              item("cercle", "help_drawing_3"),
              screenshot("brushes", "help_shot_brushes"),
              item("palette", "help_drawing_4"),
              item("calques", "help_drawing_5"),
              screenshot("layers", "help_shot_layers"),
              item("toutSelectionner", "help_drawing_6"),
              item("formes", "help_drawing_7"),
              item("main", "help_drawing_8"),
              item("annuler", "help_drawing_9")};
    case HelpTopic::imports:
      return {paragraph("help_imports_1"), item("plus", "help_imports_2"), item("valider", "help_imports_3"),
              item("dossier", "help_imports_4")};
    case HelpTopic::lettering:
      return {paragraph("help_lettering_1"), item("plus", "help_lettering_2"), item("texte", "help_lettering_3"),
              item("deplacer", "help_lettering_4"), item("reglages", "help_lettering_5"), item("livre", "help_lettering_6")};
    case HelpTopic::pages:
      return {paragraph("help_pages_1"),  screenshot("album", "help_shot_album"), item("ciseaux", "help_pages_2"),
              item("planche", "help_pages_3"), item("suivant", "help_pages_4"),    item("etoile", "help_pages_5"),
              screenshot("effects", "help_shot_effects")};
    case HelpTopic::export_:
      return {paragraph("help_export_1"), item("image", "help_export_2"),   item("reglages", "help_export_3"),
              screenshot("export", "help_shot_export"), item("feuille", "help_export_4"), item("dossier", "help_export_5")};
    case HelpTopic::screenshots:
      return {paragraph("help_screenshots_1"), item("recadrer", "help_screenshots_2"), item("recadrer", "help_screenshots_3"),
              item("recadrer", "help_screenshots_4"), item("image", "help_screenshots_5"), item("lien", "help_screenshots_6")};
    case HelpTopic::shortcuts:
      // The closing button appears only when the panel was given the shortcut card; the tables
      // show either way.
      return {paragraph("help_shortcuts_1"), table(HelpShortcutTable::general), table(HelpShortcutTable::studio),
              table(HelpShortcutTable::page), action(HelpActionKind::shortcutsPanel)};
    case HelpTopic::problems:
      // These keys end in words instead of numbers but follow the same title rule: the first
      // item's title is help_problems_window_t. The report button is left out when no report
      // action is given.
      return {item("ajuste", "help_problems_window"), item("dossier", "help_problems_open"),
              item("disquette", "help_problems_where"), item("lien", "help_problems_support"),
              action(HelpActionKind::report)};
  }
  return {};
}

// Without a title function, the item help_start_2 takes its title from help_start_2_t, while the
// bare key gives the explanation.
QString helpItemTitle(const UiText& texts, const HelpBlock& item) {
  return item.title ? item.title(texts) : texts.text(item.key + QStringLiteral("_t"));
}

// In a dark palette "studio" becomes studio-dark.webp, while "brushes", which has no dark picture,
// stays brushes.webp.
QString helpScreenshotAsset(const HelpBlock& screenshot, bool darkPalette) {
  const QString name = screenshot.darkImage && darkPalette ? *screenshot.darkImage : screenshot.image;
  return QStringLiteral(":/assets/quvrel/help/") + name + QStringLiteral(".webp");
}

// Gives bare names, without folder or ending, in page order, a dark picture right after its light
// one. The lists above yield eight.
QStringList helpScreenshotNames() {
  QStringList names;
  for (const HelpTopic topic : enumValues<HelpTopic>())
    for (const HelpBlock& block : helpTopicBlocks(topic)) {
      if (block.kind != Kind::screenshot) continue;
      names << block.image;
      if (block.darkImage) names << *block.darkImage;
    }
  return names;
}

// The base is joined as it stands, so one ending in a slash would give a double slash. The
// fragment carries the topic's valueName().
QString helpTopicUrl(const QString& serviceBase, const QString& language, HelpTopic topic) {
  return serviceBase + QStringLiteral("/help?lang=") + language + QLatin1Char('#') + valueName(topic);
}

// The ask parameter has to stand before the #, since what follows that sign is the fragment, which
// browsers do not send to the server.
QString helpAskUrl(const QString& serviceBase, const QString& language) {
  return serviceBase + QStringLiteral("/help?lang=") + language + QStringLiteral("&ask=1#assistant");
}

QString contactPageAddress(const QString& serviceBase, const QString& language) {
  return serviceBase + QStringLiteral("/contact?lang=") + language + QStringLiteral("&topic=support");
}

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<StudioHelpTip>& studioHelpTips() {
  static const std::vector<StudioHelpTip> tips{
      {QStringLiteral("aide_feuille"), QStringLiteral("image")},
      {QStringLiteral("aide_pinceaux"), QStringLiteral("pinceau")},
      {QStringLiteral("aide_palet"), QStringLiteral("goutte")},
      {QStringLiteral("aide_stab"), QStringLiteral("regle")},
      {QStringLiteral("aide_couleur"), QStringLiteral("palette")},
      {QStringLiteral("aide_calques"), QStringLiteral("calques")},
      {QStringLiteral("aide_selection"), QStringLiteral("toutSelectionner")},
      {QStringLiteral("aide_symetrie"), QStringLiteral("miroir")},
      {QStringLiteral("aide_gabarits"), QStringLiteral("formes")},
      {QStringLiteral("aide_vue"), QStringLiteral("main")},
      {QStringLiteral("aide_enregistrer"), QStringLiteral("disquette")},
  };
  return tips;
}

}  // namespace quvrel
