// The brush import's engine functions: a brush file of another program is recognised, read whole
// and kept pending; its brushes are sampled and the chosen ones written as a set of imported
// brushes. The sets themselves are listed, renamed, changed and deleted here too.
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "api/engine_functions.h"
#include "brush/brush_preview.h"
#include "brush/import/brush_file.h"
#include "brush/import/imported_brush_store.h"
#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

// Largest width or height of a brush sample, itself still allowed.
constexpr std::int32_t kMaxSampleSide = 2048;

// The file the last read left pending, for the samples and the import.
struct Pending {
  // Guards only the pointer. The scan itself is const, so calls read it without holding the lock.
  std::mutex mutex;
  std::shared_ptr<const BrushFileScan> scan;
};

// Built on the first call; C++ makes that initialisation safe when several threads arrive at once.
Pending& pending() {
  static Pending p;
  return p;
}

// Hands out a shared reference, so a caller can finish with its scan even if another call replaces
// or discards the pending one meanwhile. Throws when nothing is pending.
std::shared_ptr<const BrushFileScan> pendingScan() {
  std::lock_guard lock(pending().mutex);
  if (!pending().scan) throw EngineError(errors::kNoPendingBrushImport);
  return pending().scan;
}

// Each brush carries both its key within the set and an id made from the set's id and that key.
ImportedBrushSet recordOf(const StoredSet& set) {
  ImportedBrushSet record;
  record.id = set.id;
  record.name = set.name;
  record.source = set.source;
  record.text4 = set.note;
  for (const StoredBrush& b : set.brushes) {
    ImportedBrush brush;
    brush.id = importedBrushId(set.id, b.key);
    brush.text2 = b.key;
    brush.name = b.name;
    brush.value4 = b.size;
    brush.value5 = b.spacing;
    brush.value6 = b.hardness;
    brush.stamp = b.stamp;
    brush.texts8 = b.notes;
    record.brushes.push_back(std::move(brush));
  }
  return record;
}

}  // namespace

std::optional<std::string> engineBrushFileKind(const std::string& path) { return brushFileKind(path); }

// The file is read before the lock is taken, so other calls are not held up by it, and a read that
// throws leaves the earlier pending file in place.
BrushFileInspection engineReadBrushFile(const std::string& path) {
  auto scan = std::make_shared<const BrushFileScan>(readBrushFile(path));
  BrushFileInspection inspection;
  inspection.text1 = scan->kind;
  inspection.suggestedName = scan->setName;
  inspection.texts4 = scan->notes;
  for (std::size_t i = 0; i < scan->brushes.size(); ++i) {
    const ReadBrush& b = scan->brushes[i];
    // The position in the scan is the brush's index; engineBrushTipImage and engineImportBrushes
    // expect the same number back.
    inspection.brushes.push_back(BrushFileEntry{std::uint32_t(i), b.name, b.diameter, b.tip != nullptr, b.notes});
  }
  std::lock_guard lock(pending().mutex);
  pending().scan = std::move(scan);
  return inspection;
}

RawImage engineBrushTipImage(std::int32_t brushIndex, std::int32_t width, std::int32_t height, std::int32_t colour) {
  if (width < 1 || height < 1 || width > kMaxSampleSide || height > kMaxSampleSide)
    throw EngineError(errors::kInvalidPreviewSize);
  const auto scan = pendingScan();
  // The negative check comes first, because the cast would turn −1 into a huge index.
  if (brushIndex < 0 || std::size_t(brushIndex) >= scan->brushes.size()) throw EngineError(errors::kUnknownBrush);
  const ExternalBrush brush = externalBrushOf(scan->brushes[std::size_t(brushIndex)]);
  // The candidate is drawn by the same dab code as every brush, under an id only this sample knows.
  auto sample = renderBrushSample("imp:candidate", width, height, std::uint32_t(colour), -1, -1, -1,
                                  [&](std::string_view) { return std::optional<ExternalBrush>(brush); });
  if (!sample) throw EngineError(errors::kUnknownBrush);
  RawImage raw;
  raw.width = sample->width;
  raw.height = sample->height;
  raw.pixels = std::move(sample->pixels);
  return raw;
}

// Does nothing when no file is pending; a call that already holds the scan goes on with it.
void engineDiscardBrushImport() {
  std::lock_guard lock(pending().mutex);
  pending().scan.reset();
}

// Writes the chosen brushes of the pending file in the order they were picked. The scan stays
// pending afterwards, so another choice can be imported from the same file.
ImportedBrushSet engineImportBrushes(const std::string& path, const std::string& name,
                                     const std::vector<std::uint32_t>& chosenBrushes) {
  const auto scan = pendingScan();
  std::vector<const ReadBrush*> chosen;
  for (std::uint32_t index : chosenBrushes) {
    if (index >= scan->brushes.size()) brushFileError(errors::kBrushFileCorrupt, "no such brush in the file");
    // Repeats are found by address, since each index has one place in the scan: a choice of 2, 0,
    // 2 gives brushes 2 and 0. The pointers stay valid because the local scan reference keeps the
    // brushes alive.
    const ReadBrush* b = &scan->brushes[index];
    if (std::find(chosen.begin(), chosen.end(), b) == chosen.end()) chosen.push_back(b);
  }
  if (chosen.empty()) brushFileError(errors::kBrushFileEmpty, "no brush was chosen");
  // The cleaned name only decides whether one was given. A name that cleans to nothing falls back
  // to the file's set name, and if that is empty too, to "Brushes".
  const std::string setName = cleanName(name).empty() ? scan->setName : name;
  return recordOf(importedbrushes::importSet(path, setName.empty() ? "Brushes" : setName, scan->kind, chosen));
}

std::vector<ImportedBrushSet> engineImportedBrushes(const std::string& folder) {
  std::vector<ImportedBrushSet> sets;
  for (const StoredSet& set : importedbrushes::list(folder)) sets.push_back(recordOf(set));
  return sets;
}

// This and the calls below go straight to the store and neither need nor touch the pending file.
void engineDeleteImportedBrush(const std::string& folder, const std::string& setId, const std::string& brushId) {
  importedbrushes::deleteBrush(folder, setId, brushId);
}

void engineDeleteImportedBrushSet(const std::string& folder, const std::string& setId) {
  importedbrushes::deleteSet(folder, setId);
}

void engineRenameImportedBrush(const std::string& folder, const std::string& setId, const std::string& brushId,
                               const std::string& newName) {
  importedbrushes::renameBrush(folder, setId, brushId, newName);
}

void engineRenameImportedBrushSet(const std::string& folder, const std::string& setId, const std::string& newName) {
  importedbrushes::renameSet(folder, setId, newName);
}

// Returns nothing; the changed set is read back through engineImportedBrushes.
void engineSetImportedBrushStamp(const std::string& folder, const std::string& setId, const std::string& brushId,
                                 bool stamp) {
  importedbrushes::setStamp(folder, setId, brushId, stamp);
}

}  // namespace quvrel::engine
