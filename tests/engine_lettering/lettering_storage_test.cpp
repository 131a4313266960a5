#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QImage>

#include "api/project_object.h"
#include "core/engine_errors.h"
#include "lettering/item_json.h"
#include "lettering_fixture.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

using test::itemOf;

std::string tempFile(const char* name) { return (quvrel::test::freshDir("lettering") + "/" + name).toStdString(); }

std::vector<LetteringItem> itemsOf(const std::shared_ptr<DrawingSessionObject>& sheet) {
  std::vector<LetteringItem> out;
  for (const auto& stamp : engineLetteringItemList(sheet)) out.push_back(itemOf(sheet, stamp.id));
  return out;
}

std::shared_ptr<DrawingSessionObject> firstSheet(const std::shared_ptr<ProjectObject>& project) {
  const ProjectInfo info = engineProjectInfo(project);
  return engineOpenPanelSession(project, info.pages.at(0).panels.at(0).id, "Couleurs");
}

std::string failureOf(const std::function<void()>& act) {
  try {
    act();
  } catch (const EngineError& e) {
    return e.what();
  }
  return "(no failure)";
}

// A sheet of every shape, linked pair and odd values included, comes back from its file equal,
// and again after a change stored into the open project.
TEST(LetteringStorage, ASheetWithBubblesReopensWithEqualItems) {
  auto sheet = test::plainSheet(1240, 1754);
  float x = 150;
  for (const char* kind : {"speech", "thought", "shout", "whisper", "caption", "sfx", "text"}) {
    engineAddBubble(sheet, kind, x - 100, 200, x + 100, 330);
    x += 150;
  }
  const std::uint64_t first = engineLetteringItemList(sheet).front().id;
  LetteringItem odd = itemOf(sheet, first);
  odd.text = "Ligne «une»\nligne deux — ½";
  odd.rotation = -12.5f;
  odd.wobble = 0.6f;
  odd.text39 = "kept as it came";
  odd.styleKey = "style-3";
  odd.value35 = 0.1f;
  engineUpdateLetteringItem(sheet, odd);
  engineAddTail(sheet, first);
  ASSERT_TRUE(engineContinueBubble(sheet, first));
  const std::vector<LetteringItem> before = itemsOf(sheet);

  const std::string path = tempFile("Bulles.qvx");
  auto project = engineCreateFromSheet(path, "Bulles", "", 150, sheet);
  project.reset();
  auto reopened = engineOpenProject(path);
  auto again = firstSheet(reopened);
  EXPECT_EQ(itemsOf(again), before);

  // A change stored into the project and saved reads back too; a new item follows the highest id.
  const std::uint64_t added = engineAddBubble(again, "caption", 10, 10, 300, 100);
  EXPECT_GT(added, before.back().id);
  engineDeleteBubble(again, first);
  const std::vector<LetteringItem> changed = itemsOf(again);
  const ProjectInfo info = engineProjectInfo(reopened);
  engineStorePanelSession(reopened, info.pages[0].panels[0].id, again);
  reopened.reset();
  EXPECT_EQ(itemsOf(firstSheet(engineOpenProject(path))), changed);
}

TEST(LetteringStorage, TheSheetsThumbnailShowsItsBubbles) {
  auto sheet = test::plainSheet(1000, 1000);
  const std::uint64_t id = engineAddBubble(sheet, "caption", 0, 0, 1000, 500);
  LetteringItem item = itemOf(sheet, id);
  item.fillColour = static_cast<std::int32_t>(0xFF2F5C8Au);
  engineUpdateLetteringItem(sheet, item);
  auto project = engineCreateFromSheet(tempFile("Vignette.qvx"), "Vignette", "", 150, sheet);
  const std::uint64_t panel = engineProjectInfo(project).pages[0].panels[0].id;
  const std::optional<std::vector<std::uint8_t>> png = engineProjectThumbnail(project, panel);
  ASSERT_TRUE(png);
  const QImage thumb = QImage::fromData(png->data(), int(png->size()), "PNG").convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(thumb.width(), 256);
  EXPECT_EQ(thumb.pixel(128, 64), 0xFF2F5C8Au) << "inside the caption";
  EXPECT_EQ(thumb.pixel(128, 200), 0xFFFFFFFFu) << "the paper below it";
}

// Lettering that the file holds broken refuses the sheet rather than opening it empty (a save
// would then lose the bubbles); a newer version says so.
TEST(LetteringStorage, BrokenOrNewerLetteringInTheFileRefusesTheSheet) {
  auto sheet = test::plainSheet(640, 480);
  engineAddBubble(sheet, "speech", 100, 100, 300, 200);
  const std::string path = tempFile("Broken.qvx");
  auto project = engineCreateFromSheet(path, "Broken", "", 150, sheet);
  const ProjectInfo info = engineProjectInfo(project);
  const std::uint64_t panel = info.pages[0].panels[0].id;
  project.reset();
  struct Case {
    const char* name;
    const char* text;
    const char* failure;
  };
  const Case cases[] = {
      {"not JSON", "{\"version\":1,\"items\":[", "damaged project: lettering"},
      {"no version", "{\"items\":[]}", "damaged project: lettering version"},
      {"items not a list", "{\"version\":1,\"items\":3}", "damaged project: lettering"},
      {"newer", "{\"version\":2,\"items\":[]}", errors::kNewerProject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "UPDATE meta SET value = '" + std::string(c.text) + "' WHERE key = 'lettering:" +
                            std::to_string(panel) + "'";
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    ASSERT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    auto opened = engineOpenProject(path);
    EXPECT_EQ(failureOf([&] { engineOpenPanelSession(opened, panel, "Couleurs"); }), c.failure);
  }
}

// Read field by field: values of the wrong kind take their defaults and are made sound, items
// without an id are left out, and the rest is kept.
TEST(LetteringStorage, StoredItemsAreReadDefensively) {
  const std::vector<ItemState> items = itemsFromText(
      R"({"version":1,"items":[{"id":4,"kind":"speech","shape":"cloud","width":"wide","height":1e30,)"
      R"("tail":[[1,2,3,4],[5,6,7,8],[1,1,1,1],[1,1,1,1],[1,1,1,1],[1,1,1,1],[1,1,1,1],[1,1,1,1],[9,9,9,9]],)"
      R"("fontSize":-5,"lineColour":4278190335,"fillColour":-1,"text":7},{"kind":"speech"},"junk",)"
      R"({"id":9,"centreX":12.5,"rotation":725}]})");
  ASSERT_EQ(items.size(), 2u);
  const LetteringItem& a = items[0].item;
  EXPECT_EQ(a.id, 4u);
  EXPECT_EQ(a.shape, "cloud");
  EXPECT_GT(a.width, 100);              // not a number: a new item's width
  EXPECT_LE(a.height, 4.0f * 30000);    // too large: held to the sheet's reach
  EXPECT_EQ(a.tail.size(), 8u);          // the first eight of nine
  EXPECT_EQ(a.fontSize, 1.0f);
  EXPECT_EQ(static_cast<std::uint32_t>(a.lineColour), 4278190335u);
  EXPECT_EQ(a.fillColour, -1);
  EXPECT_EQ(a.text, "");
  EXPECT_EQ(items[1].item.id, 9u);
  EXPECT_FLOAT_EQ(items[1].item.centreX, 12.5f);
  EXPECT_FLOAT_EQ(items[1].item.rotation, 5.0f);
}

}  // namespace
}  // namespace quvrel::engine
