/*
 * Tests the project file from end to end: creating drawings and albums, editing the page list,
 * storing panel sessions, saving in place or elsewhere, and refusing files that are not sound.
 * Most tests paint in a session opened from a panel, store it back, drop the project and open the
 * file again to compare. The file is an SQLite database, so the damage tests alter its rows
 * directly with SQL. Page records are checked when the project opens, layers and tiles when their
 * panel is opened.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QImage>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "api/engine_functions.h"
#include "core/engine_errors.h"
#include "engine_error_text.h"
#include "core/session_functions.h"
#include "project/project_functions.h"
#include "sheet_painting.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

std::string tempFile(const char* name) { return (quvrel::test::freshDir("qvx") + "/" + name).toStdString(); }

// Reads raw bytes, so a comparison shows any change in a file at all. A file that cannot be opened
// gives an empty string.
std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// The id is "grid" for every size, so it is also the layout name that the pages carry.
LayoutPreset grid(std::uint8_t cols, std::uint8_t rows) { return {"grid", cols, rows, {}}; }

// Changes opacity, blend, grouping and the current layer before storing, so that each kind of
// record has something to lose on the way through the file.
TEST(Project, DrawingSavesAndReopensWithItsPixelsAndRecords) {
  const auto path = tempFile("Fox.qvx");
  auto p = Project::createDrawing(path, "Fox", "", 210.0f, 297.0f, 150, 2);
  ProjectInfo info = engineProjectInfo(*p);
  EXPECT_EQ(info.kind, "drawing");
  ASSERT_EQ(info.pages.size(), 2u);
  ASSERT_EQ(info.pages[0].panels.size(), 1u);
  const PanelInfo panel = info.pages[0].panels[0];
  // Sizes are rounded to the nearest pixel: 210 / 25.4 × 150 = 1240.2 gives 1240, and 297 / 25.4 ×
  // 150 = 1753.9 gives 1754.
  EXPECT_EQ(panel.width, 1240u);  // 210 mm at 150 dpi
  EXPECT_EQ(panel.height, 1754u);
  EXPECT_FALSE(enginePanelHasLayers(*p, panel.id));

  auto s = engineOpenPanelSession(*p, panel.id, "Couleurs");
  engineAddLayer(*s, "Encrage");
  test::paintRect(*s, 100, 100, 400, 300, 0xFF102030u);
  LayerInfo l = s->layerList()[1];
  l.opacity = 0.5f;
  l.blend = "multiply";
  // l is a copy taken from the list, so the changed opacity and blend reach the session just
  // through this call.
  engineSelectLayer(*s, l);
  const auto group = engineCreateGroup(*s, static_cast<std::int32_t>(l.id), "Groupe 1");
  // The two flags differ, so a file that swapped them would fail the comparison of groups.
  engineUpdateGroup(*s, {group, "Groupe 1", true, false});
  engineStorePanelSession(*p, panel.id, *s);
  const auto expectedGroups = engineLayerGroups(*s);
  const auto expected = s->compositeSheet(false);
  const auto expectedLayers = s->layerList();
  const auto expectedCurrent = engineCurrentLayerId(*s);
  // Read again after the store, so that the comparison below uses the pages as they stand with the
  // drawing in them.
  info = engineProjectInfo(*p);
  // No explicit save comes before this: engineStorePanelSession has already written the panel to
  // the file.
  p.reset();

  auto again = Project::open(path);
  ProjectInfo reopened = engineProjectInfo(*again);
  EXPECT_EQ(reopened.pages, info.pages);
  EXPECT_EQ(reopened.title, "Fox");
  EXPECT_EQ(reopened.format, info.format);
  EXPECT_TRUE(enginePanelHasLayers(*again, panel.id));
  auto back = engineOpenPanelSession(*again, panel.id, "Couleurs");
  EXPECT_EQ(back->layerList(), expectedLayers);
  EXPECT_EQ(engineLayerGroups(*back), expectedGroups);
  EXPECT_EQ(back->compositeSheet(false), expected);
  EXPECT_EQ(engineCurrentLayerId(*back), expectedCurrent);
  EXPECT_FALSE(engineCanUndo(*back)) << "an opened panel starts with no history";
  // Group ids continue after the highest one stored, so a group made after reopening cannot fall
  // together with a saved one.
  EXPECT_GT(engineCreateGroup(*back, static_cast<std::int32_t>(expectedLayers[0].id), "Groupe 2"), group)
      << "new groups get new ids";
}

TEST(Project, AConflictCopyTakesItsCloudIdWithoutBeingOpenedInAnEditor) {
  const auto path = tempFile("Fox (conflict).qvx");
  {
    // The block closes the project, leaving the functions below to open the file themselves. There
    // is no save after setUid, so the id has to be in the file by the time the project closes.
    auto p = Project::createDrawing(path, "Fox", "", 210.0f, 297.0f, 150, 1);
    p->setUid("3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");
  }
  // Passing an empty id clears the cloud id and leaves the rest, such as the title, as it was.
  engineResolveConflictCopy(path, "");
  EXPECT_EQ(Project::open(path)->info().uid, "");
  EXPECT_EQ(Project::open(path)->info().title, "Fox");
  const auto other = tempFile("notes.txt");
  writeAll(other, "not a project");
  // errorOf answers "(no error)" when nothing was thrown, so this accepts any failure. The bytes
  // are compared afterwards because a refused file must not be written to.
  EXPECT_NE(errorOf([&] { engineResolveConflictCopy(other, ""); }), "(no error)");
  EXPECT_EQ(readAll(other), "not a project");
}

TEST(Project, TheCloudIdIsReadFromAFileThatNoEditorHolds) {
  const auto linked = tempFile("Linked.qvx");
  const auto plain = tempFile("Plain.qvx");
  {
    auto p = Project::createDrawing(linked, "Linked", "", 210.0f, 297.0f, 150, 1);
    p->setUid("3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");
    // The returned project is dropped at the end of the statement, which closes its file at once.
    Project::createDrawing(plain, "Plain", "", 210.0f, 297.0f, 150, 1);
  }
  EXPECT_EQ(engineProjectCloudId(linked), "3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f");
  EXPECT_EQ(engineProjectCloudId(plain), "");
  const auto other = tempFile("notes.txt");
  writeAll(other, "not a project");
  EXPECT_EQ(errorOf([&] { engineProjectCloudId(other); }), errors::kNotAProject);
  EXPECT_EQ(readAll(other), "not a project");
  // The wording for an absent file is left open here; it just must not pass for a project without
  // a cloud id.
  EXPECT_NE(errorOf([&] { engineProjectCloudId(tempFile("absent.qvx")); }), "(no error)");
}

// A mask is kept with its layer (its tiles after the layer's), shown or hidden; a mask removed
// takes its tiles out of the file at the next save.
TEST(Project, LayerMasksAreSavedWithTheirLayersAndGoWhenRemoved) {
  const auto path = tempFile("Masks.qvx");
  auto p = Project::createDrawing(path, "Masks", "", 100.0f, 100.0f, 150, 1);
  const PanelInfo panel = engineProjectInfo(*p).pages[0].panels[0];
  auto s = engineOpenPanelSession(*p, panel.id, "Couleurs");
  test::paintRect(*s, 0, 0, 300, 300, 0xFF0000FFu);
  const auto painted = static_cast<std::int32_t>(s->currentLayerId());
  engineAddMask(*s, painted, false);
  // From here strokes go to the mask of the layer and not to its pixels, until the switch is
  // turned back below.
  engineSetPaintingMask(*s, painted, true);
  test::paintRect(*s, 50, 50, 250, 120, 0xFF000000u);  // black on the mask hides
  engineSetPaintingMask(*s, painted, false);  // where strokes go is not kept in the file
  const auto other = static_cast<std::int32_t>(engineAddLayer(*s, "Encrage"));
  test::paintRect(*s, 0, 200, 300, 260, 0xFF00FF00u);
  engineAddMask(*s, other, false);
  // The second mask stays on its layer but is hidden, so the file must hold both the mask and its
  // shown flag.
  engineSetMaskShown(*s, other, false);
  engineStorePanelSession(*p, panel.id, *s);
  const auto layers = s->layerList();
  const auto shown = s->compositeSheet(false);
  // Proves that the mask really hides the paint before the save; otherwise equal composites after
  // reopening would say little about masks.
  EXPECT_EQ(s->compositePixel(100, 100), 0u);
  p.reset();

  p = Project::open(path);
  auto back = engineOpenPanelSession(*p, panel.id, "Couleurs");
  EXPECT_EQ(back->layerList(), layers);
  EXPECT_TRUE(back->layerList()[0].hasMask);
  EXPECT_FALSE(back->layerList()[1].maskShown);
  EXPECT_EQ(back->compositeSheet(false), shown);
  // Uses the layer id from the first session, which works because layer ids are the same after
  // reopening.
  engineRemoveMask(*back, painted);
  engineStorePanelSession(*p, panel.id, *back);
  p.reset();

  p = Project::open(path);
  auto again = engineOpenPanelSession(*p, panel.id, "Couleurs");
  EXPECT_FALSE(again->layerList()[0].hasMask);
  // The red paint under the mask was never erased, so it appears again once the mask is gone.
  EXPECT_EQ(again->compositePixel(100, 100), 0xFF0000FFu) << "the layer shows whole again";
}

// Builds an album with a cover, one that reads right to left, and then a row of refused requests,
// each with its own message.
TEST(Project, AlbumPagesAndPanelsFollowTheLayout) {
  PageFormat f = defaultPageFormat();
  f.margin = 10.0f;
  f.gutter = 5.0f;
  const auto p = Project::createAlbum(tempFile("Album.qvx"), " Album ", "Moi", f, 3, grid(2, 3), true);
  const ProjectInfo info = engineProjectInfo(*p);
  EXPECT_EQ(info.kind, "album");
  EXPECT_EQ(info.text4, "Moi");
  // Three pages were asked for and the cover comes on top of them. It has a single panel whatever
  // the layout, and no number, so numbering starts at 1 on the page after it.
  ASSERT_EQ(info.pages.size(), 4u);
  EXPECT_TRUE(info.pages[0].cover);
  EXPECT_EQ(info.pages[0].panels.size(), 1u);
  EXPECT_FALSE(info.pages[0].number.has_value());
  EXPECT_EQ(info.pages[1].number, 1u);
  EXPECT_EQ(info.pages[3].number, 3u);
  ASSERT_EQ(info.pages[1].panels.size(), 6u);
  const auto& first = info.pages[1].panels[0].outline;
  EXPECT_FLOAT_EQ(first[0].x, 10.0f);
  EXPECT_FLOAT_EQ(first[0].y, 10.0f);
  // The page is 210 mm wide, which leaves 190 between the margins. Two columns with a gutter of 5
  // are (190 - 5) / 2 = 92.5 each, so the first panel ends at 102.5.
  EXPECT_FLOAT_EQ(first[1].x, 10.0f + (190.0f - 5.0f) / 2.0f);
  EXPECT_EQ(info.pages[1].layout, "grid");

  PageFormat rtl = f;
  rtl.rightToLeft = true;
  const auto manga = Project::createAlbum(tempFile("Manga.qvx"), "M", "", rtl, 1, grid(2, 1), false);
  // Columns are filled from the right, so panel 0 starts at 10 + 92.5 + 5 = 107.5.
  EXPECT_GT(engineProjectInfo(*manga).pages[0].panels[0].outline[0].x, 100.0f) << "the first panel is on the right";

  // The huge page fails through its pixel size: 2000 mm at 2400 dpi is about 189,000 pixels a
  // side, although neither number is zero or negative.
  const struct {
    const char* name;
    std::function<void()> act;
    const char* message;
  } refusals[] = {
      {"no pages", [&] { Project::createAlbum(tempFile("a.qvx"), "A", "", f, 0, grid(1, 1), false); }, errors::kInvalidPageCount},
      {"dpi 0", [&] { Project::createDrawing(tempFile("b.qvx"), "B", "", 210, 297, 0, 1); }, errors::kInvalidPageFormat},
      {"huge page", [&] { Project::createDrawing(tempFile("c.qvx"), "C", "", 2000, 2000, 2400, 1); }, errors::kInvalidPageFormat},
      {"no sheets", [&] { Project::createDrawing(tempFile("d.qvx"), "D", "", 210, 297, 300, 0); }, errors::kInvalidPageCount},
  };
  for (const auto& r : refusals) EXPECT_EQ(errorOf(r.act), r.message) << r.name;
}

TEST(Project, PageOperationsChangeTheListAndSurviveASave) {
  const auto path = tempFile("Pages.qvx");
  auto p = Project::createAlbum(path, "P", "", defaultPageFormat(), 3, grid(1, 2), false);
  // Captures p by reference and reads the list anew on each call, so it also serves after p has
  // been reset and opened again.
  auto ids = [&] {
    std::vector<std::uint64_t> v;
    for (const auto& page : engineProjectInfo(*p).pages) v.push_back(page.id);
    return v;
  };
  const auto start = ids();
  const auto added = engineInsertPage(*p, 1, {"splash", 1, 1, {}});
  EXPECT_FALSE(enginePageCanUndo(*p)) << "a change of the page list is no page edit";
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{start[0], added, start[1], start[2]}));
  EXPECT_EQ(engineProjectInfo(*p).pages[1].panels.size(), 1u);

  // After the insertion index 3 is start[2], the page that is duplicated below.
  auto s = engineOpenPanelSession(*p, engineProjectInfo(*p).pages[3].panels[0].id, "Couleurs");
  test::paintRect(*s, 0, 0, 50, 50, 0xFF0000FFu);
  engineStorePanelSession(*p, engineProjectInfo(*p).pages[3].panels[0].id, *s);
  // The original is the last page, so its copy lands at the end; moving it to index 0 then makes
  // its place differ from that of the original.
  const auto copy = engineDuplicatePage(*p, start[2]);
  EXPECT_EQ(ids().back(), copy);
  engineMovePage(*p, copy, 0);
  engineDeletePage(*p, start[0]);
  const auto expected = ids();
  // After the copy moved to the front and start[0] went, the order is copy, added, start[1],
  // start[2].
  EXPECT_EQ(expected, (std::vector<std::uint64_t>{copy, added, start[1], start[2]}));
  engineSaveProject(*p);
  engineMarkSaved(*p);

  EXPECT_EQ(errorOf([&] { engineDeletePage(*p, 9999); }), errors::kNoSuchPage);
  EXPECT_EQ(errorOf([&] { engineOpenPanelSession(*p, 9999, "C"); }), errors::kNoSuchPanel);
  p.reset();
  p = Project::open(path);
  EXPECT_EQ(ids(), expected);
  // The duplicated page carries the painting of its original.
  const auto dupPanel = engineProjectInfo(*p).pages[0].panels[0].id;
  auto d = engineOpenPanelSession(*p, dupPanel, "Couleurs");
  EXPECT_EQ(d->compositePixel(10, 10), 0xFF0000FFu);

  // Four pages are left, so three deletions go through and the fourth would empty the project,
  // which is refused.
  for (int i = 0; i < 3; ++i) engineDeletePage(*p, ids().back());
  EXPECT_EQ(errorOf([&] { engineDeletePage(*p, ids().back()); }), errors::kLastPage);
}

// Stores the same session again and again and reads from lastSave how many tiles each store wrote
// or deleted.
TEST(Project, ASecondSaveWritesOnlyTheChangedTiles) {
  const auto path = tempFile("Inc.qvx");
  auto p = Project::createDrawing(path, "Inc", "", 100, 100, 300, 1);
  const auto panel = engineProjectInfo(*p).pages[0].panels[0].id;
  auto s = engineOpenPanelSession(*p, panel, "Couleurs");
  test::paintRect(*s, 0, 0, 1181, 1181, 0xFF808080u);
  engineStorePanelSession(*p, panel, *s);
  // 100 mm at 300 dpi is 1181 pixels. With tiles of 64 pixels that takes 19 each way, since 18 ×
  // 64 = 1152 falls short.
  EXPECT_EQ(p->lastSave().tilesWritten, 19u * 19u);

  test::paintRect(*s, 70, 70, 120, 110, 0xFF000000u);  // within one tile
  engineStorePanelSession(*p, panel, *s);
  EXPECT_EQ(p->lastSave().tilesWritten, 1u);

  engineUndo(*s);  // the tile is the saved one again: nothing to write but that tile back
  engineStorePanelSession(*p, panel, *s);
  EXPECT_EQ(p->lastSave().tilesWritten, 1u);
  // A cleared layer has no tiles left, so the store writes none and must delete the 361 rows in
  // the file, or the old paint would return on opening.
  engineClearLayer(*s, static_cast<std::int32_t>(engineCurrentLayerId(*s)));
  engineStorePanelSession(*p, panel, *s);
  EXPECT_EQ(p->lastSave().tilesWritten, 0u);
  EXPECT_EQ(p->lastSave().tilesDeleted, 19u * 19u);
  p.reset();
  auto again = Project::open(path);
  EXPECT_EQ(engineOpenPanelSession(*again, panel, "Couleurs")->compositePixel(5, 5), 0u);
}

TEST(Project, ASnapshotKeepsTheSheetAsItWasWhenTaken) {
  const auto path = tempFile("Snap.qvx");
  auto p = Project::createDrawing(path, "S", "", 50, 50, 300, 1);
  const auto panel = engineProjectInfo(*p).pages[0].panels[0].id;
  auto s = engineOpenPanelSession(*p, panel, "Couleurs");
  test::paintRect(*s, 0, 0, 20, 20, 0xFF0000FFu);
  // The snapshot has to be independent of the session: the strokes painted next reach the
  // session's sheet but must not reach the file.
  auto snap = Project::snapshot(*s);
  test::paintRect(*s, 10, 10, 100, 100, 0xFFFF0000u);  // drawn on while the snapshot waits for the file
  p->storePanelSnapshot(panel, std::move(snap));
  EXPECT_EQ(s->compositePixel(50, 50), 0xFFFF0000u);
  p.reset();
  // The opened project is a temporary that ends with this statement while the session lives on, so
  // a session must not depend on its project once opened.
  auto back = engineOpenPanelSession(*Project::open(path), panel, "Couleurs");
  // The later stroke covers (15, 15) in the session, so finding the first colour there shows that
  // the snapshot's own pixels were stored. Nothing was at (50, 50) when it was taken.
  EXPECT_EQ(back->compositePixel(15, 15), 0xFF0000FFu);
  EXPECT_EQ(back->compositePixel(50, 50), 0u);
}

// Makes both a page change and a painting before saving elsewhere, and compares the original byte
// for byte.
TEST(Project, SaveAsLeavesTheOriginalUntouched) {
  const auto path = tempFile("Orig.qvx");
  auto p = Project::createAlbum(path, "O", "", defaultPageFormat(), 2, grid(1, 1), false);
  const auto original = readAll(path);
  engineInsertPage(*p, 0, grid(2, 2));
  const auto panel = engineProjectInfo(*p).pages[1].panels[0].id;
  auto s = engineOpenPanelSession(*p, panel, "Couleurs");
  test::paintRect(*s, 0, 0, 10, 10, 0xFF00FF00u);
  // The false keeps the painting inside the open project and off its file; with a store that
  // writes at once the original would change here.
  p->storePanelSession(panel, *s, false);
  const auto copyPath = tempFile("Copy.qvx");
  engineSaveProjectAs(*p, copyPath);
  // The project now belongs to the copy, so later saves go there.
  EXPECT_EQ(engineProjectInfo(*p).path, copyPath);
  EXPECT_EQ(readAll(path), original);
  EXPECT_EQ(engineProjectInfo(*Project::open(path)).pages.size(), 2u);
  auto copy = Project::open(copyPath);
  // The inserted page and the painting were never written to the original, so the copy must have
  // taken them from the open project.
  EXPECT_EQ(engineProjectInfo(*copy).pages.size(), 3u);
  EXPECT_EQ(engineOpenPanelSession(*copy, panel, "C")->compositePixel(1, 1), 0xFF00FF00u);
}

TEST(Project, ASaveRefusesWhenAnotherFileTookThePlace) {
  const auto path = tempFile("Moved.qvx");
  auto p = Project::createDrawing(path, "M", "", 50, 50, 100, 1);
  // Keeps the exact contents, so the file put back below differs from the first in identity and
  // not in its bytes.
  const auto bytes = readAll(path);
  std::remove(path.c_str());
  EXPECT_EQ(errorOf([&] { engineSaveProject(*p); }), errors::kFileReplaced) << "deleted";
  writeAll(path, bytes);  // a copy put back in its place, as a sync client does
  // Equal contents are not enough: the save refuses because the file at the path is not the one
  // the project opened.
  EXPECT_EQ(errorOf([&] { engineSaveProject(*p); }), errors::kFileReplaced) << "replaced";
  const auto elsewhere = tempFile("Elsewhere.qvx");
  engineSaveProjectAs(*p, elsewhere);  // save as still works, from what the project holds
  // Saving as made the new file the project's own, so a plain save works again.
  engineSaveProject(*p);
  EXPECT_EQ(engineProjectInfo(*Project::open(elsewhere)).title, "M");
}

TEST(Project, ThumbnailsOfPanelsAndPages) {
  auto p = Project::createDrawing(tempFile("Thumb.qvx"), "T", "", 100, 150, 100, 1);
  const auto page = engineProjectInfo(*p).pages[0];
  EXPECT_FALSE(engineProjectThumbnail(*p, page.panels[0].id).has_value()) << "nothing drawn yet";
  auto s = engineOpenPanelSession(*p, page.panels[0].id, "Couleurs");
  // 100 mm at 100 dpi is 394 pixels, so this paints a band over the full width at the top. The
  // lowest byte of the colour is red, as the check with qRed below shows.
  test::paintRect(*s, 0, 0, 394, 100, 0xFF0000FFu);
  engineStorePanelSession(*p, page.panels[0].id, *s);
  // The same function takes the id of a panel or of a page, and both must have an image after the
  // store.
  for (const auto id : {page.panels[0].id, page.id}) {
    const auto png = engineProjectThumbnail(*p, id);
    ASSERT_TRUE(png.has_value()) << id;
    const QImage img = QImage::fromData(png->data(), static_cast<int>(png->size()), "PNG");
    ASSERT_FALSE(img.isNull()) << id;
    // The longer side is scaled to kThumbnailSide; for this upright page that is the height.
    EXPECT_EQ(std::max(img.width(), img.height()), Project::kThumbnailSide) << id;
    // Row 3 lies well inside the band, which fills about a sixth of the page's height of 591
    // pixels.
    EXPECT_EQ(qRed(img.pixel(img.width() / 2, 3)), 255) << id;
  }
  EXPECT_FALSE(engineProjectThumbnail(*p, 424242).has_value());
}

TEST(Project, FilesThatAreNotGoodProjectsAnswerTheirPhrases) {
  const auto good = tempFile("Good.qvx");
  { Project::createDrawing(good, "G", "", 100, 100, 300, 1); }
  const auto bytes = readAll(good);

  const auto text = tempFile("notes.qvx");
  writeAll(text, "just some text, not a project\n");
  const auto truncated = tempFile("cut.qvx");
  // Half the file still has its whole database header, so it is recognised and reported as
  // damaged. The 50 bytes kept below end inside SQLite's 100-byte header, so that file does not
  // count as a project at all.
  writeAll(truncated, bytes.substr(0, bytes.size() / 2));
  const auto header = tempFile("head.qvx");
  writeAll(header, bytes.substr(0, 50));

  // A copy of `from` (or a new database) with one SQL change made in it.
  auto alteredCopy = [](const char* name, const std::string& from, const char* sql) {
    const auto path = tempFile(name);
    if (!from.empty()) writeAll(path, from);
    // Opening a path with no file makes a new database, which is how the foreign one comes about.
    // It is closed before the path is returned, so the change is on disk when Project::open reads
    // it.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
  };
  const auto foreign = alteredCopy("other.qvx", "", "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
  const auto newer = alteredCopy("newer.qvx", bytes, "UPDATE meta SET value = '2' WHERE key = 'format_version';");
  const auto badRecords = alteredCopy("records.qvx", bytes, "UPDATE meta SET value = '{\"kind\": 3}' WHERE key = 'records';");

  const struct {
    const char* name;
    std::string path;
    const char* phrase;
  } cases[] = {
      {"text file", text, errors::kNotAProject},
      {"cut inside the header", header, errors::kNotAProject},
      {"truncated", truncated, errors::kDamagedProject},
      {"another database", foreign, errors::kNotAProject},
      {"newer format", newer, errors::kNewerProject},
      {"broken records", badRecords, errors::kDamagedProject},
      {"missing file", tempFile("none.qvx"), "(os error 2)"},
  };
  for (const auto& c : cases) {
    const std::string message = errorOf([&] { Project::open(c.path); });
    // Searches for the phrase because a message may carry details around it. "(os error 2)" is the
    // code for a file that does not exist.
    EXPECT_NE(message.find(c.phrase), std::string::npos) << c.name << ": " << message;
  }
}

// Every number the file gives is checked for its kind and its type's range before use: converting
// one that does not fit would be undefined, and a wrong one would be taken as the artist's.
TEST(Project, ANumberOutOfItsRangeIsADamagedRecord) {
  const auto good = tempFile("Numbers.qvx");
  {
    auto p = Project::createDrawing(good, "N", "", 60, 60, 300, 1);
    const auto panel = engineProjectInfo(*p).pages[0].panels[0].id;
    auto s = engineOpenPanelSession(*p, panel, "Couleurs");
    test::paintRect(*s, 0, 0, 20, 20, 0xFF102030u);
    engineStorePanelSession(*p, panel, *s);
    engineSaveProject(*p);
  }
  const auto bytes = readAll(good);
  // Left open on purpose: each case adds the JSON path, the value, the closing bracket and its
  // WHERE clause.
  const std::string records = "UPDATE meta SET value = json_set(value, ";
  // Several numbers are picked to look plausible if they were cut to 32 bits: 4294967596 is 2^32 +
  // 300 and would pass as 300 dpi, and 8589934593 is 2 × 2^32 + 1 and would pass as group 1. A
  // check made after the conversion would miss them.
  const struct {
    const char* name;
    std::string sql;
    bool atPanel;  // found when the panel is opened, not when the project is
    const char* record;
  } cases[] = {
      {"a page width beyond a float", records + "'$.format.width', 1e300) WHERE key = 'records'", false, "page format"},
      {"a resolution given as a real", records + "'$.format.dpi', 3e20) WHERE key = 'records'", false, "page format"},
      {"a negative resolution", records + "'$.format.dpi', -300) WHERE key = 'records'", false, "page format"},
      {"a resolution beyond 32 bits", records + "'$.format.dpi', 4294967596) WHERE key = 'records'", false,
       "page format"},
      {"the next id beyond 64 bits", records + "'$.nextId', 1e30) WHERE key = 'records'", false, "records"},
      {"a negative date", records + "'$.created', -5) WHERE key = 'records'", false, "records"},
      {"a page id with a fraction", records + "'$.pages[0].id', 1.5) WHERE key = 'records'", false, "page"},
      {"a page number beyond 32 bits", records + "'$.pages[0].number', 1099511627776) WHERE key = 'records'", false,
       "page"},
      {"a panel width beyond 32 bits", records + "'$.pages[0].panels[0].width', 1e10) WHERE key = 'records'", false,
       "panel"},
      {"a panel corner beyond a float", records + "'$.pages[0].panels[0].outline[1][0]', 1e300) WHERE key = 'records'",
       false, "panel outline"},
      {"a panel rectangle value as text", records + "'$.pages[0].panels[0].rect', json('[\"x\"]')) WHERE key = 'records'",
       false, "panel"},
      {"the file's format version with letters", "UPDATE meta SET value = '1x' WHERE key = 'format_version'", false,
       "format version"},
      {"a layer's opacity beyond a float", "UPDATE layers SET props = json_set(props, '$.opacity', 1e300)", true,
       "layer record"},
      {"a layer's line colour below zero", "UPDATE layers SET props = json_set(props, '$.lineColour', -1)", true,
       "layer record"},
      {"a layer group id beyond 32 bits",
       "UPDATE meta SET value = '[{\"id\": 8589934593, \"name\": \"g\"}]' WHERE key LIKE 'groups:%'", true,
       "layer groups"},
      {"a current layer beyond 32 bits", "UPDATE meta SET value = '99999999999' WHERE key LIKE 'current:%'", true,
       "panel state"},
      {"a layer id kept as text", "UPDATE layers SET layer = 'one'", true, "layers"},
      {"a tile's place kept as a real", "UPDATE tiles SET idx = 0.5", true, "tiles"},
      {"a tile's layer beyond 32 bits", "UPDATE tiles SET layer = layer + 4294967296", true, "tiles"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = tempFile("altered.qvx");
    // Starts each case from the good bytes, so the changes of earlier cases do not add up.
    writeAll(path, bytes);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // An UPDATE that matches no row still answers SQLITE_OK, so the number of changed rows is what
    // shows that the damage was done.
    ASSERT_GT(sqlite3_changes(db), 0) << "the change must land";
    sqlite3_close(db);
    // The whole message is compared, so it must name the record at fault and not merely say that
    // the project is damaged.
    const std::string expected = std::string(errors::kDamagedProject) + ": " + c.record;
    if (!c.atPanel) {
      EXPECT_EQ(errorOf([&] { Project::open(path); }), expected);
      continue;
    }
    // For these cases the project itself must open, as layers, groups and tiles are read when a
    // panel is opened.
    auto p = Project::open(path);
    const auto panel = engineProjectInfo(*p).pages[0].panels[0].id;
    EXPECT_EQ(errorOf([&] { engineOpenPanelSession(*p, panel, "C"); }), expected);
  }
}

// Damages the tiles of one of two painted panels and expects the project and the other panel to
// keep working.
TEST(Project, PanelsAreReadOnlyWhenOpenedAndADamagedOneFailsAlone) {
  const auto path = tempFile("Lazy.qvx");
  std::uint64_t first = 0, second = 0;
  {
    auto p = Project::createDrawing(path, "L", "", 50, 50, 300, 2);
    first = engineProjectInfo(*p).pages[0].panels[0].id;
    second = engineProjectInfo(*p).pages[1].panels[0].id;
    for (const auto id : {first, second}) {
      auto s = engineOpenPanelSession(*p, id, "Couleurs");
      test::paintRect(*s, 0, 0, 30, 30, 0xFF445566u);
      engineStorePanelSession(*p, id, *s);
    }
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The WHERE clause limits the change to the second panel; its rows stay in place and just
    // their data is replaced.
    const std::string sql = "UPDATE tiles SET data = x'00004000deadbeef' WHERE panel = " + std::to_string(second);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  auto p = Project::open(path);
  // Answers from the presence of the layers without unpacking a tile, so it still says true for
  // the damaged panel.
  EXPECT_TRUE(enginePanelHasLayers(*p, second));
  EXPECT_EQ(engineOpenPanelSession(*p, first, "C")->compositePixel(5, 5), 0xFF445566u);
  EXPECT_NE(errorOf([&] { engineOpenPanelSession(*p, second, "C"); }).find(errors::kDamagedProject), std::string::npos);
}

TEST(Project, CreatingFromASheetKeepsItsLayers) {
  // This session belongs to no project, so its size in pixels is given directly and the page size
  // in millimetres has to be worked out from it.
  auto sheet = std::make_unique<DrawingSession>(600, 400, "Couleurs");
  engineAddLayer(*sheet, "Encrage");
  test::paintRect(*sheet, 10, 10, 20, 20, 0xFF123456u);
  auto p = engineCreateFromSheet(tempFile("Sheet.qvx"), "S", "", 300, *sheet);
  const auto info = engineProjectInfo(*p);
  ASSERT_EQ(info.pages.size(), 1u);
  EXPECT_EQ(info.pages[0].panels[0].width, 600u);
  // Pixels become millimetres through the resolution: 600 × 25.4 / 300 = 50.8 mm.
  EXPECT_NEAR(info.format.width, 600 * 25.4 / 300, 1e-3);
  auto s = engineOpenPanelSession(*p, info.pages[0].panels[0].id, "Couleurs");
  // The source sheet is still alive and unchanged, so the layers read through the project can be
  // compared with it directly.
  EXPECT_EQ(s->layerList(), sheet->layerList());
  EXPECT_EQ(s->compositePixel(15, 15), 0xFF123456u);
  // The extension is given without its dot.
  EXPECT_EQ(engineProjectExtension(), "qvx");
}

}  // namespace
}  // namespace quvrel::engine
