// Reading brush files of other programs, and the engine's store of imported sets: what a file
// gives, how a damaged or hostile one fails, and that the brushes folder only ever holds files
// the engine named.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <set>

#include "brush/brush_engine.h"
#include "brush/brush_preview.h"
#include "brush/import/abr_reader.h"
#include "brush/import/brush_file.h"
#include "brush/import/imported_brush_store.h"
#include "brush/memory_surface.h"
#include "brush_fixtures.h"
#include "core/engine_errors.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

using namespace quvrel::fixtures;
using quvrel::test::freshDir;

// An empty name gives the folder itself with its closing slash, ready for file names to be put
// after it.
std::string tempPath(const std::string& name) { return (freshDir(QStringLiteral("brushfiles")) + "/").toStdString() + name; }

// The kind a failure's text begins with ("corrupt", …), or "ok".
std::string outcome(const std::function<void()>& read) {
  // Only EngineError is turned into text; another exception escapes and fails the test. Text
  // without a colon is returned whole, as find then gives npos.
  try {
    read();
    return "ok";
  } catch (const EngineError& e) {
    const std::string text = e.what();
    return text.substr(0, text.find(':'));
  }
}

std::string abrOutcome(const Bytes& bytes) {
  // The scan itself is dropped, so "ok" says that reading did not throw and nothing about the
  // brushes found.
  return outcome([&] { readAbr(bytes, "Set"); });
}

// Writes one file per layout with the fixtures and compares the brushes read back, field by field,
// with a table.
TEST(BrushFileReaders, AbrVersionsGiveTheirBrushes) {
  // What one brush should come back as; tip says whether there is a picture at all, not what it
  // shows.
  struct Expected {
    std::string name;
    float diameter;
    bool tip;
    std::vector<std::string> notes;
  };
  struct Case {
    const char* name;
    Bytes file;
    std::vector<Expected> brushes;
  };
  // A sampled tip in an old file takes its diameter from the picture, so 24 comes from the disc's
  // side and not from the 0 in the record. Unnamed brushes are numbered after the set. In the
  // preset case a flag that is off leaves no note, and a preset whose tip is missing or of another
  // kind is still a brush, with a note instead of a picture.
  const std::vector<Case> cases = {
      {"version 1: computed and a packed sampled tip, unnamed",
       abrOld(1, {OldBrush{1, "", 25, 40, 60, 30, 50}, OldBrush{2, "", 10, 0, 0, 0, 0, discTip("", 24, 8, true)}}),
       {{"Set 1", 40, false, {}}, {"Set 2", 24, true, {}}}},
      {"version 2: names, an unknown type left out",
       abrOld(2, {OldBrush{1, "Hard round", 25, 12}, OldBrush{9}, OldBrush{2, "Grain", 25, 0, 0, 0, 0, squareTip("", 10)}}),
       {{"Hard round", 12, false, {}}, {"Grain", 10, true, {}}}},
      {"version 6: presets over 16-bit tips, packed and raw",
       abrNew({discTip("tip-a", 60, 16, true), squareTip("tip-b", 20, 16, false)},
              {Preset{"Inker", "tip-a", "", 48, 100, 0, 100, 10, {{"useTexture", true}, {"useScatter", false}}},
               Preset{"Block", "tip-b", "", 20, 100, 0, 100, 25, {{"wetEdges", true}}},
               Preset{"Soft round", "", "", 80, 0, 0, 100, 25, {}},
               Preset{"Lost tip", "nowhere", "", 30},
               Preset{"Odd tip", "", "erodibleTip", 30}}),
       {{"Inker", 48, true, {"texture"}},
        {"Block", 20, true, {"unknown:wetEdges"}},
        {"Soft round", 80, false, {}},
        {"Lost tip", 30, false, {"tip_missing"}},
        {"Odd tip", 30, false, {"tip_kind:erodibleTip"}}}},
      {"version 10 without presets: each tip a brush", abrNew({discTip("x", 30, 8, true)}, {}, 10, 1),
       {{"Set 1", 30, true, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BrushFileScan scan = readAbr(c.file, "Set");
    EXPECT_EQ(scan.kind, "photoshop");
    // ASSERT, not EXPECT: the loop below indexes both lists and must not run past the shorter one.
    ASSERT_EQ(scan.brushes.size(), c.brushes.size());
    for (std::size_t i = 0; i < c.brushes.size(); ++i) {
      SCOPED_TRACE(c.brushes[i].name);
      EXPECT_EQ(scan.brushes[i].name, c.brushes[i].name);
      EXPECT_FLOAT_EQ(scan.brushes[i].diameter, c.brushes[i].diameter);
      EXPECT_EQ(scan.brushes[i].tip != nullptr, c.brushes[i].tip);
      EXPECT_EQ(scan.brushes[i].notes, c.brushes[i].notes);
    }
  }
  // Values of the descriptor arrive as shares.
  const BrushFileScan scan = readAbr(cases[2].file, "Set");
  // Index 2 is the preset case, so the order of the table matters here. Inker's spacing of 10
  // percent becomes 0.10, and Soft round keeps a hardness of zero instead of falling back to a
  // default.
  EXPECT_FLOAT_EQ(scan.brushes[0].spacing, 0.10f);
  EXPECT_FLOAT_EQ(scan.brushes[2].hardness, 0.0f);
  // A tip past the kept size is reduced, keeping its proportions.
  const BrushFileScan big = readAbr(abrNew({discTip("big", 1500, 8, true)}, {}), "Set");
  EXPECT_EQ(big.brushes[0].tip->width, brushfile::kKeptTipSide);
  // The brush keeps its full diameter although its picture was made smaller.
  EXPECT_FLOAT_EQ(big.brushes[0].diameter, 1500);
}

// Cuts sound files short and overwrites single fields, then checks the kind of each failure, not
// just that there was one.
TEST(BrushFileReaders, DamagedAbrFilesFailWithTheirKind) {
  const Bytes good = abrNew({discTip("a", 40, 8, true), squareTip("b", 30, 16)},
                            {Preset{"One", "a"}, Preset{"Two", "b"}});
  // Cut anywhere inside a block, the file is damaged; cut between its blocks, it is a file without
  // presets, and with its header alone, an empty one.
  const std::string mark = "8BIMdesc";
  const auto desc = std::size_t(std::search(good.begin(), good.end(), mark.begin(), mark.end()) - good.begin());
  // The cut is the length that is kept, so the last round lacks a single byte. Starting at 2
  // leaves the version word whole: at 2 and 3 the sub-version is incomplete, and at 4 the header
  // is complete with nothing after it.
  for (std::size_t cut = 2; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(abrOutcome(Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut))), cut == desc ? "ok" : cut == 4 ? "empty" : "corrupt");
  }
  const Bytes oldGood = abrOld(2, {OldBrush{2, "x", 25, 0, 0, 0, 0, discTip("", 20, 8, true)}});
  // Cutting right after the header is damage here, not an empty file as above, because the count
  // in an old header already promises one brush.
  for (std::size_t cut = 4; cut < oldGood.size(); cut += 3) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(abrOutcome(Bytes(oldGood.begin(), oldGood.begin() + std::ptrdiff_t(cut))), "corrupt");
  }

  Bytes pastEnd = good;
  // Offset 12 follows the 4-byte header and the 8 letters of "8BIMsamp". It is the high byte of a
  // big-endian length, so the block claims more than two billion bytes.
  pastEnd[12] = 0x7F;  // the samp block's length, far past the end
  Bytes hugeCount = abrOld(2, {});
  // The count sits at bytes 2 and 3, right after the version: 65535 brushes are announced and none
  // follow.
  hugeCount[2] = hugeCount[3] = 0xFF;
  Bytes hugeList = abrNew({}, {Preset{"a"}});
  // The preset list's count: after the header (4), the empty samp block (12), "8BIMdesc" and its
  // length (12), the version (4), the class name (6), the class id (8), the item count (4), the
  // key (8) and "VlLs" (4).
  const std::size_t listCount = 4 + 12 + 12 + 4 + 6 + 8 + 4 + 8 + 4;
  // The sum is 62, the high byte of a count that was 1, so the list now claims 0x7F000001 presets.
  // Any change to what descriptor() writes before the list moves this offset.
  hugeList[listCount] = 0x7F;
  Tip wide = discTip("w", 16, 8, true);
  // The sampler still draws a disc of 16 and gives 0 beyond it, so the rows really are this wide
  // and agree with the bounds. Packed, each takes some 1,570 bytes, which fits its 16-bit length;
  // the width alone is what gets the file refused.
  wide.width = 100000;
  struct Case {
    const char* name;
    Bytes file;
    std::string kind;
  };
  // Three outcomes are kept apart: a version or sub-version the reader does not take, data that
  // contradicts itself, and a well-formed file that yields no brush. An old file with one unknown
  // type belongs to the last, as does a tip whose samples are all zero.
  const std::vector<Case> cases = {
      {"a length past the end", pastEnd, "corrupt"},
      {"a tip of 100 000 px", abrNew({wide}, {}), "corrupt"},
      {"a huge brush count", hugeCount, "corrupt"},
      {"a huge list count", hugeList, "corrupt"},
      {"version 99", [] { Bytes b = abrNew({}, {}); b[1] = 99; return b; }(), "unsupported_version"},
      {"version 3", abrOld(3, {}), "unsupported_version"},
      {"sub-version 7", abrNew({}, {}, 6, 7), "unsupported_version"},
      {"zero usable brushes, old", abrOld(2, {OldBrush{5}}), "empty"},
      {"zero usable brushes, new", abrNew({}, {}), "empty"},
      {"blank tips only", abrNew({Tip{"z", 8, 8, 8, false, [](int, int) { return 0u; }}}, {}), "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(abrOutcome(c.file), c.kind);
  }
}

TEST(BrushFileReaders, DescriptorDepthIsCapped) {
  // Lists inside lists, deeper than any brush file nests them.
  ByteWriter d;
  // The same opening as the fixtures' descriptor, up to the value of "Brsh", where the nesting
  // starts.
  d.u32(16);
  d.utf16("");
  d.key("null");
  d.u32(1);
  d.key("Brsh");
  for (int i = 0; i < 200; ++i) {
    // Each list holds one item, the next list, and the innermost holds a bool. Counts and lengths
    // are all correct, so depth is the one thing wrong with the file.
    d.raw("VlLs");
    d.u32(1);
  }
  d.raw("bool");
  d.u8(1);
  // A header and an empty samp block; the descriptor is appended as the next block. Left as it is,
  // this file would fail as "empty", so "corrupt" below must come from the descriptor.
  Bytes file = abrNew({}, {});
  ByteWriter section;
  section.raw("8BIMdesc");
  section.u32(std::uint32_t(d.bytes.size()));
  section.raw(d.bytes);
  file.insert(file.end(), section.bytes.begin(), section.bytes.end());
  EXPECT_EQ(abrOutcome(file), "corrupt");
}

// Reads one good database, then files that are refused for their structure, their content or their
// path, and checks that reading changes nothing on disk.
TEST(BrushFileReaders, SutDatabasesAreReadWithoutTrustingThem) {
  const std::string dir = tempPath("");
  const std::string valid = dir + "inks.sut";
  writeSut(valid, {SutBrush{"G-pen", 12, 10, 100, 0, 100, 32}, SutBrush{"Airbrush", 90, 5, 0, 45, 60, 0}});
  const BrushFileScan scan = readBrushFile(valid);
  EXPECT_EQ(scan.kind, "clip_studio");
  // The set is named after the file, without its extension.
  EXPECT_EQ(scan.setName, "inks");
  ASSERT_EQ(scan.brushes.size(), 2u);
  EXPECT_EQ(scan.brushes[0].name, "G-pen");
  // The diameter comes from the size column, 12, although the tip picture is 32 pixels wide.
  EXPECT_FLOAT_EQ(scan.brushes[0].diameter, 12);
  ASSERT_TRUE(scan.brushes[0].tip);
  EXPECT_EQ(scan.brushes[0].tip->width, 32);
  // A flatten of 60 percent arrives as a share of 0.6.
  EXPECT_FLOAT_EQ(scan.brushes[1].roundness, 0.6f);
  EXPECT_EQ(scan.brushes[1].tip, nullptr);

  const std::string view = dir + "view.sut", trigger = dir + "trigger.sut", text = dir + "text.sut", empty = dir + "none.sut";
  // Both twisted files hold an ordinary brush, so the view or the trigger is the reason they are
  // refused.
  writeSut(view, {SutBrush{"a"}}, SutTwist::nodeIsView);
  writeSut(trigger, {SutBrush{"a"}}, SutTwist::withTrigger);
  writeFile(text, Bytes{'h', 'e', 'l', 'l', 'o'});
  writeSut(empty, {});
  struct Case {
    const char* name;
    std::string path;
    // What detection alone should say, which differs from whether the file can be read.
    std::optional<std::string> detected;
    std::string kind;
  };
  const std::vector<Case> cases = {
      {"a table that is a view", view, "clip_studio", "corrupt"},
      {"a trigger", trigger, "clip_studio", "corrupt"},
      {"not a database", text, std::nullopt, "not_recognised"},
      {"no brushes", empty, "clip_studio", "empty"},
      {"a folder", dir, std::nullopt, "io"},
      {"no such file", dir + "missing.sut", std::nullopt, "io"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps the bytes as they were before detection and reading; a folder or a missing file has
    // none, which skips the comparison below.
    const QByteArray before = QFile::exists(QString::fromStdString(c.path)) && !QFileInfo(QString::fromStdString(c.path)).isDir()
                                  ? [&] { QFile f(QString::fromStdString(c.path)); f.open(QIODevice::ReadOnly); return f.readAll(); }()
                                  : QByteArray();
    // The view and the trigger files are still detected as clip_studio; it is readBrushFile that
    // turns them down.
    EXPECT_EQ(brushFileKind(c.path), c.detected);
    EXPECT_EQ(outcome([&] { readBrushFile(c.path); }), c.kind);
    if (!before.isEmpty()) {
      QFile f(QString::fromStdString(c.path));
      f.open(QIODevice::ReadOnly);
      EXPECT_EQ(f.readAll(), before);
    }
  }
  // Reading wrote nothing beside the files (no journal, no shared memory files).
  QStringList left = QDir(QString::fromStdString(dir)).entryList(QDir::Files);
  left.sort();
  // The full listing is compared, so one extra file fails the test. That includes missing.sut,
  // which SQLite would create if the path were opened with its default flags.
  EXPECT_EQ(left, QStringList({"inks.sut", "none.sut", "text.sut", "trigger.sut", "view.sut"}));
}

// Gives the same kinds of content different extensions, to show when the bytes are enough and when
// the extension has to help.
TEST(BrushFileReaders, DetectionGoesByTheFirstBytes) {
  const std::string dir = tempPath("");
  writeFile(dir + "v6.bin", abrNew({discTip("a", 8)}, {}));
  writeFile(dir + "v2.abr", abrOld(2, {OldBrush{1, "x"}}));
  writeFile(dir + "v2.bin", abrOld(2, {OldBrush{1, "x"}}));
  writeFile(dir + "tiny.abr", Bytes{0});
  EXPECT_EQ(brushFileKind(dir + "v6.bin"), "photoshop");
  EXPECT_EQ(brushFileKind(dir + "v2.abr"), "photoshop");
  EXPECT_EQ(brushFileKind(dir + "v2.bin"), std::nullopt);  // old versions carry no mark of their own
  // The extension is not enough by itself: a single byte is too short to hold a version.
  EXPECT_EQ(brushFileKind(dir + "tiny.abr"), std::nullopt);
}

// The sets written by the store, as files relative to the brushes folder.
std::set<std::string> storedFiles(const std::string& folder) {
  std::set<std::string> files;
  // The brushes folder must exist, or the iterator throws; the test that deletes its last set
  // therefore also relies on the folder itself staying.
  const std::filesystem::path root = std::filesystem::path(folder) / "brushes";
  // The walk also returns directories, which is why a set's id appears as an entry beside its
  // files.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    files.insert(std::filesystem::relative(e.path(), root).string());
  return files;
}

// Takes one set through import, refused calls, renaming, deletion and listing, comparing the files
// on disk along the way.
TEST(ImportedBrushStore, ImportsManagesAndListsSetsUnderEngineNames) {
  const std::string folder = freshDir(QStringLiteral("support")).toStdString();
  // Names that look like paths: they must survive as display text and have no say in where files
  // go. The second preset has no tip id, so it brings no picture.
  const BrushFileScan scan = readAbr(abrNew({squareTip("t", 16)}, {Preset{"../../evil/name", "t"}, Preset{"C:\\x", ""}}), "Set");
  // Passes pointers into scan, which therefore has to outlive the call.
  const StoredSet set = importedbrushes::importSet(folder, "My / set", "photoshop", {&scan.brushes[0], &scan.brushes[1]});
  EXPECT_EQ(set.id.size(), 16u);
  EXPECT_EQ(set.name, "My / set");
  ASSERT_EQ(set.brushes.size(), 2u);
  EXPECT_EQ(set.brushes[0].name, "../../evil/name");
  // The files are named by set id and brush key, and there is no b2.png because that brush has no
  // tip.
  EXPECT_EQ(storedFiles(folder), (std::set<std::string>{set.id, set.id + "/set.json", set.id + "/b1.png"}));

  // Ids that are not plain tokens are refused by every call that names a set or a brush.
  for (const std::string& bad : std::vector<std::string>{"../x", "a/b", "C:x", "", std::string(65, 'a'), std::string("a\0b", 3)}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(outcome([&] { importedbrushes::deleteSet(folder, bad); }), "corrupt");
    // Here and in setStamp the set id is valid and the brush key is the bad part, so both
    // positions are covered. The last bad id holds a zero byte, which needs the explicit length of
    // 3 to get into the string.
    EXPECT_EQ(outcome([&] { importedbrushes::deleteBrush(folder, set.id, bad); }), "corrupt");
    EXPECT_EQ(outcome([&] { importedbrushes::renameSet(folder, bad, "n"); }), "corrupt");
    EXPECT_EQ(outcome([&] { importedbrushes::renameBrush(folder, bad, "b1", "n"); }), "corrupt");
    EXPECT_EQ(outcome([&] { importedbrushes::setStamp(folder, set.id, bad, true); }), "corrupt");
  }
  // A name of spaces counts as no name, and fails with a different kind than a bad id does.
  EXPECT_EQ(outcome([&] { importedbrushes::renameSet(folder, set.id, "   "); }), "empty");
  // Listing a relative folder does not throw, unlike the calls above that change a set.
  EXPECT_EQ(outcome([&] { importedbrushes::list("relative/folder"); }), "ok");

  importedbrushes::renameSet(folder, set.id, "Inks");
  importedbrushes::renameBrush(folder, set.id, "b2", "Round");
  importedbrushes::setStamp(folder, set.id, "b1", true);
  importedbrushes::deleteBrush(folder, set.id, "b1");
  // Deleting b1 takes its picture along and leaves the set with its description.
  EXPECT_EQ(storedFiles(folder), (std::set<std::string>{set.id, set.id + "/set.json"}));
  const std::vector<StoredSet> listed = importedbrushes::list(folder);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, set.id);
  EXPECT_EQ(listed[0].name, "Inks");
  ASSERT_EQ(listed[0].brushes.size(), 1u);
  // The remaining brush keeps its key and is not renumbered to b1, so ids built from it stay
  // valid.
  EXPECT_EQ(listed[0].brushes[0].key, "b2");
  EXPECT_EQ(listed[0].brushes[0].name, "Round");

  // The brush engines know the brush by its id, with the defaults the application asks for.
  const std::string id = importedBrushId(set.id, "b2");
  ASSERT_TRUE(importedbrushes::importedBrushDefaults(id));
  // 30 is the default diameter of the fixture's Preset, carried through import, renaming and
  // listing.
  EXPECT_FLOAT_EQ(importedbrushes::importedBrushDefaults(id)->size, 30);
  importedbrushes::deleteSet(folder, set.id);
  // Deleting the set also drops its brushes from the lookup by id, not just from the disk.
  EXPECT_FALSE(importedbrushes::importedBrush(id));
  EXPECT_TRUE(importedbrushes::list(folder).empty());
  // Not even the set's own directory is left.
  EXPECT_TRUE(storedFiles(folder).empty());
}

// Puts a damaged set and a foreign folder beside a good one: listing must return the good one and
// log the other two.
TEST(ImportedBrushStore, AnUnreadableSetIsSkippedAndJournalled) {
  const std::string folder = freshDir(QStringLiteral("support")).toStdString();
  const BrushFileScan scan = readAbr(abrOld(2, {OldBrush{1, "Kept"}}), "Set");
  const StoredSet kept = importedbrushes::importSet(folder, "Kept", "photoshop", {&scan.brushes[0]});
  const StoredSet broken = importedbrushes::importSet(folder, "Broken", "photoshop", {&scan.brushes[0]});
  // Replaces the description with the two bytes of an object that is never closed, while the
  // folder keeps its valid id.
  writeFile(folder + "/brushes/" + broken.id + "/set.json", Bytes{'{', '"'});
  // The spaces make this name no valid id, so the folder is passed over for its name alone.
  std::filesystem::create_directories(folder + "/brushes/not a token");
  const std::vector<StoredSet> listed = importedbrushes::list(folder);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, kept.id);
  QFile log(QString::fromStdString(folder + "/brushes/skipped.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString lines = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(lines.contains(QString::fromStdString(broken.id)));
  EXPECT_TRUE(lines.contains(QStringLiteral("not a token")));
}

// Follows a square tip from the file through the store into a painted dab, then renders a sample
// from the scan directly.
TEST(ImportedBrushStore, AnImportedTipShapesItsDabs) {
  const std::string folder = freshDir(QStringLiteral("support")).toStdString();
  const BrushFileScan scan = readAbr(abrNew({squareTip("sq", 32, 16, true)}, {Preset{"Square", "sq", "", 40, 100, 0, 100, 200}}), "Set");
  const StoredSet set = importedbrushes::importSet(folder, "Tips", "photoshop", {&scan.brushes[0]});
  importedbrushes::list(folder);  // as at start-up: the tip is read back from its file
  BrushEngine engine;
  // The engine finds imported brushes through this source, so it is set before setBrush is given
  // an imported id.
  engine.setExternalBrushes(importedbrushes::importedBrushSource());
  BrushSettings s = defaultBrushSettings();
  s.brush = importedBrushId(set.id, "b1");
  s.size = 40;
  ASSERT_TRUE(engine.setBrush(s));
  MemorySurface layer(128, 128);
  engine.beginStroke(layer, false, 64, 64, 1);
  engine.endStroke();
  const std::vector<std::uint8_t> pixels = layer.straightPixels();
  // Four bytes per pixel with alpha last; 128 is the layer's width and has to change with it.
  auto alpha = [&](int x, int y) { return pixels[(std::size_t(y) * 128 + x) * 4 + 3]; };
  // A round dab of diameter 40 leaves the corner of its box empty; the square tip fills it.
  EXPECT_GT(alpha(64 + 17, 64 + 17), 200);
  // The dab reaches 20 from its centre along each axis. The pixel 17 off on both axes is 24.04
  // away, outside a circle of radius 20 but inside the square; 24 off on both axes is outside the
  // square too.
  EXPECT_EQ(alpha(64 + 24, 64 + 24), 0);

  // The candidate's sample goes through the same dab code.
  const ExternalBrush brush = externalBrushOf(scan.brushes[0]);
  // The lookup ignores the id it is given and hands back the candidate, so a brush can be shown
  // without being imported first.
  auto sample = renderBrushSample("imp:candidate", 280, 64, 0xFF102030u, -1, -1, -1,
                                  [&](std::string_view) { return std::optional<ExternalBrush>(brush); });
  ASSERT_TRUE(sample);
  int painted = 0;
  // Starts at the fourth byte and steps by four, counting pixels whose alpha is above zero.
  for (std::size_t i = 3; i < sample->pixels.size(); i += 4) painted += sample->pixels[i] > 0;
  EXPECT_GT(painted, 500);
}

}  // namespace
}  // namespace quvrel::engine
