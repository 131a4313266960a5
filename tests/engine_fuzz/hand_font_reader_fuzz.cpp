// libFuzzer target for the hand-made fonts' readers: the bytes stand as a stored drawing and as a
// built font file of a fonts folder. Reading, listing and loading end in a result or an
// EngineError; a font file whose names are made anew still reads back with them.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <string>

#include "core/engine_errors.h"
#include "lettering/handfont/hand_font_builder.h"
#include "lettering/handfont/hand_font_store.h"
#include "lettering/handfont/phrase_sample.h"
#include "lettering/handfont/true_type_file.h"

namespace {

// The fonts folder of the run, one per process, removed when the run ends.
struct Folder {
  std::string path;
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/quvrel-fuzz-handfont-" + std::to_string(::getpid());
    QDir().mkpath(QString::fromStdString(path + "/handfonts"));
    QDir().mkpath(QString::fromStdString(path + "/fonts"));
  }
  ~Folder() { QDir(QString::fromStdString(path)).removeRecursively(); }
};

const std::string& folder() {
  static const Folder made;
  return made.path;
}

void put(const std::string& path, const QByteArray& bytes) {
  QFile f(QString::fromStdString(path));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quvrel::engine;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  put(folder() + "/handfonts/f-1.json", bytes);
  put(folder() + "/fonts/f-1.ttf", bytes);
  try {
    const HandFontSpec fontDrawing = handfont::readDrawing(folder(), "f-1");
    handfont::checkDrawing(fontDrawing);
    handfont::renderPhrase(fontDrawing, "Aa b", 24, 96, 32, 0xFF000000u);
    handfont::makeFontFile(fontDrawing, QStringLiteral("hand-f-1-1"));
  } catch (const EngineError&) {
  }
  try {
    handfont::listFonts(folder());
    handfont::loadAll(folder());
  } catch (const EngineError&) {
  }
  truetype::familyOf(bytes);
  truetype::Names names;
  names.family = QStringLiteral("Fuzz");
  if (const auto renamed = truetype::withNames(bytes, names))
    if (truetype::familyOf(*renamed) != names.family) __builtin_trap();
  return 0;
}
