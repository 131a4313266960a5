// Layer groups on a sheet: a hidden group hides its members, dissolving keeps the layers where
// they are, a group left without layers goes, and each change is one step.
#include <gtest/gtest.h>

#include "layers_fixture.h"

namespace quvrel::engine {
namespace {

using namespace test;

// Builds small sheets through the engine's functions and checks groups from three sides: the
// composite's pixels, the layer and group lists, and the undo history. Sheets start with no
// history, so an undo in a test takes back the test's own latest step. Layers name their group by
// id, with 0 for none, and groups are listed apart from the layers, so the order of layers can be
// compared without regard to groups.
constexpr std::uint32_t kBlue = rgba(0, 0, 255, 255);
constexpr std::uint32_t kRed = rgba(255, 0, 0, 255);

std::vector<std::string> namesOf(const Sheet& sheet) {
  std::vector<std::string> names;
  for (const LayerInfo& l : engineLayerList(sheet)) names.push_back(l.name);
  return names;
}

TEST(LayerGroups, AHiddenGroupHidesItsMembersInTheCompositeAndTheExport) {
  Sheet sheet = makeSheet();
  paintStart(sheet, 0, 0, 256, 192, kBlue);
  const std::uint32_t a = engineAddLayer(sheet, "A");
  paintStart(sheet, 0, 0, 128, 192, kRed);
  const std::uint32_t b = engineAddLayer(sheet, "B");
  // A covers the left half and B the upper right quarter, so (10, 10) lies under A, (200, 10)
  // under B, and (200, 150) under neither and is blue throughout.
  paintStart(sheet, 128, 0, 256, 96, kRed);
  const std::uint32_t group = engineCreateGroup(sheet, idOf(a), "Groupe 1");
  engineSetLayerGroup(sheet, idOf(b), idOf(group));
  ASSERT_EQ(engineLayerGroups(sheet), (std::vector<LayerGroup>{{group, "Groupe 1", true, true}}));
  EXPECT_EQ(infoOf(sheet, b).group, group);
  // Takes the tiles the set-up left dirty, so that the check after hiding answers for the hiding
  // alone.
  engineDirtyTiles(sheet);

  engineUpdateGroup(sheet, {group, "Groupe 1", false, true});
  EXPECT_FALSE(engineDirtyTiles(sheet).empty()) << "the members' tiles are fetched again";
  for (auto [x, y] : {std::pair{10, 10}, {200, 10}, {200, 150}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(seen(sheet, x, y), kBlue);
  }
  const std::vector<std::uint8_t> exported = sheet->session().compositeSheet(true);
  // Four bytes a pixel, red first: (10 * 256 + 10) * 4 = 10280 is the red byte of (10, 10), 0
  // where the blue shows.
  EXPECT_EQ(exported[(10 * 256 + 10) * 4 + 0], 0) << "no red in the exported picture";
  EXPECT_EQ(infoOf(sheet, a).visible, true) << "the members keep their own visibility";

  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(seen(sheet, 10, 10), kRed);
  EXPECT_EQ(seen(sheet, 200, 10), kRed);

  // Folding changes how the list looks, not the drawing: no step.
  const std::size_t steps = sheet->session().history().undoCount();
  // Visible is given as the undo left it, true, so that the open flag alone differs.
  engineUpdateGroup(sheet, {group, "Groupe 1", true, false});
  EXPECT_FALSE(engineLayerGroups(sheet)[0].open);
  EXPECT_EQ(sheet->session().history().undoCount(), steps);
  EXPECT_EQ(failureOf([&] { engineUpdateGroup(sheet, {group + 7, "X", true, true}); }), errors::kNoSuchGroup);
  EXPECT_EQ(failureOf([&] { engineSetLayerGroup(sheet, idOf(a), idOf(group + 7)); }), errors::kNoSuchGroup);
}

TEST(LayerGroups, DissolvingKeepsTheLayersInTheirOrder) {
  Sheet sheet = makeSheet();
  engineAddLayer(sheet, "A");
  const std::uint32_t b = engineAddLayer(sheet, "B");
  const std::uint32_t c = engineAddLayer(sheet, "C");
  engineAddLayer(sheet, "D");
  // Taken before the group is made, so that grouping must keep the order as well as dissolving.
  const std::vector<std::string> order = namesOf(sheet);
  const std::uint32_t group = engineCreateGroup(sheet, idOf(b), "Groupe 1");
  engineSetLayerGroup(sheet, idOf(c), idOf(group));

  engineDissolveGroup(sheet, idOf(group));
  EXPECT_EQ(namesOf(sheet), order);
  EXPECT_TRUE(engineLayerGroups(sheet).empty());
  for (const LayerInfo& l : engineLayerList(sheet)) EXPECT_EQ(l.group, 0u) << l.name;

  // One undo must bring back the group under its old id together with both memberships.
  ASSERT_TRUE(engineUndo(sheet));
  EXPECT_EQ(engineLayerGroups(sheet).size(), 1u);
  EXPECT_EQ(infoOf(sheet, b).group, group);
  EXPECT_EQ(infoOf(sheet, c).group, group);
  EXPECT_EQ(namesOf(sheet), order);
  EXPECT_EQ(failureOf([&] { engineDissolveGroup(sheet, 0); }), errors::kNoSuchGroup);
}

TEST(LayerGroups, AGroupLeftWithoutLayersGoesWithTheStepThatEmptiedIt) {
  Sheet sheet = makeSheet();
  const std::uint32_t a = engineAddLayer(sheet, "A");
  const std::uint32_t b = engineAddLayer(sheet, "B");
  const std::uint32_t group = engineCreateGroup(sheet, idOf(a), "Groupe 1");
  engineSetLayerGroup(sheet, idOf(b), idOf(group));
  // Group 0 takes B out of its group.
  engineSetLayerGroup(sheet, idOf(b), 0);
  EXPECT_EQ(engineLayerGroups(sheet).size(), 1u) << "A is still in it";
  EXPECT_EQ(namesOf(sheet), (std::vector<std::string>{"Couleurs", "A", "B"})) << "leaving keeps the place";

  engineRemoveLayer(sheet, idOf(a));
  EXPECT_TRUE(engineLayerGroups(sheet).empty());
  // A new group is numbered by the groups there are, but its id is new.
  const std::uint32_t next = engineCreateGroup(sheet, idOf(b), "Groupe 1");
  EXPECT_NE(next, group);
  ASSERT_TRUE(engineUndo(sheet));
  // The first undo takes back the new group, the second the removal of A. Were the emptied group
  // dropped in a step of its own, A would still be missing here.
  ASSERT_TRUE(engineUndo(sheet));
  ASSERT_EQ(engineLayerGroups(sheet).size(), 1u);
  EXPECT_EQ(engineLayerGroups(sheet)[0].id, group);
  EXPECT_EQ(infoOf(sheet, a).group, group);
}

}  // namespace
}  // namespace quvrel::engine
