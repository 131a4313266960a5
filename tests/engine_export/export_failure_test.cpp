// An export that fails half-way leaves the destination as it was and nothing of its own beside it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <fstream>

#include "export_fixture.h"

namespace quvrel::engine::test {
namespace {

// Files may grow to `bytes` and no further while it lives: a write past that fails as on a full
// disk (EFBIG), the signal that would end the process ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The signal is silenced before the limit drops; the other way round, a write in between could
    // end the process.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // one, which the destructor needs. The limit holds for the whole process, so writes from other
    // threads meet it too.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Undone in reverse: the limit is lifted first, while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// A file that can't be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file when the
// function returns.
void writeAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// How each format's export is started: a page, the sheet, strips or a document.
struct Writer {
  const char* name;
  const char* format;
  // One signature serves all kinds of export: each writer takes the album and the sheet and
  // ignores the one it doesn't use.
  std::function<void(AlbumFixture&, const std::shared_ptr<DrawingSessionObject>&, const std::string&,
                     const ExportSettings&)>
      run;
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = [] {
    const auto page = [](AlbumFixture& a, const std::shared_ptr<DrawingSessionObject>&, const std::string& p,
                         const ExportSettings& s) { engineExportPageFile(a.project, a.page().id, p, s); };
    const auto sheet = [](AlbumFixture&, const std::shared_ptr<DrawingSessionObject>& sh, const std::string& p,
                          const ExportSettings& s) { engineExportSheetFile(sh, p, s); };
    const auto strips = [](AlbumFixture& a, const std::shared_ptr<DrawingSessionObject>&, const std::string& p,
                           const ExportSettings& s) { engineExportPageImages(a.project, a.page().id, p, s, 600); };
    const auto document = [](AlbumFixture& a, const std::shared_ptr<DrawingSessionObject>&, const std::string& p,
                             const ExportSettings& s) {
      // Creating, adding and finishing happen in one call, so an error from any of the three steps
      // reaches the test.
      auto d = engineNewExportDocument(p, s, "Renard", false);
      for (const PageInfo& page : a.info.pages) engineExportAddPage(d, a.project, page.id);
      engineFinishExport(d);
    };
    return std::vector<Writer>{{"png page", "png", page},        {"jpeg page", "jpeg", page},
                               {"tiff page", "tiff", page},      {"svg page", "svg", page},
                               {"psd sheet", "psd", sheet},      {"png strips", "png", strips},
                               {"pdf document", "pdf", document}, {"cbz document", "cbz", document}};
  }();
  return all;
}

TEST(ExportFailure, AFullDiskHalfWayLeavesTheOldFileAndNothingElse) {
  AlbumFixture album(false, "Renard", true);
  auto sheet = paintedSheet(1000, 1000);
  // Noise hardly compresses, which keeps the sheet's file well above the limit of 64 KiB.
  paintNoise(sheet->session());
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string path = album.path(std::string("out.") + w.format);
    writeAll(path, "the file from before");
    ExportSettings settings = settingsFor(w.format, 150);
    settings.quality = 100;
    std::string error;
    {
      // The inner block ends the limit before the checks, which read files and may print.
      const FileSizeLimit limit(64 * 1024);
      error = errorOf([&] { w.run(album, sheet, path, settings); });
    }
    // rfind from position 0 is a "starts with" test. The added space requires that a reason
    // follows the error's name.
    EXPECT_EQ(error.rfind(std::string(errors::kCannotWriteExport) + " ", 0), 0u) << error;
    EXPECT_EQ(error.find("/work"), std::string::npos) << "no folders in the message: " << error;
    // Compared as a bool, so that a failure doesn't print a whole binary file.
    EXPECT_TRUE(readAll(path) == "the file from before");
    EXPECT_EQ(hiddenFiles(album.folder), std::vector<std::string>{});
    // Strips go to numbered files beside the given path, so a first strip that fitted must be gone
    // as well.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(album.path("out-01.png"))));
  }
}

TEST(ExportFailure, ADocumentFailingAtItsEndLeavesNothing) {
  // The pages fit; the archive that gathers them does not.
  AlbumFixture album(false, "Renard", true);
  for (const char* format : {"cbz", "pdf"}) {
    SCOPED_TRACE(format);
    const std::string path = album.path(std::string("album.") + format);
    ExportSettings settings = settingsFor(format, 150);
    settings.quality = 100;
    auto document = engineNewExportDocument(path, settings, "Renard", false);
    for (const PageInfo& page : album.info.pages) engineExportAddPage(document, album.project, page.id);
    std::string error;
    {
      // PDF pages go straight into the file: the limit falls inside the last page or the trailer.
      const FileSizeLimit limit(std::string(format) == "cbz" ? 400 * 1024 : 64 * 1024);
      // The two formats meet the limit at different calls. The CBZ has its pages already and fails
      // while finishing; the PDF fails on one more page, added under the limit.
      error = std::string(format) == "cbz" ? errorOf([&] { engineFinishExport(document); })
                                            : errorOf([&] { engineExportAddPage(document, album.project, album.page().id); });
    }
    EXPECT_EQ(error.rfind(errors::kCannotWriteExport, 0), 0u) << error;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(hiddenFiles(album.folder), std::vector<std::string>{});
    // Whichever call failed, the document counts as finished afterwards and can't be taken up
    // again.
    EXPECT_EQ(errorOf([&] { engineFinishExport(document); }), errors::kDocumentFinished);
  }
}

TEST(ExportFailure, UnwritablePlacesAreRefusedWithTheirReason) {
  AlbumFixture album;
  auto sheet = paintedSheet();
  writeAll(album.path("a file"), "x");
  QDir().mkpath(QString::fromStdString(album.path("a folder")));
  struct Place {
    const char* name;
    std::string path;
    const char* reason;
  };
  // The reasons are the system's own texts for the error, and must reach the message unchanged.
  std::vector<Place> places = {
      {"missing folder", album.path("missing/out"), "No such file or directory"},
      {"a file as folder", album.path("a file/out"), "Not a directory"},
      {"a folder as the file", album.path("a folder"), "Is a directory"},
  };
  const std::string locked = album.path("locked");
  QDir().mkpath(QString::fromStdString(locked));
  if (geteuid() != 0) {  // root writes anywhere
    // Mode 0555 lets the folder be listed and entered, but no file be created in it.
    chmod(locked.c_str(), 0555);
    places.push_back({"read-only folder", locked + "/out", "Permission denied"});
  }
  for (const Writer& w : writers()) {
    for (const Place& p : places) {
      SCOPED_TRACE(std::string(w.name) + ", " + p.name);
      // The folder has to be the destination itself, so it gets no extension; "a folder.png" would
      // be a new, writable name.
      const std::string path = p.path + (std::string(p.name) == "a folder as the file" ? "" : std::string(".") + w.format);
      const std::string error = errorOf([&] { w.run(album, sheet, path, settingsFor(w.format, 72)); });
      EXPECT_EQ(error.rfind(errors::kCannotWriteExport, 0), 0u) << error;
      EXPECT_NE(error.find(p.reason), std::string::npos) << error;
      EXPECT_EQ(hiddenFiles(album.folder), std::vector<std::string>{});
      // Working files could also have been put inside the folder named as destination, so it is
      // searched too.
      EXPECT_EQ(hiddenFiles(album.path("a folder")), std::vector<std::string>{});
    }
  }
  // Write permission comes back so that the folder can be cleared away afterwards.
  chmod(locked.c_str(), 0755);
}

TEST(ExportFailure, ADocumentDroppedUnfinishedLeavesNothing) {
  AlbumFixture album;
  for (const char* format : {"pdf", "cbz"}) {
    SCOPED_TRACE(format);
    const std::string path = album.path(std::string("dropped.") + format);
    {
      // The block holds the only reference the test has. Leaving it without engineFinishExport
      // drops the document, and its waiting files must go with it.
      auto document = engineNewExportDocument(path, settingsFor(format), "Renard", false);
      engineExportAddPage(document, album.project, album.page().id);
      EXPECT_FALSE(hiddenFiles(album.folder).empty()) << "the pages wait aside";
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(hiddenFiles(album.folder), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace quvrel::engine::test
