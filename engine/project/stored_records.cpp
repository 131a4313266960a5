/*
 * Turns project records, layer properties, notes, lettering styles and layer groups into JSON text
 * and back; writer and reader of a pair must agree on the keys. There are two ways of reading:
 * number() and at() demand a field and treat a missing or ill-typed one as damage, while field()
 * falls back to a default and treats only a number out of its type's range as damage. Project
 * records are read the strict way apart from a few optional fields, the others the lenient way,
 * though most of their ids must still be usable. The functions share no state.
 */
#include "project/stored_records.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>
#include <utility>

#include "core/blend_mode.h"
#include "core/drawing_session.h"
#include "core/engine_errors.h"
#include "project/page_layout.h"

namespace quvrel::engine {

using Json = nlohmann::json;

namespace {

// A number of a record, of the type the field holds and within its range: anything else (a text,
// a real where an integer belongs, a value the type cannot hold) makes the record damaged.
template <typename T>
T number(const Json& j, const char* record) {
  // Integers are welcome in a real field: 3 is read as 3.0. The bound is checked on the double,
  // before the cast, because converting a value beyond float's range is undefined; 1e39 is
  // refused, as float ends near 3.4e38.
  if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) damagedProject(record);
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) damagedProject(record);
    return static_cast<T>(v);
  } else {
    // The parser keeps non-negative integers as unsigned and negative ones as signed, so each kind
    // is fetched in its own type and nothing wraps before the range test. For a 32-bit unsigned
    // field 4294967296 fails here and -1 fails in the next branch; 7.0 is a real and enters
    // neither.
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (!std::in_range<T>(v)) damagedProject(record);
      return static_cast<T>(v);
    }
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if (!std::in_range<T>(v)) damagedProject(record);
      return static_cast<T>(v);
    }
    damagedProject(record);
  }
}

template <typename T>
T number(const Json& j, const char* key, const char* record) {
  // at() throws a Json::exception for a missing key; recordsFromText turns it into a damaged
  // project.
  return number<T>(j.at(key), record);
}

// A field that falls back when absent or of another kind; a number out of its type's range is
// still damage.
template <typename T>
T field(const Json& j, const char* key, T fallback, const char* record) {
  const auto it = j.find(key);
  if (it == j.end()) return fallback;
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    // bool counts as arithmetic in C++, hence its exclusion above. A text or, in an integer field,
    // 3.0 gives the fallback; -1 in an unsigned field is a proper integer and goes on to number(),
    // which refuses it.
    if (!it->is_number() || (std::is_integral_v<T> && it->is_number_float())) return fallback;
    return number<T>(*it, record);
  } else {
    try {
      return it->get<T>();
    } catch (const Json::exception&) {
      return fallback;
    }
  }
}

// formatFromJson demands every key written here, so a key added to both would make files already
// saved without it damaged unless the reader treats it as optional.
Json formatJson(const PageFormat& f) {
  return Json{{"width", f.width},   {"height", f.height}, {"dpi", f.dpi},     {"margin", f.margin},
              {"gutter", f.gutter}, {"bleed", f.bleed},   {"frame", f.frame}, {"rightToLeft", f.rightToLeft},
              {"flags", f.value9}};
}

PageFormat formatFromJson(const Json& j) {
  constexpr const char* kRecord = "page format";
  PageFormat f;
  f.width = number<float>(j, "width", kRecord);
  f.height = number<float>(j, "height", kRecord);
  f.dpi = number<std::uint32_t>(j, "dpi", kRecord);
  f.margin = number<float>(j, "margin", kRecord);
  f.gutter = number<float>(j, "gutter", kRecord);
  f.bleed = number<float>(j, "bleed", kRecord);
  f.frame = number<float>(j, "frame", kRecord);
  f.rightToLeft = j.at("rightToLeft").get<bool>();
  f.value9 = number<std::uint32_t>(j, "flags", kRecord);
  // checkPageFormat reports through EngineError; in a stored record a refused format is damage and
  // is reported under the record's name.
  try {
    checkPageFormat(f);
  } catch (const EngineError&) {
    damagedProject(kRecord);
  }
  return f;
}

Json pageJson(const PageInfo& page) {
  Json pj{{"id", page.id}, {"cover", page.cover}, {"title", page.title}, {"story", page.text4}};
  // An unset number or layout is written as null, which pageFromJson reads the same way as a
  // missing key.
  pj["number"] = page.number ? Json(*page.number) : Json(nullptr);
  pj["layout"] = page.layout ? Json(*page.layout) : Json(nullptr);
  Json panels = Json::array();
  for (const auto& panel : page.panels) {
    Json outline = Json::array();
    // Two numbers in braces become the array [x, y]; the list below becomes an object because each
    // pair in it begins with a string.
    for (const auto& pt : panel.outline) outline.push_back({pt.x, pt.y});
    panels.push_back({{"id", panel.id}, {"outline", outline}, {"width", panel.width}, {"height", panel.height},
                      {"rect", panel.values5}});
  }
  pj["panels"] = std::move(panels);
  return pj;
}

// Ids are unique, never 0, and below the next id the records will hand out.
class IdCheck {
 public:
  explicit IdCheck(std::uint64_t nextId) : nextId_(nextId) {}
  // With a next id of 5, 4 passes once; 0, 5 and a second 4 are damage.
  void operator()(std::uint64_t id) {
    if (id == 0 || id >= nextId_ || !seen_.insert(id).second) damagedProject("ids");
  }

 private:
  std::uint64_t nextId_;
  std::set<std::uint64_t> seen_;
};

PanelInfo panelFromJson(const Json& qj, IdCheck& checkId) {
  PanelInfo panel;
  panel.id = number<std::uint64_t>(qj, "id", "panel");
  checkId(panel.id);
  const Json& outline = qj.at("outline");
  // Fewer than three points enclose no area. The count is bounded before any point is read.
  if (!outline.is_array() || outline.size() < 3 || outline.size() > 256) damagedProject("panel outline");
  for (const Json& pt : outline) {
    if (!pt.is_array() || pt.size() != 2) damagedProject("panel outline");
    panel.outline.push_back({number<float>(pt[0], "panel outline"), number<float>(pt[1], "panel outline")});
  }
  panel.width = number<std::uint32_t>(qj, "width", "panel");
  panel.height = number<std::uint32_t>(qj, "height", "panel");
  if (panel.width < 1 || panel.height < 1 || panel.width > static_cast<std::uint32_t>(DrawingSession::kMaxSide) ||
      panel.height > static_cast<std::uint32_t>(DrawingSession::kMaxSide))
    damagedProject("panel size");
  // Any count up to 16 is kept as it stands, an empty list included; pageThumbnail uses the values
  // as a place on the page only when there are exactly four.
  const Json& rect = qj.at("rect");
  if (!rect.is_array() || rect.size() > 16) damagedProject("panel");
  for (const Json& v : rect) panel.values5.push_back(number<float>(v, "panel"));
  return panel;
}

PageInfo pageFromJson(const Json& pj, IdCheck& checkId) {
  PageInfo page;
  page.id = number<std::uint64_t>(pj, "id", "page");
  checkId(page.id);
  page.cover = pj.at("cover").get<bool>();
  page.title = pj.at("title").get<std::string>();
  page.text4 = pj.at("story").get<std::string>();
  // contains() must come first: operator[] on a const object needs the key to be there. A number
  // of the wrong kind is damage, whereas a layout that is no string is simply left unset.
  if (pj.contains("number") && !pj["number"].is_null()) page.number = number<std::uint32_t>(pj, "number", "page");
  if (pj.contains("layout") && pj["layout"].is_string()) page.layout = pj["layout"].get<std::string>();
  const Json& panels = pj.at("panels");
  if (!panels.is_array() || panels.size() > static_cast<std::size_t>(kMaxPanelsPerPage)) damagedProject("panels");
  for (const Json& qj : panels) page.panels.push_back(panelFromJson(qj, checkId));
  return page;
}

}  // namespace

std::string recordsText(const ProjectRecords& records) {
  Json j;
  j["kind"] = records.kind;
  j["title"] = records.title;
  j["author"] = records.author;
  j["format"] = formatJson(records.format);
  j["layout"] = records.layout ? Json(*records.layout) : Json(nullptr);
  j["created"] = records.created;
  j["modified"] = records.modified;
  j["uid"] = records.uid;
  j["nextId"] = records.nextId;
  Json pages = Json::array();
  for (const auto& page : records.pages) pages.push_back(pageJson(page));
  j["pages"] = std::move(pages);
  // Strings must be valid UTF-8, or dump() throws.
  return j.dump();
}

ProjectRecords recordsFromText(const std::string& text) {
  try {
    // With exceptions switched off, text that is not JSON yields a discarded value, which is no
    // object and so fails the next test.
    const Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) damagedProject("records");
    ProjectRecords r;
    r.kind = j.at("kind").get<std::string>();
    r.title = j.at("title").get<std::string>();
    r.author = j.at("author").get<std::string>();
    r.format = formatFromJson(j.at("format"));
    if (j.contains("layout") && j["layout"].is_string()) r.layout = j["layout"].get<std::string>();
    r.created = number<std::uint64_t>(j, "created", "records");
    r.modified = number<std::uint64_t>(j, "modified", "records");
    r.uid = j.at("uid").get<std::string>();
    r.nextId = number<std::uint64_t>(j, "nextId", "records");
    const Json& pages = j.at("pages");
    if (!pages.is_array() || pages.empty() || pages.size() > static_cast<std::size_t>(kMaxProjectPages))
      damagedProject("pages");
    // One check serves the whole file, so pages and panels share a single run of ids: a panel with
    // the id of a page is damage. It needs nextId, which is why that is read before the pages.
    IdCheck checkId(r.nextId);
    for (const Json& pj : pages) r.pages.push_back(pageFromJson(pj, checkId));
    return r;
  } catch (const Json::exception& e) {
    damagedProject(e.what());
  }
}

std::string layerPropsText(const LayerProps& p, bool masked) {
  Json j;
  j["name"] = p.name;
  j["visible"] = p.visible;
  j["opacity"] = p.opacity;
  j["blend"] = std::string(blendModeName(p.blend));
  j["alphaLocked"] = p.alphaLocked;
  j["locked"] = p.locked;
  j["clipping"] = p.clipping;
  j["sketch"] = p.sketch;
  j["lines"] = p.lines;
  j["lineColour"] = p.lineColour;
  j["lineWidth"] = p.lineWidth;
  j["lineCount"] = p.lineCount;
  j["group"] = p.group;
  // Without a mask neither key is written, and the reader's defaults give no mask and maskShown
  // true.
  if (masked) {
    j["mask"] = true;
    j["maskShown"] = p.maskShown;
  }
  return j.dump();
}

LayerProps layerPropsFromText(const std::string& text, bool* masked) {
  constexpr const char* kRecord = "layer record";
  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) damagedProject(kRecord);
  LayerProps p;
  p.name = field<std::string>(j, "name", "", kRecord);
  // A name that is empty or too long is replaced, not refused; the length counts bytes.
  if (p.name.empty() || p.name.size() > static_cast<std::size_t>(DrawingSession::kMaxNameLength)) p.name = "?";
  p.visible = field(j, "visible", true, kRecord);
  p.opacity = std::clamp(field(j, "opacity", 1.0f, kRecord), 0.0f, 1.0f);
  // An unknown blend name falls to Normal instead of failing the layer.
  p.blend = blendModeFromName(field<std::string>(j, "blend", "normal", kRecord)).value_or(BlendMode::Normal);
  p.alphaLocked = field(j, "alphaLocked", false, kRecord);
  p.locked = field(j, "locked", false, kRecord);
  p.clipping = field(j, "clipping", false, kRecord);
  p.sketch = field(j, "sketch", false, kRecord);
  p.lines = field(j, "lines", false, kRecord);
  p.lineColour = field<std::uint32_t>(j, "lineColour", 0xFF000000u, kRecord);
  const float lw = field(j, "lineWidth", 6.0f, kRecord);
  // Zero and negative widths become the default 6, wide ones stop at 1000: -2 gives 6, 5000 gives
  // 1000.
  p.lineWidth = lw > 0.0f ? std::min(lw, 1000.0f) : 6.0f;
  p.lineCount = field<std::uint32_t>(j, "lineCount", 0, kRecord);
  p.group = field<std::uint32_t>(j, "group", 0, kRecord);
  p.maskShown = field(j, "maskShown", true, kRecord);
  if (masked) *masked = field(j, "mask", false, kRecord);
  return p;
}

std::string notesText(const NotesBoard& board) {
  Json notes = Json::array();
  for (const auto& n : board.notes)
    notes.push_back({{"id", n.id},
                     {"uid", n.uid},
                     {"text", n.text},
                     {"colour", n.colour},
                     {"x", n.x},
                     {"y", n.y},
                     {"created", n.created},
                     {"modified", n.modified}});
  return Json{{"nextId", board.nextId}, {"notes", std::move(notes)}}.dump();
}

NotesBoard notesFromText(const std::string& text, std::size_t maxNotes) {
  constexpr const char* kRecord = "notes";
  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) damagedProject(kRecord);
  const auto list = j.find("notes");
  if (list == j.end() || !list->is_array() || list->size() > maxNotes) damagedProject(kRecord);
  NotesBoard board;
  board.nextId = field<std::uint64_t>(j, "nextId", 1, kRecord);
  std::set<std::uint64_t> ids;
  for (const Json& nj : *list) {
    if (!nj.is_object()) damagedProject(kRecord);
    SheetNote n;
    n.id = field<std::uint64_t>(nj, "id", 0, kRecord);
    // A missing id falls back to 0 and so is damage, like a stored 0 or a repeated id: an id has
    // no usable default.
    if (n.id == 0 || !ids.insert(n.id).second) damagedProject(kRecord);
    n.uid = field<std::string>(nj, "uid", "", kRecord);
    n.text = field<std::string>(nj, "text", "", kRecord);
    n.colour = field<std::uint32_t>(nj, "colour", 0, kRecord);
    // Positions are held to 0 to 1, so 1.4 becomes 1.
    n.x = std::clamp(field(nj, "x", 0.0f, kRecord), 0.0f, 1.0f);
    n.y = std::clamp(field(nj, "y", 0.0f, kRecord), 0.0f, 1.0f);
    n.created = field<std::uint64_t>(nj, "created", 0, kRecord);
    n.modified = field<std::uint64_t>(nj, "modified", 0, kRecord);
    // Lifts a missing or too low next id past this note's: notes 3 and 7 with a stored 5 give 8.
    board.nextId = std::max(board.nextId, n.id + 1);
    board.notes.push_back(std::move(n));
  }
  return board;
}

std::string stylesText(const KeptStyles& kept) {
  Json styles = Json::array();
  for (const auto& st : kept.styles)
    styles.push_back({{"id", st.id},
                      {"key", st.text2},
                      {"name", st.name},
                      {"font", st.font},
                      {"size", st.size},
                      {"bold", st.bold},
                      {"italic", st.italic},
                      {"colour", st.colour},
                      {"align", st.align},
                      {"measure10", st.measure10},
                      {"measure11", st.measure11},
                      {"uppercase", st.uppercase}});
  return Json{{"nextId", kept.nextId}, {"styles", std::move(styles)}}.dump();
}

// Follows notesFromText: the list and the ids are held to strict rules, the other fields take
// defaults. An empty font or align and a size of 0 are therefore possible results.
KeptStyles stylesFromText(const std::string& text, std::size_t maxStyles) {
  constexpr const char* kRecord = "styles";
  const Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) damagedProject(kRecord);
  const auto list = j.find("styles");
  if (list == j.end() || !list->is_array() || list->size() > maxStyles) damagedProject(kRecord);
  KeptStyles kept;
  kept.nextId = field<std::uint64_t>(j, "nextId", 1, kRecord);
  std::set<std::uint64_t> ids;
  for (const Json& sj : *list) {
    if (!sj.is_object()) damagedProject(kRecord);
    TextStyleEntry st;
    st.id = field<std::uint64_t>(sj, "id", 0, kRecord);
    if (st.id == 0 || !ids.insert(st.id).second) damagedProject(kRecord);
    st.text2 = field<std::string>(sj, "key", "", kRecord);
    st.name = field<std::string>(sj, "name", "", kRecord);
    st.font = field<std::string>(sj, "font", "", kRecord);
    st.size = field(sj, "size", 0.0f, kRecord);
    st.bold = field(sj, "bold", false, kRecord);
    st.italic = field(sj, "italic", false, kRecord);
    st.colour = field<std::uint32_t>(sj, "colour", 0xFF000000u, kRecord);
    st.align = field<std::string>(sj, "align", "", kRecord);
    st.measure10 = field(sj, "measure10", 0.0f, kRecord);
    st.measure11 = field(sj, "measure11", 0.0f, kRecord);
    st.uppercase = field(sj, "uppercase", false, kRecord);
    kept.nextId = std::max(kept.nextId, st.id + 1);
    kept.styles.push_back(std::move(st));
  }
  return kept;
}

// The groups are a bare array with no next id beside them, so the reader expects an array at the
// top, not an object.
std::string layerGroupsText(const std::vector<LayerGroup>& groups) {
  Json out = Json::array();
  for (const auto& g : groups)
    out.push_back({{"id", g.id}, {"name", g.name}, {"visible", g.visible}, {"open", g.open}});
  return out.dump();
}

std::vector<LayerGroup> layerGroupsFromText(const std::string& text) {
  const Json gs = Json::parse(text, nullptr, false);
  if (!gs.is_array() || gs.size() > static_cast<std::size_t>(DrawingSession::kMaxLayers))
    damagedProject("layer groups");
  std::vector<LayerGroup> groups;
  for (const Json& g : gs) {
    if (!g.is_object()) damagedProject("layer groups");
    constexpr const char* kRecord = "layer groups";
    LayerGroup group{field<std::uint32_t>(g, "id", 0, kRecord), field<std::string>(g, "name", "?", kRecord),
                     field(g, "visible", true, kRecord), field(g, "open", true, kRecord)};
    // 0 is the group a layer gets when its record names none, so a group may not carry it.
    if (group.id == 0) damagedProject("layer groups");
    if (group.name.empty() || group.name.size() > static_cast<std::size_t>(DrawingSession::kMaxNameLength))
      group.name = "?";
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace quvrel::engine
