/*
 * Turns the bytes of an ABR brush file into brushes, with notes on what could not be carried over.
 * readAbr chooses the road by version: 1 and 2 are a flat list of records, 6 to 10 are marked
 * blocks holding tip pictures and a descriptor tree of presets. In the block form tips and presets
 * are joined by tip id only after the last block, so the order of blocks does not matter. Both
 * roads decode pictures through readTipPicture and share one TipBudget per file. Code after a
 * brushFileError call relies on that call not returning.
 */
#include "brush/import/abr_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "core/engine_errors.h"

namespace quvrel::engine {

namespace {

constexpr const char* kCorrupt = errors::kBrushFileCorrupt;

struct DescItem;

// A value of a descriptor: numbers, texts, flags, nested descriptors and lists.
struct DescValue {
  // Tells which of the fields below were filled; the others keep their defaults.
  std::string type;  // the four-letter type
  // Doubles, unit floats and both integer types all land here; a 64-bit integer beyond 2^53 may be
  // rounded.
  double number = 0;
  std::string unit;  // of a unit float
  std::string text;
  bool flag = false;
  std::string classId;
  std::vector<DescItem> items;  // of a descriptor
  std::vector<DescValue> list;

  // Returns the first item with this key, or null. The pointer leads into items, so it lives only
  // as long as this value stays unchanged. Short keys are matched with their padding, as in "Nm
  // ".
  const DescValue* find(std::string_view key) const;
};

// Kept apart from the value so that the vector above holds a type completed later, which every
// standard library accepts (a pair of an incomplete type is not).
struct DescItem {
  std::string key;
  DescValue value;
};

const DescValue* DescValue::find(std::string_view key) const {
  for (const DescItem& item : items)
    if (item.key == key) return &item.value;
  return nullptr;
}

// A limit on the whole tree, as many small nested lists could add up to a huge one.
constexpr std::size_t kMaxDescValues = 1u << 20;

// Reads the tree by recursion, straight from the shared reader. Values carry no common length, so
// each branch must consume exactly its own bytes; one byte off and everything after it is misread.
class DescriptorParser {
 public:
  explicit DescriptorParser(ByteReader& in) : in_(in) {}

  DescValue descriptor(int depth) {
    if (depth > brushfile::kMaxDescriptorDepth) brushFileError(kCorrupt, "the descriptor is nested too deep");
    DescValue d;
    // value() overwrites this with the type it read, so only the root descriptor depends on it.
    d.type = "Objc";
    in_.utf16String();  // the class's display name
    d.classId = key();
    const std::uint32_t n = in_.count(9);
    for (std::uint32_t i = 0; i < n; ++i) {
      std::string k = key();
      DescValue v = value(depth + 1);
      d.items.push_back(DescItem{std::move(k), std::move(v)});
    }
    return d;
  }

  // Set when the descriptor holds a value whose layout the reader does not know.
  std::optional<std::string> unknownType;

 private:
  std::string key() {
    const std::uint32_t n = in_.u32();
    // A length of 0 stands for a four-byte key: 0 is followed by "Brsh", while 11 is followed by
    // "sampledData".
    const std::size_t size = n == 0 ? 4 : n;
    if (size > 1024) brushFileError(kCorrupt, "a descriptor key is too long");
    auto b = in_.take(size);
    return std::string(b.begin(), b.end());
  }

  std::string osType() {
    auto b = in_.take(4);
    return std::string(b.begin(), b.end());
  }

  DescValue value(int depth) {
    // Counted before the value is read, so the limit also stops a tree that is still growing.
    if (++values_ > kMaxDescValues) brushFileError(kCorrupt, "the descriptor holds too many values");
    if (depth > brushfile::kMaxDescriptorDepth) brushFileError(kCorrupt, "the descriptor is nested too deep");
    const std::string type = osType();
    DescValue v;
    if (type == "Objc" || type == "GlbO") {
      // The depth is passed on unchanged because descriptor() adds the level for its own items.
      v = descriptor(depth);
    } else if (type == "VlLs") {
      const std::uint32_t n = in_.count(5);
      for (std::uint32_t i = 0; i < n; ++i) v.list.push_back(value(depth + 1));
    } else if (type == "doub") {
      v.number = in_.f64();
    } else if (type == "UntF") {
      v.unit = osType();
      v.number = in_.f64();
    } else if (type == "TEXT") {
      v.text = in_.utf16String();
    } else if (type == "enum") {
      // An enum is two keys, its type and then the chosen value; the first is read only to move
      // past it.
      key();
      v.text = key();
    } else if (type == "long") {
      v.number = in_.i32();
    } else if (type == "comp") {
      // The bits are taken as signed, so all ones becomes -1.
      v.number = double(std::int64_t(in_.u64()));
    } else if (type == "bool") {
      v.flag = in_.u8() != 0;
    } else if (type == "type" || type == "GlbC") {
      in_.utf16String();
      v.classId = key();
    } else if (type == "tdta" || type == "alis") {
      // These carry their own length, so they can be passed over without knowing what is inside.
      in_.skip(in_.u32());
    } else {
      // References and the like: the rest cannot be found without knowing their layout.
      unknownType = type;
      throw StopReading{};
    }
    v.type = type;
    return v;
  }

 public:
  struct StopReading {};

 private:
  ByteReader& in_;
  std::size_t values_ = 0;
};

// A tip of a sampled brush: its picture, given as bounds, depth, compression and data.
std::shared_ptr<const TipImage> readTipPicture(ByteReader& in, TipBudget& budget, std::int32_t top, std::int32_t left,
                                               std::int32_t bottom, std::int32_t right) {
  const std::uint16_t depth = in.u16();
  const std::uint8_t compression = in.u8();
  // Widened before subtracting, since bounds at opposite ends of the 32-bit range would overflow.
  const std::int64_t width = std::int64_t(right) - left, height = std::int64_t(bottom) - top;
  if (depth != 8 && depth != 16) brushFileError(kCorrupt, "a tip of " + std::to_string(depth) + " bits");
  const int bytesPerSample = depth / 8;
  // Has to come before the casts to size_t below, where a negative side would turn into a huge
  // one.
  budget.admit(width, height, bytesPerSample);
  const std::size_t rowBytes = std::size_t(width) * bytesPerSample;
  std::vector<std::uint8_t> samples;
  if (compression == 0) {
    auto raw = in.take(rowBytes * std::size_t(height));
    samples.assign(raw.begin(), raw.end());
  } else if (compression == 1) {
    // Each row has a two-byte length, so a height of 1000 needs 2000 bytes left. Checking first
    // keeps a false height from allocating the table.
    if (std::size_t(height) > in.left() / 2) brushFileError(kCorrupt, "the row lengths run past the end");
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(height));
    for (auto& r : rows) r = in.u16();
    samples = unpackBitsRows(in, rows, rowBytes);
  } else {
    brushFileError(kCorrupt, "unknown tip compression " + std::to_string(compression));
  }
  std::vector<std::uint8_t> coverage;
  if (bytesPerSample == 1) {
    coverage = std::move(samples);
  } else {
    coverage.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = samples[i * 2];  // big-endian: the high byte
  }
  // The result can be null; callers keep such a tip and note it as blank.
  return keptTip(coverage, int(width), int(height));
}

std::string numberedName(const std::string& setName, std::size_t n) {
  return (setName.empty() ? std::string("Brush") : setName) + " " + std::to_string(n);
}

BrushFileScan readOld(ByteReader& in, std::uint16_t version, const std::string& setName) {
  BrushFileScan scan;
  TipBudget budget;
  const std::uint16_t count = in.u16();
  // A record takes at least 6 bytes, two for the type and four for the length: with 20 bytes left,
  // a count of 4 is refused.
  if (count > in.left() / 6) brushFileError(kCorrupt, "a count of " + std::to_string(count) + " is more than the file holds");
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint16_t type = in.u16();
    // The record gets a reader of its own, so fields left unread or a kind that is skipped do not
    // shift the start of the next record.
    ByteReader b = in.sub(in.u32());
    ReadBrush brush;
    if (type == 1 || type == 2) {
      b.u32();  // misc
      // Stored in hundredths: 25 becomes 0.25, and 0 is raised to 0.01.
      brush.spacing = std::clamp(b.u16() / 100.0f, 0.01f, 10.0f);
      if (version == 2) brush.name = cleanName(b.utf16String());
    }
    if (type == 1) {
      brush.diameter = std::clamp(float(b.u16()), 1.0f, float(brushfile::kMaxTipSide));
      brush.roundness = std::clamp(b.u16() / 100.0f, 0.01f, 1.0f);
      brush.angle = float(b.i16());
      brush.hardness = std::clamp(b.u16() / 100.0f, 0.0f, 1.0f);
    } else if (type == 2) {
      b.u8();  // antialiasing
      b.skip(8);  // the bounds again, in 16 bits
      const std::int32_t top = b.i32(), left = b.i32(), bottom = b.i32(), right = b.i32();
      brush.tip = readTipPicture(b, budget, top, left, bottom, right);
      // The longer side counts: a picture of 300 × 200 gives 300.
      brush.diameter = float(std::max(std::int64_t(right) - left, std::int64_t(bottom) - top));
      if (!brush.tip) addNote(brush.notes, "tip_blank");
    } else {
      // The note goes to the scan because no brush is kept for this record. The numbering of
      // unnamed brushes does not count it either.
      addNote(scan.notes, "tip_kind:" + std::to_string(type));
      continue;
    }
    if (brush.name.empty()) brush.name = numberedName(setName, scan.brushes.size() + 1);
    scan.brushes.push_back(std::move(brush));
  }
  return scan;
}

// A blank picture stays in the list with a null tip, which lets presetBrush tell a blank tip from
// a missing one.
struct SampledTip {
  std::string id;
  std::shared_ptr<const TipImage> tip;
  float diameter = 0;
};

std::vector<SampledTip> readSamples(ByteReader section, std::uint16_t subversion, TipBudget& budget) {
  std::vector<SampledTip> tips;
  // Fewer than four bytes at the end cannot hold a length and are ignored.
  while (section.left() >= 4) {
    const std::uint32_t length = section.u32();
    ByteReader item = section.sub(length);
    // Items are padded to a multiple of four: length 10 is followed by 2 bytes, length 12 by none.
    // The last item may lack its padding.
    section.skip(std::min<std::size_t>((4 - length % 4) % 4, section.left()));
    if (tips.size() >= brushfile::kMaxBrushes) brushFileError(kCorrupt, "too many tips");
    SampledTip tip;
    const std::uint8_t idLength = item.u8();
    auto id = item.take(idLength);
    tip.id.assign(id.begin(), id.end());
    // Only sub-versions 1 and 2 get here, as readNew refuses the others.
    item.skip(subversion == 1 ? 10 : 264);
    const std::int32_t top = item.i32(), left = item.i32(), bottom = item.i32(), right = item.i32();
    tip.tip = readTipPicture(item, budget, top, left, bottom, right);
    tip.diameter = float(std::max(std::int64_t(right) - left, std::int64_t(bottom) - top));
    tips.push_back(std::move(tip));
  }
  return tips;
}

// The stored value is a percentage but the fallback is already a fraction: 25 gives 0.25.
float percent(const DescValue* v, float fallback) { return v ? float(v->number) / 100.0f : fallback; }

// Preset keys that only switch features on, and the note each gives when on.
const std::map<std::string, std::string, std::less<>>& featureNotes() {
  static const std::map<std::string, std::string, std::less<>> notes{
      {"useTipDynamics", "dynamics"}, {"useScatter", "scatter"},          {"useTexture", "texture"},
      {"dualBrush", "dual_brush"},    {"useColorDynamics", "colour_dynamics"}, {"usePaintDynamics", "paint_dynamics"}};
  return notes;
}

// Keys that give no "unknown" note. The feature switches are listed too, though presetBrush looks
// them up in featureNotes first.
bool isPlainPresetKey(std::string_view key) {
  static const char* const plain[] = {"Nm  ", "Brsh", "Intr", "flipX", "flipY", "Wtdg", "Nose", "Rpt ", "useBrushPose",
                                      "useBrushSize", "brushProjection", "useTipDynamics", "useScatter", "useTexture",
                                      "dualBrush", "useColorDynamics", "usePaintDynamics", "usePressureOverridesSize",
                                      "usePressureOverridesOpacity", "useLegacy", "TxtC", "Txtr", "toolOptions"};
  return std::any_of(std::begin(plain), std::end(plain), [&](const char* k) { return key == k; });
}

// Builds a brush from one preset. A problem with the tip adds a note instead of failing the file,
// so the other presets are still read.
ReadBrush presetBrush(const DescValue& preset, const std::vector<SampledTip>& tips, const std::string& setName,
                      std::size_t number) {
  ReadBrush brush;
  if (const DescValue* name = preset.find("Nm  ")) brush.name = cleanName(name->text);
  if (brush.name.empty()) brush.name = numberedName(setName, number);
  for (const auto& [key, value] : preset.items) {
    if (auto f = featureNotes().find(key); f != featureNotes().end()) {
      if (value.flag) addNote(brush.notes, f->second);
    } else if (!isPlainPresetKey(key)) {
      addNote(brush.notes, "unknown:" + cleanName(key));
    }
  }
  const DescValue* tip = preset.find("Brsh");
  if (!tip || tip->type != "Objc") {
    addNote(brush.notes, "tip_missing");
    return brush;
  }
  if (const DescValue* d = tip->find("Dmtr")) brush.diameter = float(d->number);
  brush.hardness = std::clamp(percent(tip->find("Hrdn"), 1.0f), 0.0f, 1.0f);
  brush.roundness = std::clamp(percent(tip->find("Rndn"), 1.0f), 0.01f, 1.0f);
  brush.spacing = std::clamp(percent(tip->find("Spcn"), 0.25f), 0.01f, 10.0f);
  // Whole turns are dropped and the sign is kept: 450 becomes 90, and -450 becomes -90.
  if (const DescValue* a = tip->find("Angl")) brush.angle = float(std::fmod(a->number, 360.0));
  if (tip->classId == "sampledBrush") {
    const DescValue* ref = tip->find("sampledData");
    auto found = ref ? std::find_if(tips.begin(), tips.end(), [&](const SampledTip& t) { return t.id == ref->text; })
                     : tips.end();
    if (found == tips.end()) {
      addNote(brush.notes, "tip_missing");
    } else {
      brush.tip = found->tip;
      // The preset's own diameter wins; the picture's longer side only fills in when there is
      // none.
      if (!tip->find("Dmtr")) brush.diameter = found->diameter;
      if (!brush.tip) addNote(brush.notes, "tip_blank");
    }
  } else if (tip->classId != "computedBrush") {
    addNote(brush.notes, "tip_kind:" + cleanName(tip->classId));
  }
  // Clamped last, since the diameter may come from the preset or from the picture.
  brush.diameter = std::clamp(brush.diameter, 1.0f, float(brushfile::kMaxTipSide));
  return brush;
}

BrushFileScan readNew(ByteReader& in, const std::string& setName) {
  const std::uint16_t subversion = in.u16();
  if (subversion != 1 && subversion != 2)
    brushFileError(errors::kBrushFileUnsupportedVersion, "sub-version " + std::to_string(subversion));
  BrushFileScan scan;
  TipBudget budget;
  std::vector<SampledTip> tips;
  std::optional<DescValue> desc;
  while (!in.atEnd()) {
    auto mark = in.take(4);
    if (std::memcmp(mark.data(), "8BIM", 4) != 0) brushFileError(kCorrupt, "a block without its mark");
    auto key = in.take(4);
    const std::string name(key.begin(), key.end());
    ByteReader section = in.sub(in.u32());
    if (name == "samp") {
      // A file may hold several of these blocks; their tips collect in one list and draw on the
      // same budget.
      auto more = readSamples(section, subversion, budget);
      for (auto& t : more) tips.push_back(std::move(t));
    } else if (name == "desc") {
      section.u32();  // the descriptor's version
      DescriptorParser parser(section);
      try {
        // If parsing stops early nothing is assigned, so a half-read descriptor is dropped. With
        // no earlier one, the tips themselves become the brushes below.
        desc = parser.descriptor(0);
      } catch (const DescriptorParser::StopReading&) {
        addNote(scan.notes, "unknown:" + cleanName(*parser.unknownType));
      }
    } else {
      addNote(scan.notes, "unknown:" + cleanName(name));  // patterns, phrases: not brushes
    }
  }
  const DescValue* presets = desc ? desc->find("Brsh") : nullptr;
  // An empty list still counts as presets: the tips are not used in its place, and readAbr then
  // reports an empty file.
  if (presets && presets->type == "VlLs") {
    for (const DescValue& preset : presets->list) {
      if (preset.type != "Objc" && preset.type != "GlbO") continue;
      if (scan.brushes.size() >= brushfile::kMaxBrushes) brushFileError(kCorrupt, "too many brushes");
      scan.brushes.push_back(presetBrush(preset, tips, setName, scan.brushes.size() + 1));
    }
  } else {
    // No presets: each sampled tip is a brush of its own.
    for (const SampledTip& t : tips) {
      // A brush made here has nothing but its picture, so a blank tip gives none.
      if (!t.tip) continue;
      ReadBrush brush;
      brush.name = numberedName(setName, scan.brushes.size() + 1);
      brush.tip = t.tip;
      brush.diameter = std::clamp(t.diameter, 1.0f, float(brushfile::kMaxTipSide));
      scan.brushes.push_back(std::move(brush));
    }
  }
  return scan;
}

}  // namespace

bool looksLikeAbr(std::span<const std::uint8_t> head, bool abrExtension) {
  if (head.size() < 4) return false;
  const int version = (head[0] << 8) | head[1];
  // The mark follows two 16-bit numbers, so 00 06 00 02 and then "8BIM" is recognised under any
  // file name.
  if (head.size() >= 8 && std::memcmp(head.data() + 4, "8BIM", 4) == 0 && version >= 3 && version < 256) return true;
  // Without the mark two bytes prove little, so the extension must agree. A version accepted here,
  // such as 3, can still be refused by readAbr.
  return abrExtension && version >= 1 && version < 256;
}

BrushFileScan readAbr(std::span<const std::uint8_t> bytes, const std::string& setName) {
  ByteReader in(bytes);
  const std::uint16_t version = in.u16();
  BrushFileScan scan;
  if (version == 1 || version == 2) {
    scan = readOld(in, version, setName);
  } else if (version >= 6 && version <= 10) {
    scan = readNew(in, setName);
  } else {
    brushFileError(errors::kBrushFileUnsupportedVersion, "version " + std::to_string(version));
  }
  if (scan.brushes.empty()) brushFileError(errors::kBrushFileEmpty, "the file holds no brush the engine can draw");
  // Set after the branches, because each of them replaces the whole scan.
  scan.kind = "photoshop";
  scan.setName = setName;
  return scan;
}

}  // namespace quvrel::engine
