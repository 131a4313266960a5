/*
 * Decides which kind of brush file a path holds and hands it to the matching reader. The path is
 * checked first, then its first 16 bytes are probed; a Clip Studio file is passed on as a path,
 * while a Photoshop file is loaded into memory and passed on as bytes. Both readers also get a set
 * name made from the file's name. A path that cannot be read makes readBrushFile throw, while
 * brushFileKind answers it with none.
 */
#include "brush/import/brush_file.h"

#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "brush/import/abr_reader.h"
#include "brush/import/sut_reader.h"
#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

// Photoshop brush files are read whole; larger ones are refused rather than held.
constexpr std::uintmax_t kMaxAbrBytes = 1024ull * 1024 * 1024;

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool isRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::u8path(path), error);
}

std::unique_ptr<std::FILE, FileClose> openFile(const std::string& path) {
#ifdef _WIN32
  return std::unique_ptr<std::FILE, FileClose>(_wfopen(std::filesystem::u8path(path).c_str(), L"rb"));
#else
  return std::unique_ptr<std::FILE, FileClose>(std::fopen(path.c_str(), "rb"));
#endif
}

std::vector<std::uint8_t> head(const std::string& path) {
  std::vector<std::uint8_t> bytes(16);
  auto file = openFile(path);
  if (!file) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  return bytes;
}

bool hasAbrExtension(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).suffix().compare(QStringLiteral("abr"), Qt::CaseInsensitive) == 0;
}

// Only the last suffix goes: "my.inks.abr" gives "my.inks".
std::string baseName(const std::string& path) {
  return cleanName(QFileInfo(QString::fromStdString(path)).completeBaseName().toStdString());
}

}  // namespace

std::optional<std::string> brushFileKind(const std::string& path) {
  // The C file functions stop at the first NUL, so a path holding one would open another file than
  // the string names.
  if (path.empty() || path.find('\0') != std::string::npos || !isRegularFile(path)) return std::nullopt;
  const std::vector<std::uint8_t> bytes = head(path);
  if (looksLikeSut(bytes)) return "clip_studio";
  if (looksLikeAbr(bytes, hasAbrExtension(path))) return "photoshop";
  return std::nullopt;
}

BrushFileScan readBrushFile(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) brushFileError(errors::kBrushFileIo, "invalid file path");
  // brushFileKind answers none for this case too; testing it here first keeps an unreadable path
  // apart from an unrecognised file.
  if (!isRegularFile(path)) brushFileError(errors::kBrushFileIo, "not a readable file");
  const std::optional<std::string> kind = brushFileKind(path);
  if (!kind) brushFileError(errors::kBrushFileNotRecognised, "not a brush file");
  if (*kind == "clip_studio") return readSut(path, baseName(path));
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(std::filesystem::u8path(path), error);
  if (error) brushFileError(errors::kBrushFileIo, "the file cannot be read");
  if (size > kMaxAbrBytes) brushFileError(errors::kBrushFileCorrupt, "the file is larger than 1 GB");
  auto file = openFile(path);
  if (!file) brushFileError(errors::kBrushFileIo, "the file cannot be read");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Exactly the size measured above is read: a file that shrank since then fails as io, and bytes
  // added since are not seen.
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
    brushFileError(errors::kBrushFileIo, "the file cannot be read");
  return readAbr(bytes, baseName(path));
}

}  // namespace quvrel::engine
