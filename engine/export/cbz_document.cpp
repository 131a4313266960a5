/*
 * Encodes the pages of a document as image files and packs them into one zip archive with libzip.
 * Each addPage writes its page straight away to a temporary file and appends it to pages_, whose
 * order becomes the page numbering. finish then hands those files and a ComicInfo.xml to libzip
 * and commits the archive. libzip reads its sources only while zip_close runs, so the page files
 * and the XML text have to stay alive until then.
 */
#include "export/cbz_document.h"

#include <zip.h>

#include <QString>

#include <cstdio>

#include "core/engine_errors.h"
#include "export/image_writers.h"

namespace quvrel::engine {

namespace {

std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // The cast keeps UTF-8 text whole: where char is signed, bytes from 0x80 up are negative and
      // would fail the comparison with 0x20.
      default:
        // Control characters have no place in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
    }
  }
  return out;
}

}  // namespace

CbzDocument::CbzDocument(const std::string& path, const ExportOptions& options, std::string title, bool rightToLeft)
    : archive_(path), options_(options), title_(std::move(title)), rightToLeft_(rightToLeft) {}

void CbzDocument::addPage(const ExportPicture& page) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "p%05d", static_cast<int>(pages_.size()) + 1);
  auto file = std::make_unique<TempFile>(archive_.destination(), tag);
  const QRect area(0, 0, page.width, page.height);
  const bool png = options_.quality >= 100 || options_.colour == ColourMode::lineart;
  if (png)
    writePng(page, area, options_.colour, false, *file);
  else
    writeJpeg(page, area, options_.colour, options_.quality, *file);
  file->close();
  pages_.push_back({std::move(file), png ? "png" : "jpg"});
}

void CbzDocument::finish() {
  archive_.close();
  int error = 0;
  zip_t* zip = zip_open(archive_.path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    const std::string message = zip_error_strerror(&e);
    zip_error_fini(&e);
    archive_.fail(message);
  }
  // The message is copied first because zip_strerror's text belongs to the handle that zip_discard
  // frees. The code after each call relies on fail not returning, since zip is gone by then.
  const auto failed = [&] {
    const std::string message = zip_strerror(zip);
    zip_discard(zip);
    archive_.fail(message);
  };
  // Names sort in reading order however many pages there are.
  const int digits = std::max(3, static_cast<int>(std::to_string(pages_.size()).size()));
  // With 12 pages digits is 3 and page 7 becomes "007"; with 1000 pages it is 4 and page 7 becomes
  // "0007".
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    std::string name = std::to_string(i + 1);
    name = std::string(static_cast<std::size_t>(std::max(0, digits - static_cast<int>(name.size()))), '0') + name +
           "." + pages_[i].extension;
    zip_source_t* source = zip_source_file(zip, pages_[i].file->path().c_str(), 0, -1);
    if (!source) failed();
    const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // A source belongs to the archive once zip_file_add succeeds, so it is freed here only when
    // the call fails.
    if (index < 0) {
      zip_source_free(source);
      failed();
    }
    if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) failed();
  }
  const std::string info = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ComicInfo>\n  <Title>" + xmlEscaped(title_) +
                           "</Title>\n  <PageCount>" + std::to_string(pages_.size()) + "</PageCount>\n" +
                           (rightToLeft_ ? "  <Manga>YesAndRightToLeft</Manga>\n" : "") + "</ComicInfo>\n";
  // The final 0 leaves the buffer in our hands: libzip does not copy it, so info must outlive
  // zip_close.
  zip_source_t* infoSource = zip_source_buffer(zip, info.data(), info.size(), 0);
  if (!infoSource) failed();
  const zip_int64_t infoIndex = zip_file_add(zip, "ComicInfo.xml", infoSource, ZIP_FL_ENC_UTF_8);
  if (infoIndex < 0) {
    zip_source_free(infoSource);
    failed();
  }
  zip_set_file_compression(zip, static_cast<zip_uint64_t>(infoIndex), ZIP_CM_STORE, 0);
  // The archive is built aside by libzip and renamed over our hidden file, then into place.
  if (zip_close(zip) != 0) failed();
  archive_.commit();
  pages_.clear();
}

}  // namespace quvrel::engine
