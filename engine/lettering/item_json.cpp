/*
 * Converts lettering items to JSON text and back, in two documents: a copy of one item, and the
 * list of a sheet's items. One field list, visitFields, drives both the writer and the reader, so
 * the two cannot disagree on names. A copy is accepted only when every field reads well, while a
 * sheet's list fills gaps from defaults and drops items without an id. Both readers call sanitise
 * before they fit the spans, because the spans must match the text as it finally stands.
 */
#include "lettering/item_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "core/engine_errors.h"
#include "lettering/item_defaults.h"
#include "lettering/text/text_spans.h"

namespace quvrel::engine {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr const char* kPayloadFormat = "quvrel.bubble";
constexpr int kPayloadVersion = 1;
constexpr int kStoreVersion = 1;
// A payload or a sheet's items beyond this is not ours.
constexpr std::size_t kMaxPayloadBytes = 1 << 20;

// Every field of the record, in its order, under the name the interface gives it.
template <typename Item, typename F>
void visitFields(Item& i, F&& f) {
  // Item is deduced as const when writing and as mutable when reading. A record field without a
  // line here is neither saved nor restored, and each string is the stored key: renaming one makes
  // existing copies unreadable and turns that field to its default in stored sheets.
  f("id", i.id);
  f("kind", i.kind);
  f("shape", i.shape);
  f("centreX", i.centreX);
  f("centreY", i.centreY);
  f("width", i.width);
  f("height", i.height);
  f("rotation", i.rotation);
  f("tail", i.tail);
  f("linked", i.linked);
  f("outline", i.outline);
  f("lineColour", i.lineColour);
  f("border", i.border);
  f("wobble", i.wobble);
  f("fillColour", i.fillColour);
  f("text", i.text);
  f("font", i.font);
  f("fontSize", i.fontSize);
  f("bold", i.bold);
  f("italic", i.italic);
  f("textColour", i.textColour);
  f("align", i.align);
  f("measure23", i.measure23);
  f("measure24", i.measure24);
  f("uppercase", i.uppercase);
  f("hyphenate", i.hyphenate);
  f("textOutline", i.textOutline);
  f("textOutlineColour", i.textOutlineColour);
  f("effect", i.effect);
  f("effectColour", i.effectColour);
  f("seed", i.seed);
  f("gradientColour", i.gradientColour);
  f("vertical", i.vertical);
  f("curve", i.curve);
  f("value35", i.value35);
  f("stretch", i.stretch);
  f("value37", i.value37);
  f("fitText", i.fitText);
  f("text39", i.text39);
  f("styleKey", i.styleKey);
  f("textFits", i.textFits);
  f("unit", i.unit);
}

OrderedJson itemJson(const LetteringItem& item) {
  OrderedJson o = OrderedJson::object();
  visitFields(item, [&](const char* key, const auto& v) {
    using T = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<T, std::vector<TailPoint>>) {
      OrderedJson tails = OrderedJson::array();
      // Four bare numbers without names; readItem relies on this same order and count.
      for (const TailPoint& t : v) tails.push_back({t.tipX, t.tipY, t.rootWidth, t.bend});
      o[key] = std::move(tails);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      // The cast keeps opaque colours from being written as negatives: -1 goes out as 4294967295.
      o[key] = static_cast<std::uint32_t>(v);  // colours, as ARGB
    } else {
      o[key] = v;
    }
  });
  return o;
}

// Leaves `out` alone on failure. The range is tested before narrowing, since a double such as 1e39
// has no float to become.
bool readFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
  out = float(d);
  return true;
}

// Reads every field into `item`; answers whether each was there and of its kind.
bool readItem(const Json& o, LetteringItem& item) {
  if (!o.is_object()) return false;
  bool whole = true;
  // A bad field does not end the walk. It keeps the value `item` already had and only turns the
  // answer false, which lets itemsFromText preset defaults and ignore the answer.
  visitFields(item, [&](const char* key, auto& v) {
    using T = std::decay_t<decltype(v)>;
    const auto it = o.find(key);
    bool ok = it != o.end();
    if (ok) {
      const Json& j = *it;
      if constexpr (std::is_same_v<T, std::vector<TailPoint>>) {
        ok = j.is_array();
        // Gathered aside, so that one bad tail leaves the item's earlier list whole instead of
        // half replaced.
        std::vector<TailPoint> tails;
        for (std::size_t k = 0; ok && k < j.size(); ++k) {
          const Json& t = j[k];
          TailPoint p;
          ok = t.is_array() && t.size() == 4 && readFloat(t[0], p.tipX) && readFloat(t[1], p.tipY) &&
               readFloat(t[2], p.rootWidth) && readFloat(t[3], p.bend);
          tails.push_back(p);
        }
        if (ok) v = std::move(tails);
      } else if constexpr (std::is_same_v<T, std::string>) {
        ok = j.is_string();
        if (ok) v = j.get<std::string>();
      } else if constexpr (std::is_same_v<T, bool>) {
        ok = j.is_boolean();
        if (ok) v = j.get<bool>();
      } else if constexpr (std::is_same_v<T, float>) {
        ok = readFloat(j, v);
      } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        // The parser marks integers without a minus sign as unsigned, so -1 and 1.0 are both
        // refused here.
        ok = j.is_number_unsigned();
        if (ok) v = j.get<std::uint64_t>();
      } else if constexpr (std::is_same_v<T, std::int32_t>) {
        // Takes a colour in unsigned or signed form: 4278190080 and -16777216 both end as the bits
        // 0xFF000000.
        ok = (j.is_number_unsigned() && j.get<std::uint64_t>() <= 0xFFFFFFFFull) ||
             (j.is_number_integer() && j.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
              j.get<std::int64_t>() <= 0xFFFFFFFFll);
        if (ok) v = static_cast<std::int32_t>(static_cast<std::uint32_t>(j.get<std::int64_t>()));
      }
    }
    whole = whole && ok;
  });
  return whole;
}

// The styled ranges of an item's text: each with its offsets and only the properties it sets.
OrderedJson spansJson(const TextSpans& spans) {
  OrderedJson list = OrderedJson::array();
  for (const TextSpan& s : spans) {
    OrderedJson o = OrderedJson::object();
    o["start"] = s.start;
    o["end"] = s.end;
    // An unset property gets no key, so a bold of false stays distinct from no bold at all after a
    // round trip.
    if (s.font) o["font"] = *s.font;
    if (s.size) o["size"] = *s.size;
    if (s.bold) o["bold"] = *s.bold;
    if (s.italic) o["italic"] = *s.italic;
    if (s.colour) o["colour"] = *s.colour;
    list.push_back(std::move(o));
  }
  return list;
}

// What cannot be read of a span is left out; the spans are made sound against the text later.
TextSpans readSpans(const Json& j) {
  TextSpans out;
  if (!j.is_array()) return out;
  for (const Json& o : j) {
    // Bounds the number of spans kept by the longest text in bytes; further entries are passed
    // over.
    if (out.size() >= kMaxItemText || !o.is_object()) continue;
    TextSpan s;
    const auto start = o.find("start"), end = o.find("end");
    // Without both offsets a span has no place, so it is dropped whole; a bad property further
    // down costs only that property.
    if (start == o.end() || end == o.end() || !start->is_number_integer() || !end->is_number_integer()) continue;
    // Clamped while still 64 bits wide: 5000000000 becomes 20000 instead of wrapping in the cast
    // to int.
    s.start = int(std::clamp<std::int64_t>(start->get<std::int64_t>(), 0, std::int64_t(kMaxItemText)));
    s.end = int(std::clamp<std::int64_t>(end->get<std::int64_t>(), 0, std::int64_t(kMaxItemText)));
    if (auto f = o.find("font"); f != o.end() && f->is_string()) {
      s.font = f->get<std::string>();
      capUtf8(*s.font, kMaxItemName);
    }
    if (auto f = o.find("size"); f != o.end()) {
      float v = 0;
      if (readFloat(*f, v)) s.size = v;
    }
    if (auto f = o.find("bold"); f != o.end() && f->is_boolean()) s.bold = f->get<bool>();
    if (auto f = o.find("italic"); f != o.end() && f->is_boolean()) s.italic = f->get<bool>();
    if (auto f = o.find("colour"); f != o.end() && f->is_number_unsigned() && f->get<std::uint64_t>() <= 0xFFFFFFFFull)
      s.colour = static_cast<std::uint32_t>(f->get<std::uint64_t>());
    out.push_back(std::move(s));
  }
  return out;
}

Json parsedOrNull(const std::string& text) {
  // 64 times the payload limit, that is 64 MiB. Too long a text gives null and a malformed one
  // gives a discarded value, as exceptions are off; neither is an object, so the caller's one
  // is_object test catches both.
  if (text.size() > kMaxPayloadBytes * 64) return nullptr;
  return Json::parse(text, nullptr, false);
}

}  // namespace

std::string copyPayload(const ItemState& state) {
  OrderedJson o = OrderedJson::object();
  o["format"] = kPayloadFormat;
  o["version"] = kPayloadVersion;
  o["item"] = itemJson(state.item);
  if (!state.spans.empty()) o["spans"] = spansJson(state.spans);
  return o.dump();
}

std::optional<ItemState> itemFromPayload(const std::string& text) {
  // Tested before parsing, so a huge clipboard text costs no parse.
  if (text.size() > kMaxPayloadBytes) return std::nullopt;
  const Json o = Json::parse(text, nullptr, false);
  if (!o.is_object()) return std::nullopt;
  const auto format = o.find("format");
  const auto version = o.find("version");
  if (format == o.end() || !format->is_string() || format->get<std::string>() != kPayloadFormat) return std::nullopt;
  if (version == o.end() || !version->is_number_unsigned() || version->get<std::uint64_t>() != kPayloadVersion)
    return std::nullopt;
  ItemState state;
  const auto body = o.find("item");
  // A single missing or mistyped field refuses the whole copy, unlike itemsFromText.
  if (body == o.end() || !readItem(*body, state.item)) return std::nullopt;
  sanitise(state.item);
  if (const auto spans = o.find("spans"); spans != o.end())
    state.spans = normalised(readSpans(*spans), QString::fromStdString(state.item.text));
  return state;
}

std::string itemsText(const std::vector<ItemState>& items) {
  OrderedJson o = OrderedJson::object();
  o["version"] = kStoreVersion;
  OrderedJson list = OrderedJson::array();
  for (const ItemState& s : items) {
    // This inner `o` is one item and hides the document of the same name, which gets its list only
    // after the loop.
    OrderedJson o = itemJson(s.item);
    if (!s.spans.empty()) o["spans"] = spansJson(s.spans);
    list.push_back(std::move(o));
  }
  o["items"] = std::move(list);
  return o.dump();
}

std::vector<ItemState> itemsFromText(const std::string& text) {
  const Json o = parsedOrNull(text);
  if (!o.is_object()) damagedProject("lettering");
  const auto version = o.find("version");
  // The iterator is used again below, so damagedProject must not return. Version 0 counts as
  // damage, while 2 is reported as a newer project.
  if (version == o.end() || !version->is_number_unsigned() || version->get<std::uint64_t>() < 1)
    damagedProject("lettering version");
  if (version->get<std::uint64_t>() > std::uint64_t(kStoreVersion)) throw EngineError(errors::kNewerProject);
  const auto list = o.find("items");
  if (list == o.end() || !list->is_array()) damagedProject("lettering");
  std::vector<ItemState> items;
  for (const Json& j : *list) {
    // Items beyond the limit are dropped without an error; the first ones in the list are kept.
    if (items.size() >= LetteringItems::kMaxItems) break;
    // What the file leaves out is what a new item has.
    ItemState s;
    // Created with id 0, so an entry whose id cannot be read, or that is no object at all, still
    // has 0 after readItem and is skipped.
    s.item = newLetteringItem("speech", {0, 0}, std::nullopt, 2480, 0);
    // Otherwise an entry without a readable tail list would gain the tail of a new speech balloon.
    s.item.tail.clear();
    readItem(j, s.item);
    if (s.item.id == 0) continue;
    sanitise(s.item);
    if (j.is_object())
      if (auto spans = j.find("spans"); spans != j.end())
        s.spans = normalised(readSpans(*spans), QString::fromStdString(s.item.text));
    items.push_back(std::move(s));
  }
  return items;
}

}  // namespace quvrel::engine
