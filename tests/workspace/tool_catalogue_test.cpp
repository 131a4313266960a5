/*
 * Pins the list of drawing tools and what is derived from it: the entries offered in the rail,
 * their labels and their shortcuts. Catalogue ids are filtered by the brushes an engine can draw
 * to give the rail, and looked up one at a time to give labels, with fallbacks for texts that are
 * missing or empty. The text tool is kept outside the list, yet lookup and rail both include it.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "tools/tool_catalogue.h"

namespace quvrel {
namespace {

QStringList idsOf(const std::vector<ToolCatalogueEntry>& entries) {
  QStringList ids;
  for (const ToolCatalogueEntry& e : entries) ids << e.id;
  return ids;
}

TEST(ToolCatalogue, EightyEightUniqueEntriesWithRailFlagsByFamily) {
  const auto& c = toolCatalogue();
  ASSERT_EQ(c.size(), 88u);
  EXPECT_EQ(c.front().id, "curseur");
  EXPECT_EQ(c.back().id, "bulle");
  QSet<QString> ids, families;
  for (size_t i = 0; i < c.size(); ++i) {
    ids.insert(c[i].id);
    families.insert(c[i].family);
    // The first eight entries are in the rail whatever their family; after them the family
    // decides. Inserting an entry near the front therefore shifts which ones must carry the flag.
    const bool expected = i < 8 || c[i].family == "peinture" || c[i].family == "outils";
    EXPECT_EQ(c[i].inRail, expected) << c[i].id.toStdString();
  }
  EXPECT_EQ(ids.size(), 88);
  EXPECT_EQ(families.size(), 15);
  EXPECT_FALSE(ids.contains("texte"));
  // Compares addresses: the lookup must hand out the one shared entry and not a copy.
  EXPECT_EQ(findCatalogueEntry("texte"), &textToolEntry());
  EXPECT_EQ(findCatalogueEntry("nope"), nullptr);
  // Everything but the seven tools of the list is a brush, erasers included.
  EXPECT_EQ(catalogueBrushIds().size(), 81);
  EXPECT_TRUE(catalogueBrushIds().contains("gommeDouce"));
  EXPECT_FALSE(catalogueBrushIds().contains("pipette"));
}

TEST(ToolCatalogue, RailKeepsOnlyWhatTheEngineDrawsAndPutsTextAfterBubble) {
  const QStringList all = catalogueBrushIds();
  EXPECT_EQ(idsOf(railTools(all)),
            QStringList({"curseur", "stylo", "lettrage", "plume", "pinceau", "feutre", "crayon", "fusain", "aquarelle",
                         "gouache", "aerographe", "gomme", "gommeDouce", "pot", "pipette", "degrade", "selRect",
                         "selLasso", "bulle", "texte"}));

  QStringList noWatercolour = all;
  noWatercolour.removeAll("aquarelle");
  const QStringList rail = idsOf(railTools(noWatercolour));
  EXPECT_FALSE(rail.contains("aquarelle"));
  // Whatever the engine draws, the tools that are not brushes must stay.
  for (const QString& tool : nonBrushToolIds()) EXPECT_TRUE(rail.contains(tool)) << tool.toStdString();

  // An engine without brushes leaves the tools; families outside the rail never show.
  EXPECT_EQ(idsOf(railTools({})),
            QStringList({"curseur", "pot", "pipette", "degrade", "selRect", "selLasso", "bulle", "texte"}));
  // The engine draws this brush, but its family is not shown in the rail, so being drawable is not
  // enough.
  EXPECT_FALSE(idsOf(railTools({"mine2B", "trPoints", "tech05"})).contains("mine2B"));
}

TEST(ToolCatalogue, LabelsFillTheGradeAndFallBackToTheFrenchText) {
  // Without any table, labels come from the French defaults held by the entries.
  const UiText french;
  const UiText english("en", {{"b_graded", "Pencil {g}"}, {"b_tech_pen", ""}}, {});
  struct Case {
    const char* id;
    const UiText& texts;
    const char* expected;
  } cases[] = {
      {"mine2B", french, "Crayon 2B"},   {"tech05", french, "Stylo 0,5 mm"}, {"mine2B", english, "Pencil 2B"},
      {"tech05", english, "Stylo 0,5 mm"},  // an empty table text takes the default
      {"stylo", french, "Stylo technique"}, {"texte", french, "Texte"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(catalogueEntryLabel(*findCatalogueEntry(c.id), c.texts), QString::fromUtf8(c.expected)) << c.id;

  // An unknown label key falls back to the entry's own text. With no grade, {g} is replaced by
  // nothing and the space before it stays.
  ToolCatalogueEntry noGrade{"x", "outils", "missing_key", "Outil {g}"};
  EXPECT_EQ(catalogueEntryLabel(noGrade, french), "Outil ");

  // Stands in for the names of imported brushes; nullopt means that the id is unknown there.
  const auto imported = [](const QString& id) -> std::optional<QString> {
    if (id == "imp:a") return QStringLiteral("Encre sèche");
    return std::nullopt;
  };
  EXPECT_EQ(toolLabelFor("pot", french, imported), "Pot de peinture");
  EXPECT_EQ(toolLabelFor("imp:a", french, imported), QString::fromUtf8("Encre sèche"));
  // With no name to be found, the id itself is shown, so a label is never blank. Leaving out the
  // lookup gives the same result.
  EXPECT_EQ(toolLabelFor("imp:b", french, imported), "imp:b");
  EXPECT_EQ(toolLabelFor("imp:b", french), "imp:b");
}

TEST(ToolCatalogue, ShortcutsOfTheTools) {
  EXPECT_EQ(toolShortcut("texte"), "Shift+T");
  EXPECT_EQ(toolShortcut("bulle"), "T");
  EXPECT_EQ(toolShortcut("gomme"), "E");
  // The E key toggles to "gomme", so the other eraser has no shortcut to show.
  EXPECT_EQ(toolShortcut("gommeDouce"), std::nullopt);
  EXPECT_EQ(toolShortcut("stylo"), std::nullopt);
}

}  // namespace
}  // namespace quvrel
