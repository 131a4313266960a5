/*
 * Checks that one saved album's cast and sheet pictures can be read, and copied into another
 * album, without altering the file they come from. A test builds a SourceAlbum on disk, takes an
 * Untouched snapshot once nothing more is to be written in that folder, calls the library
 * functions by path, then compares. Imports go through an open target project, and one test saves
 * and reopens that target to see what really reached the disk. Damaged files, special files and a
 * stray journal go through the same calls, with refusals compared as text through errorOf.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "api/engine_functions.h"
#include "api/project_object.h"
#include "core/engine_errors.h"
#include "engine_error_text.h"
#include "project/album_library.h"
#include "sheet_pixels.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

namespace fs = std::filesystem;
using ProjectRef = std::shared_ptr<ProjectObject>;

// Tests that call this twice rely on getting two different directories: a target saved beside the
// source would add names that Untouched::check reports.
std::string freshFolder() { return quvrel::test::freshDir("albums").toStdString(); }

ProjectRef album(const std::string& path) {
  return std::make_shared<ProjectObject>(
      Project::createAlbum(path, "Renard", "", defaultPageFormat(), 1, {"grid", 1, 1, {}}, false));
}

// The braces pick the vector's iterator-pair constructor, since stream iterators do not convert to
// char. A file that cannot be opened gives an empty vector, not an error.
std::vector<char> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation replaces the whole content, so an empty vector leaves a file of zero bytes.
void writeBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Opens the file directly with SQLite, which creates it if it is missing; the view case below
// depends on that. An ASSERT here leaves only this helper, so the calling test goes on after a
// failure.
void runSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  // Copied before sqlite3_free releases the text, and the database is closed before the assertion,
  // so that a failed statement leaves no open handle behind.
  const std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// What a reading must leave as it was: the file's bytes and times, and the folder's names.
struct Untouched {
  // Reading the bytes can move only the access time, which is not recorded, so taking the two
  // other times afterwards is sound. Build this after the last deliberate change in the folder, or
  // check() will report the test's own writes.
  explicit Untouched(const std::string& path) : path(path), bytes(bytesOf(path)), folder(namesIn(path)) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    modified = st.st_mtim;
    changed = st.st_ctim;
  }
  // Lists the folder that holds the path, not the path itself, so a journal or temporary file left
  // beside the album shows up. The set makes the directory's listing order irrelevant.
  static std::set<std::string> namesIn(const std::string& path) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path())) names.insert(e.path().filename().string());
    return names;
  }
  void check() const {
    EXPECT_EQ(bytesOf(path), bytes);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, modified.tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, modified.tv_nsec);
    // A program can set the modification time back, but doing so moves the change time, so this
    // also catches a write that was covered up, or a change of permissions.
    EXPECT_TRUE(st.st_ctim.tv_sec == changed.tv_sec && st.st_ctim.tv_nsec == changed.tv_nsec)
        << "not even its metadata changed";
    EXPECT_EQ(namesIn(path), folder) << "nothing written beside it";
  }
  std::string path;
  std::vector<char> bytes;
  std::set<std::string> folder;
  timespec modified{}, changed{};
};

// A saved album with two entries: a character with two sheets whose face is the second, and a
// place without sheets.
struct SourceAlbum {
  // The project object is local, so its reference is gone before a test snapshots or reads the
  // file. Fox is added before wood, and tests rely on that order when they use cast[0] and
  // cast[1].
  explicit SourceAlbum(const std::string& path) : path(path) {
    auto p = album(path);
    fox = engineAddCastEntry(p, "character", "Renard <img src=x>", "roux, rusé");
    sheets.push_back(engineAddCastPicture(p, fox, 7, 5, first));
    sheets.push_back(engineAddCastPicture(p, fox, 4, 6, second));
    // The three nullopt arguments leave the name and text as they were; only the face changes, to
    // the second sheet.
    engineUpdateCastEntry(p, fox, std::nullopt, std::nullopt, std::nullopt, 1);
    wood = engineAddCastEntry(p, "place", "Forêt", "");
    engineSaveProject(p);
    cast = engineCastList(p);
  }
  std::string path;
  std::uint64_t fox = 0, wood = 0;
  std::vector<std::uint32_t> sheets;
  // These initialisers run before the constructor's body, which already passes both buffers on.
  // The sizes differ (7 by 5 and 4 by 6), so mixed-up sheets cannot compare equal.
  std::vector<std::uint8_t> first = rgba(7, 5, 1), second = rgba(4, 6, 9);
  std::vector<CastEntry> cast;
};

TEST(AlbumLibrary, ReadsAnotherAlbumsCastAndSheetsWithoutTouchingIt) {
  const std::string folder = freshFolder();
  // The name has what a URI would read otherwise.
  const SourceAlbum source(folder + "/Renard ?#%41 (2).qvx");
  const Untouched untouched(source.path);
  const AlbumLibrary library = engineReadAlbumLibrary(source.path);
  EXPECT_EQ(library.text1, "album");
  EXPECT_EQ(library.text2, "Renard");
  EXPECT_EQ(library.entries, source.cast);
  EXPECT_EQ(decodedRgba(*engineLibrarySheetImage(source.path, source.fox, static_cast<std::int32_t>(source.sheets[1]))),
            source.second);
  // The sheet exists, but under fox: the lookup has to match the entry and the sheet together, not
  // the sheet id alone.
  EXPECT_FALSE(engineLibrarySheetImage(source.path, source.wood, static_cast<std::int32_t>(source.sheets[0])))
      << "a sheet of another entry";
  // An entry without a face holds -1 in value8, so that value can be passed straight in and yields
  // no image.
  EXPECT_FALSE(engineLibrarySheetImage(source.path, source.fox, -1));
  EXPECT_FALSE(engineLibrarySheetImage(source.path, 999, 1));
  untouched.check();
}

TEST(AlbumLibrary, ImportBringsEntriesWithTheirSheetsAndFaceAndSurvivesReopening) {
  const std::string folder = freshFolder();
  const std::string targets = freshFolder();  // apart, so that the album's folder shows what reading left
  const SourceAlbum source(folder + "/source.qvx");
  const Untouched untouched(source.path);
  const std::string path = targets + "/target.qvx";
  {
    // The block drops the target project before the file is opened again below, so the later
    // checks see saved data and not this object's memory.
    auto p = album(path);
    engineAddCastEntry(p, "object", "Lanterne", "");
    // Asked for as wood, fox, fox, yet the entries arrive as fox, then wood. The counts are
    // copied, already here, and left out for lack of room; the repeated id adds to none of them.
    const CastImportCounts counts = engineImportCast(p, source.path, {source.wood, source.fox, source.fox});
    EXPECT_EQ(counts, (CastImportCounts{2, 0, 0})) << "an id asked twice comes once";
    engineSaveProject(p);
  }
  untouched.check();
  auto p = std::make_shared<ProjectObject>(Project::open(path));
  const std::vector<CastEntry> cast = engineCastList(p);
  ASSERT_EQ(cast.size(), 3u);
  // In the album's order, after the cast already there.
  const CastEntry& fox = cast[1];
  EXPECT_EQ(fox.name, "Renard <img src=x>");
  EXPECT_EQ(fox.kind, "character");
  EXPECT_EQ(fox.text5, "roux, rusé");
  EXPECT_EQ(fox.key, source.cast[0].key) << "the uid travels with the entry";
  // Ids belong to one album, so the copy takes a new one where keeping the source's could collide
  // with the entry already there. The uid in key is what stays the same across albums.
  EXPECT_NE(fox.id, cast[0].id);
  ASSERT_EQ(fox.pictures.size(), 2u);
  EXPECT_EQ(fox.value8, static_cast<std::int32_t>(fox.pictures[1])) << "the face follows its sheet";
  EXPECT_EQ(decodedRgba(*engineCastSheet(p, fox.id, static_cast<std::int32_t>(fox.pictures[0]))), source.first);
  EXPECT_EQ(decodedRgba(*engineCastSheet(p, fox.id, static_cast<std::int32_t>(fox.pictures[1]))), source.second);
  EXPECT_EQ(cast[2].name, "Forêt");
  EXPECT_EQ(cast[2].value8, -1);
  EXPECT_TRUE(cast[2].pictures.empty());
  // The sheets are the target's own: removing one there leaves the album's.
  ASSERT_TRUE(engineCastRemoveSheet(p, fox.id, static_cast<std::int32_t>(fox.pictures[0])));
  engineSaveProject(p);
  EXPECT_TRUE(engineLibrarySheetImage(source.path, source.fox, static_cast<std::int32_t>(source.sheets[0])));
}

TEST(AlbumLibrary, ImportCountsWhatItCopiedSkippedAndLeftOutForAFullCast) {
  const std::string folder = freshFolder();
  const std::string targets = freshFolder();  // apart, so that the album's folder shows what reading left
  const SourceAlbum source(folder + "/source.qvx");
  // A copy of the album whose entries have no uid.
  const std::string noUids = folder + "/no-uids.qvx";
  fs::copy_file(source.path, noUids);
  {
    // The inner replace blanks the first entry's uid and the outer one works on its result to
    // blank the second's, so both go in one statement.
    const std::string sql = "UPDATE meta SET value = replace(replace(value, '\"uid\":\"" + source.cast[0].key +
                      "\"', '\"uid\":\"\"'), '\"uid\":\"" + source.cast[1].key + "\"', '\"uid\":\"\"') WHERE key = 'cast';";
    runSql(noUids, sql.c_str());
  }
  // An UPDATE whose replace finds nothing still succeeds, so runSql would not notice; this proves
  // that the uids are really gone.
  ASSERT_TRUE(engineReadAlbumLibrary(noUids).entries.at(0).key.empty());

  auto p = album(targets + "/target.qvx");
  struct Case {
    const char* name;
    std::string path;
    std::vector<std::uint64_t> ids;
    CastImportCounts want;
  };
  const Case cases[] = {
      {"both new", source.path, {source.fox, source.wood}, {2, 0, 0}},
      {"both already here by uid", source.path, {source.fox, source.wood}, {0, 2, 0}},
      {"an id the album does not have", source.path, {source.fox, 4242}, {0, 2, 0}},
      {"nothing asked", source.path, {}, {0, 0, 0}},
      {"an empty uid is never already here", noUids, {source.fox}, {1, 0, 0}},
      {"nor the second time", noUids, {source.fox}, {1, 0, 0}},
  };
  // All cases share one target, so their order matters. The first adds two entries, the next three
  // add none, and the last two add one each, which makes the four counted below, with the uid-less
  // copies at 2 and 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engineImportCast(p, c.path, c.ids), c.want);
  }
  // The copies of an entry without a uid get one of their own, different each time.
  const std::vector<CastEntry> cast = engineCastList(p);
  ASSERT_EQ(cast.size(), 4u);
  EXPECT_FALSE(cast[2].key.empty());
  EXPECT_NE(cast[2].key, cast[3].key);

  // Room for one more entry: the first comes, the second is left out.
  while (engineCastList(p).size() + 1 < StoryCast::kMaxEntries) engineAddCastEntry(p, "object", "", "");
  // The loop stops one short of kMaxEntries, so fox takes the last place and wood is left out.
  // Importing from the album without uids keeps either from being counted as already here.
  EXPECT_EQ(engineImportCast(p, noUids, {source.fox, source.wood}), (CastImportCounts{1, 0, 1}));
  EXPECT_EQ(engineCastList(p).size(), StoryCast::kMaxEntries);
}

TEST(AlbumLibrary, HostileAndDamagedFilesAreRefusedAndLeftAsTheyWere) {
  const std::string folder = freshFolder();
  const std::string targets = freshFolder();  // apart, so that the album's folder shows what reading left
  const SourceAlbum source(folder + "/source.qvx");
  const std::vector<char> good = bytesOf(source.path);
  // The fixed seed gives the same noise on each run, so a failure can be repeated. Adding a case
  // that draws noise changes the bytes of those after it.
  std::mt19937 random(47);
  const auto noise = [&](std::size_t n) {
    std::vector<char> bytes(n);
    for (char& b : bytes) b = static_cast<char>(random());
    return bytes;
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::string error;  // the start of the refusal's text
  };
  const std::vector<Case> cases = {
      {"random bytes", [&](const std::string& p) { writeBytes(p, noise(5000)); }, errors::kNotAProject},
      {"an empty file", [&](const std::string& p) { writeBytes(p, {}); }, errors::kNotAProject},
      {"a database header over noise",
       [&](const std::string& p) {
         // The first 100 bytes are SQLite's file header. Keeping them and replacing the rest gives
         // a file that still announces itself as a database, hence a different refusal from that
         // for plain random bytes.
         std::vector<char> bytes = good;
         const std::vector<char> rest = noise(bytes.size() - 100);
         std::copy(rest.begin(), rest.end(), bytes.begin() + 100);
         writeBytes(p, bytes);
       },
       errors::kDamagedProject},
      {"cut in half",
       [&](const std::string& p) { writeBytes(p, std::vector<char>(good.begin(), good.begin() + good.size() / 2)); },
       errors::kDamagedProject},
      {"a cast record out of bounds",
       [&](const std::string& p) {
         writeBytes(p, good);
         runSql(p, "UPDATE meta SET value = replace(value, '\"sheets\":[', '\"sheets\":[99999,') WHERE key = 'cast';");
       },
       errors::kDamagedProject},
      {"a cast record that is not one",
       [&](const std::string& p) {
         writeBytes(p, good);
         runSql(p, "UPDATE meta SET value = '{\"nextId\":' WHERE key = 'cast';");
       },
       errors::kDamagedProject},
      {"a newer format",
       [&](const std::string& p) {
         writeBytes(p, good);
         runSql(p, "UPDATE meta SET value = '99' WHERE key = 'format_version';");
       },
       errors::kNewerProject},
      // A schema that would run the file's own code while it is read: its views never run.
      {"a meta view that would run a function",
       [&](const std::string& p) {
         // Nothing is written first, so SQLite starts a new database here. CREATE VIEW only stores
         // the query; the large blob would be built when something selects from meta.
         runSql(p,
                "CREATE TABLE t(x); CREATE VIEW meta AS SELECT 'application' AS key, 'quvrel' AS value UNION ALL "
                "SELECT 'format_version', '1' UNION ALL SELECT 'records', hex(randomblob(100000000));");
       },
       errors::kNotAProject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/hostile.qvx";
    // Truncating would do for the cases that write bytes, but the view case needs the file to be
    // absent.
    fs::remove(path);
    c.make(path);
    const Untouched untouched(path);
    // With position 0, rfind can match only at the very start, so this is a prefix test: the
    // message may go on after the expected text.
    EXPECT_EQ(errorOf([&] { engineReadAlbumLibrary(path); }).rfind(c.error, 0), 0u)
        << errorOf([&] { engineReadAlbumLibrary(path); });
    EXPECT_EQ(errorOf([&] { engineLibrarySheetImage(path, source.fox, 1); }).rfind(c.error, 0), 0u);
    // Each case gets a new target, removed at the end of the round, so the empty cast below shows
    // that this refused import added nothing.
    auto target = album(targets + "/target.qvx");
    EXPECT_EQ(errorOf([&] { engineImportCast(target, path, {source.fox}); }).rfind(c.error, 0), 0u);
    EXPECT_TRUE(engineCastList(target).empty());
    untouched.check();
    fs::remove(targets + "/target.qvx");
  }
}

TEST(AlbumLibrary, AJournalBesideTheAlbumIsNeitherRolledBackNorRemoved) {
  const std::string folder = freshFolder();
  const SourceAlbum source(folder + "/source.qvx");
  // SQLite looks for a journal under exactly this name when it opens a database normally. It is
  // written before the snapshot so that the folder's recorded names include it and its removal
  // would show.
  writeBytes(source.path + "-journal", std::vector<char>(4096, '\x5a'));
  const Untouched untouched(source.path);
  const std::vector<char> journal = bytesOf(source.path + "-journal");
  EXPECT_EQ(engineReadAlbumLibrary(source.path).entries.size(), 2u);
  EXPECT_TRUE(engineLibrarySheetImage(source.path, source.fox, static_cast<std::int32_t>(source.sheets[0])));
  untouched.check();
  // Untouched keeps the bytes of the album alone, so the journal's content is compared separately.
  EXPECT_EQ(bytesOf(source.path + "-journal"), journal);
}

TEST(AlbumLibrary, WhatIsNoPlainFileIsRefusedAtOnce) {
  const std::string folder = freshFolder();
  const std::string pipe = folder + "/pipe.qvx";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe to read it would wait for a writer that never comes.
  EXPECT_EQ(errorOf([&] { engineReadAlbumLibrary(pipe); }), errors::kNotAProject);
  fs::create_directory(folder + "/folder.qvx");
  EXPECT_EQ(errorOf([&] { engineReadAlbumLibrary(folder + "/folder.qvx"); }), errors::kNotAProject);
  // Any engine error will do for a missing file; only its absence fails.
  EXPECT_NE(errorOf([&] { engineReadAlbumLibrary(folder + "/missing.qvx"); }), "(no error)");
}

TEST(AlbumLibrary, AStoredSheetThatIsNoPictureIsNotHandedOnOrCopied) {
  const std::string folder = freshFolder();
  const std::string targets = freshFolder();  // apart, so that the album's folder shows what reading left
  const SourceAlbum source(folder + "/source.qvx");
  {
    // Only the stored bytes change. The row and the cast record that lists it stay, so the file
    // still opens and the bad sheet is met when it is read.
    const std::string sql = "UPDATE cast_sheets SET png = x'89504e470d0a1a0a0000' WHERE id = " +
                            std::to_string(source.sheets[0]) + ";";
    runSql(source.path, sql.c_str());
  }
  EXPECT_FALSE(engineLibrarySheetImage(source.path, source.fox, static_cast<std::int32_t>(source.sheets[0])));
  auto p = album(targets + "/target.qvx");
  // The counts are of entries, not sheets: fox counts as copied although one of its two sheets is
  // dropped.
  EXPECT_EQ(engineImportCast(p, source.path, {source.fox}), (CastImportCounts{1, 0, 0}));
  const CastEntry fox = engineCastList(p).at(0);
  ASSERT_EQ(fox.pictures.size(), 1u) << "only the sheet that is a picture";
  // The face was the second sheet and is now the only one, at position 0. It has to follow the
  // sheet itself, as its old position no longer exists.
  EXPECT_EQ(fox.value8, static_cast<std::int32_t>(fox.pictures[0]));
  EXPECT_EQ(decodedRgba(*engineCastSheet(p, fox.id, static_cast<std::int32_t>(fox.pictures[0]))), source.second);
}

}  // namespace
}  // namespace quvrel::engine
