/*
 * Holds the fixed list of tools and answers questions about a tool from its id, such as its kind,
 * label, shortcut and place in the rail. makeCatalogue() fills the list through addFamily(),
 * findCatalogueEntry() looks an id up, and toolKind() and the tests of a kind build on that
 * lookup. The text tool stands outside the list, so code that loops over toolCatalogue() must add
 * it where it is needed. List and text entry are built on first use and do not change afterwards,
 * which keeps pointers to entries valid.
 */
#include "tools/tool_catalogue.h"

#include <algorithm>

namespace quvrel {

namespace {

// A row may stop after the label: it is then a brush without a grade. To set the kind, a row must
// also fill in the grade, with nullptr when there is none.
struct Member {
  const char* id;
  const char* labelKey;
  const char* label;
  const char* grade = nullptr;
  ToolKind kind = ToolKind::brush;
};

// Appends without looking for duplicates, so a family may be added in several calls and its
// entries need not stand together. Ids must be unique, since findCatalogueEntry() returns the
// first match.
void addFamily(std::vector<ToolCatalogueEntry>& out, const char* family, bool inRail,
               std::initializer_list<Member> members) {
  for (const Member& m : members) {
    ToolCatalogueEntry e;
    e.id = QString::fromUtf8(m.id);
    e.family = QString::fromUtf8(family);
    e.labelKey = QString::fromUtf8(m.labelKey);
    e.label = QString::fromUtf8(m.label);
    if (m.grade) e.grade = QString::fromUtf8(m.grade);
    e.inRail = inRail;
    e.kind = m.kind;
    out.push_back(std::move(e));
  }
}

// The order here is also that of railTools(), nonBrushToolIds() and catalogueBrushIds(). The
// "outils" family comes in two parts: the cursor opens the list and the other tools close it.
std::vector<ToolCatalogueEntry> makeCatalogue() {
  std::vector<ToolCatalogueEntry> c;
  addFamily(c, "outils", true, {{tool_ids::cursor.data(), "b_cursor", "Curseur", nullptr, ToolKind::cursor}});
  addFamily(c, "encre", true,
            {{tool_ids::pen.data(), "b_pen", "Stylo technique"},
             {"lettrage", "b_lettering", "Lettrage"},
             {tool_ids::quill.data(), "quill", "Plume"},
             {tool_ids::brush.data(), "brush", "Pinceau"},
             {tool_ids::marker.data(), "marker", "Feutre"}});
  addFamily(c, "crayon", true, {{tool_ids::pencil.data(), "pencil", "Crayon"}, {"fusain", "b_charcoal", "Fusain"}});
  // The fifteen grades share one label key; the grade takes the place of {g}, so "Crayon {g}" with
  // "4H" reads "Crayon 4H".
  addFamily(c, "gradues", false,
            {{"mine4H", "b_graded", "Crayon {g}", "4H"}, {"mine3H", "b_graded", "Crayon {g}", "3H"},
             {"mine2H", "b_graded", "Crayon {g}", "2H"}, {"mineH", "b_graded", "Crayon {g}", "H"},
             {"mineF", "b_graded", "Crayon {g}", "F"},   {"mineHB", "b_graded", "Crayon {g}", "HB"},
             {"mineB", "b_graded", "Crayon {g}", "B"},   {"mine2B", "b_graded", "Crayon {g}", "2B"},
             {"mine3B", "b_graded", "Crayon {g}", "3B"}, {"mine4B", "b_graded", "Crayon {g}", "4B"},
             {"mine5B", "b_graded", "Crayon {g}", "5B"}, {"mine6B", "b_graded", "Crayon {g}", "6B"},
             {"mine7B", "b_graded", "Crayon {g}", "7B"}, {"mine8B", "b_graded", "Crayon {g}", "8B"},
             {"mine9B", "b_graded", "Crayon {g}", "9B"}});
  addFamily(c, "alcool", false,
            {{"alcoolBiseau", "b_alcohol_chisel", "Marqueur biseau"},
             {"alcoolPinceau", "b_alcohol_brush", "Marqueur pinceau"},
             {"alcoolFin", "b_alcohol_fine", "Marqueur fin"}});
  addFamily(c, "projection", false,
            {{"projEclabousse", "b_splatter", "Éclaboussures"},
             {"projGouttes", "b_drops", "Gouttes projetées"},
             {"projDents", "b_toothbrush", "Brosse à dents"},
             {"projTache", "b_spattered", "Trait taché"}});
  addFamily(c, "estompe", false,
            {{"estompeDoigt", "b_smudge", "Doigt"},
             {"estompeTortillon", "b_stump", "Tortillon"},
             {"estompeMelange", "b_blender", "Mélangeur"},
             {"estompeFlou", "b_blur", "Flou"}});
  addFamily(c, "trame", false,
            {{"trPoints", "b_tone_dots", "Trame de points"},
             {"trDegrade", "b_tone_gradient", "Dégradé de points"},
             {"trHachures", "b_tone_lines", "Trame de hachures"},
             {"trCroisees", "b_tone_cross", "Hachures croisées"},
             {"trHexagones", "b_tone_hex", "Nid d’abeille"},
             {"trEtoiles", "b_tone_stars", "Étoiles"},
             {"trCroisillons", "b_tone_plus", "Croisillons"},
             {"trGrille", "b_tone_grid", "Grille"},
             {"trLosanges", "b_tone_diamonds", "Losanges"},
             {"trVagues", "b_tone_waves", "Vagues"}});
  addFamily(c, "tampon", false,
            {{"tpHachures", "b_stamp_hatch", "Hachures au trait"},
             {"tpGribouillis", "b_stamp_scribble", "Gribouillis"},
             {"tpEtincelles", "b_stamp_sparkle", "Étincelles"},
             {"tpChaine", "b_stamp_dots", "Chaîne de points"},
             {"tpGrille", "b_stamp_ladder", "Échelle"},
             {"tpEventail", "b_stamp_fan", "Éventail de traits"}});
  addFamily(c, "lueur", false,
            {{"lueurHalo", "b_glow_halo", "Halo"},
             {"lueurNeon", "b_glow_neon", "Néon"},
             {"lueurEclat", "b_glow_sparkle", "Éclats"},
             {"lueurCroix", "b_glow_flare", "Croix lumineuse"},
             {"lueurPaillettes", "b_glow_glitter", "Paillettes"}});
  addFamily(c, "pastel", false,
            {{"pastelPointe", "b_pastel_tip", "Pastel, pointe"},
             {"pastelBiseau", "b_pastel_edge", "Pastel, biseau"},
             {"pastelTranche", "b_pastel_side", "Pastel, tranche"},
             {"craie", "b_chalk", "Craie"},
             {"pastelGras", "b_oil_pastel", "Pastel gras"}});
  addFamily(c, "texture", false,
            {{"texGranuleux", "b_tex_grainy", "Trait granuleux"},
             {"texFusain", "b_tex_charcoal", "Fusain sec"},
             {"texHachures", "b_tex_hatch", "Hachures rapides"},
             {"texGribouillage", "b_tex_scrawl", "Gribouillage"}});
  // The grade is plain text, decimal comma included: "Stylo {g} mm" with "0,1" reads "Stylo 0,1
  // mm". The last three rows have neither a grade nor a {g}.
  addFamily(c, "concepteur", false,
            {{"tech01", "b_tech_pen", "Stylo {g} mm", "0,1"},
             {"tech02", "b_tech_pen", "Stylo {g} mm", "0,2"},
             {"tech03", "b_tech_pen", "Stylo {g} mm", "0,3"},
             {"tech05", "b_tech_pen", "Stylo {g} mm", "0,5"},
             {"tech08", "b_tech_pen", "Stylo {g} mm", "0,8"},
             {"planMarqueur", "b_flat_marker", "Marqueur de rough"},
             {"planPinceau", "b_flat_brush", "Pinceau plat"},
             {"planSec", "b_flat_dry", "Pinceau plat sec"}});
  addFamily(c, "artiste", false,
            {{"huileBrosse", "b_oil_flat", "Brosse à l’huile"},
             {"huileRonde", "b_oil_round", "Brosse ronde"},
             {"huileSeche", "b_oil_dry", "Brosse sèche"},
             {"huileEventail", "b_oil_fan", "Brosse éventail"},
             {"couteau", "b_palette_knife", "Couteau à peindre"}});
  addFamily(c, "peinture", true,
            {{"aquarelle", "watercolor", "Aquarelle"},
             {"gouache", "b_gouache", "Brosse gouache"},
             {"aerographe", "airbrush", "Aérographe"}});
  // These rows must spell out their kind: without it the fill tool, for one, would count as a
  // brush, and railTools() would drop it unless the engine listed its id.
  addFamily(c, "outils", true,
            {{tool_ids::eraser.data(), "eraser", "Gomme", nullptr, ToolKind::eraser},
             {tool_ids::softEraser.data(), "b_soft_eraser", "Gomme douce", nullptr, ToolKind::eraser},
             {tool_ids::fill.data(), "fill", "Pot de peinture", nullptr, ToolKind::fill},
             {tool_ids::eyedropper.data(), "b_eyedropper", "Pipette", nullptr, ToolKind::eyedropper},
             {tool_ids::gradient.data(), "gradient", "Dégradé", nullptr, ToolKind::gradient},
             {tool_ids::rectangleSelection.data(), "sel_rect", "Sélection", nullptr, ToolKind::rectangleSelection},
             {tool_ids::lassoSelection.data(), "sel_lasso", "Lasso", nullptr, ToolKind::lassoSelection},
             {tool_ids::bubble.data(), "bubble", "Bulle", nullptr, ToolKind::lettering}});
  return c;
}

}  // namespace

const std::vector<ToolCatalogueEntry>& toolCatalogue() {
  static const std::vector<ToolCatalogueEntry> catalogue = makeCatalogue();
  return catalogue;
}

// findCatalogueEntry(), nonBrushToolIds() and railTools() each bring this entry in by hand. Its
// kind is lettering, like the bubble's, so isLetteringTool() accepts both.
const ToolCatalogueEntry& textToolEntry() {
  static const ToolCatalogueEntry entry{tool_ids::text,       QStringLiteral("outils"), QStringLiteral("lettering_text_tool"),
                                        QStringLiteral("Texte"), std::nullopt,             true,
                                        ToolKind::lettering};
  return entry;
}

// Null for an unknown id, so callers must test the result.
const ToolCatalogueEntry* findCatalogueEntry(const QString& id) {
  if (id == textToolEntry().id) return &textToolEntry();
  const auto& c = toolCatalogue();
  const auto it = std::find_if(c.begin(), c.end(), [&](const ToolCatalogueEntry& e) { return e.id == id; });
  return it == c.end() ? nullptr : &*it;
}

// An unknown id counts as a brush. That suits imported brushes, which have no entry here, but a
// misspelt id passes as a brush too.
ToolKind toolKind(const QString& id) {
  const ToolCatalogueEntry* e = findCatalogueEntry(id);
  return e ? e->kind : ToolKind::brush;
}

// Worked out once, in catalogue order with the text tool last: cursor, fill, eyedropper, gradient,
// the two selections, bubble, text.
const QStringList& nonBrushToolIds() {
  static const QStringList ids = [] {
    QStringList out;
    for (const ToolCatalogueEntry& e : toolCatalogue())
      if (isNonBrushTool(e.id)) out << e.id;
    return out << textToolEntry().id;
  }();
  return ids;
}

// Erasers are on the brush side, so false means a brush, an eraser or an unknown id.
bool isNonBrushTool(const QString& id) {
  const ToolKind kind = toolKind(id);
  return kind != ToolKind::brush && kind != ToolKind::eraser;
}
bool isEraserTool(const QString& id) { return toolKind(id) == ToolKind::eraser; }
bool isSelectionTool(const QString& id) {
  const ToolKind kind = toolKind(id);
  return kind == ToolKind::rectangleSelection || kind == ToolKind::lassoSelection;
}
bool isLetteringTool(const QString& id) { return toolKind(id) == ToolKind::lettering; }
// Goes by the prefix alone and does not tell whether such a brush is loaded.
bool isImportedBrush(const QString& id) { return id.startsWith(tool_ids::importedPrefix); }

// Covers the families outside the rail and the two erasers as well, but no imported brushes. The
// list is made anew on each call.
QStringList catalogueBrushIds() {
  QStringList ids;
  for (const ToolCatalogueEntry& e : toolCatalogue())
    if (!isNonBrushTool(e.id)) ids << e.id;
  return ids;
}

std::optional<QString> toolShortcut(const QString& id) {
  static const QHash<QString, QString> shortcuts{
      {tool_ids::eraser, "E"},     {tool_ids::rectangleSelection, "M"}, {tool_ids::lassoSelection, "V"},
      {tool_ids::fill, "G"},       {tool_ids::eyedropper, "I"},         {tool_ids::bubble, "T"},
      {tool_ids::text, "Shift+T"}};
  const auto it = shortcuts.constFind(id);
  if (it == shortcuts.constEnd()) return std::nullopt;
  return *it;
}

QString catalogueEntryLabel(const ToolCatalogueEntry& entry, const UiText& texts) {
  QString label = texts.textOr(entry.labelKey, entry.label);
  // The replacement comes after the lookup, so a translation can put {g} where its language needs
  // it. Without a grade, {g} is simply removed.
  return label.replace(QStringLiteral("{g}"), entry.grade.value_or(QString()));
}

// The catalogue comes first, then importedName, which may be an empty function, and last the id
// itself, so an unknown tool still has something to show.
QString toolLabelFor(const QString& id, const UiText& texts,
                     const std::function<std::optional<QString>(const QString&)>& importedName) {
  if (const ToolCatalogueEntry* e = findCatalogueEntry(id)) return catalogueEntryLabel(*e, texts);
  if (importedName)
    if (const std::optional<QString> name = importedName(id)) return *name;
  return id;
}

std::vector<ToolCatalogueEntry> railTools(const QStringList& engineBrushIds) {
  std::vector<ToolCatalogueEntry> tools;
  for (const ToolCatalogueEntry& e : toolCatalogue()) {
    if (!e.inRail) continue;
    // Brushes and erasers need their id in the engine's list; the other tools pass without it.
    // With an empty list the rail still holds the cursor, fill, eyedropper, gradient, both
    // selections, bubble and text.
    if (!isNonBrushTool(e.id) && !engineBrushIds.contains(e.id)) continue;
    tools.push_back(e);
    // The text tool follows the bubble directly, and would be lost if the bubble left the rail.
    if (e.id == tool_ids::bubble) tools.push_back(textToolEntry());
  }
  return tools;
}

}  // namespace quvrel
