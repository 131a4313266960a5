/*
 * Writes a layered PSD into a TempFile: header, resolution, a record for each layer, the layers'
 * channel data, then the merged picture. Lengths that are not yet known go out as zeros and are
 * patched once the bytes they count are written, so the output must allow rewriting. The list of
 * entries links the two layer passes: the first notes where each channel's length field lies, the
 * second writes the pixels and fills it in. The file is neither flushed nor committed here.
 */
#include "export/psd_writer.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/compositor.h"
#include "core/engine_errors.h"
#include "export/band_renderer.h"
#include "export/pixel_layout.h"

namespace quvrel::engine {

namespace {

// The format's limit for either side. It also keeps packed row lengths within their 16 bits: 30000
// bytes without repeats pack to 30235.
constexpr int kMaxPsdSide = 30000;

// Writes numbers high byte first, whatever the machine's own order. Only the low bits are kept, so
// a channel id of -1, cast by the caller, comes out as FFFF.
class Out {
 public:
  explicit Out(TempFile& file) : file_(file) {}
  void bytes(const void* p, std::size_t n) { file_.write(p, n); }
  void u8(unsigned v) {
    const auto b = static_cast<std::uint8_t>(v);
    bytes(&b, 1);
  }
  void u16(unsigned v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    bytes(b, 2);
  }
  void u32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    bytes(b, 4);
  }
  void text(const char* s) { bytes(s, std::strlen(s)); }
  std::uint64_t at() const { return file_.position(); }
  void patch32(std::uint64_t offset, std::uint32_t v) { file_.patchUint32BE(offset, v); }
  void patch(std::uint64_t offset, const std::vector<std::uint8_t>& data) { file_.patch(offset, data.data(), data.size()); }

 private:
  TempFile& file_;
};

// PackBits, as PSD rows are compressed: runs of 2 to 128 equal bytes, literals of up to 128.
void packBits(const std::uint8_t* row, int n, std::vector<std::uint8_t>& out) {
  out.clear();
  int i = 0;
  while (i < n) {
    int run = 1;
    while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      // The header is 1 - run as a signed byte: a run of 3 gives 254, which is -2. Runs of 2 to
      // 128 give 255 down to 129, so 128, which has no meaning in PackBits, does not occur.
      out.push_back(static_cast<std::uint8_t>(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    const int start = i;
    while (i < n && i - start < 128) {
      // Only three equal bytes end a literal, since splitting at a pair saves nothing: 1 2 2 3
      // becomes the header 3 and the four bytes. The first byte cannot stop here, because its run
      // was 1, so each turn moves forward.
      if (i + 2 < n && row[i] == row[i + 1] && row[i] == row[i + 2]) break;
      ++i;
    }
    out.push_back(static_cast<std::uint8_t>(i - start - 1));
    out.insert(out.end(), row + start, row + i);
  }
}

// Keys are exactly four characters, and the trailing spaces count: text() writes as many bytes as
// the string has.
const char* blendKey(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return "norm";
    case BlendMode::Multiply: return "mul ";
    case BlendMode::Screen: return "scrn";
    case BlendMode::Overlay: return "over";
    case BlendMode::Darken: return "dark";
    case BlendMode::Lighten: return "lite";
    case BlendMode::ColorDodge: return "div ";
    case BlendMode::ColorBurn: return "idiv";
    case BlendMode::HardLight: return "hLit";
    case BlendMode::SoftLight: return "sLit";
    case BlendMode::Difference: return "diff";
    case BlendMode::Exclusion: return "smud";
    case BlendMode::Add: return "lddg";
    case BlendMode::Hue: return "hue ";
    case BlendMode::Saturation: return "sat ";
    case BlendMode::Color: return "colr";
    case BlendMode::Luminosity: return "lum ";
  }
  return "norm";
}

struct LayerBounds {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// The box around the tiles that exist, not around the visible pixels. It starts inside out so that
// the first tile sets all four sides, and tiles that reach past the layer are cut at its edge. A
// layer without tiles gives all zeros.
LayerBounds boundsOf(const Layer& layer) {
  LayerBounds b{layer.width(), layer.height(), 0, 0};
  for (int ty = 0; ty < layer.rows(); ++ty)
    for (int tx = 0; tx < layer.columns(); ++tx) {
      if (!layer.tile(ty * layer.columns() + tx)) continue;
      b.left = std::min(b.left, tx * kTileSize);
      b.top = std::min(b.top, ty * kTileSize);
      b.right = std::max(b.right, std::min(layer.width(), (tx + 1) * kTileSize));
      b.bottom = std::max(b.bottom, std::min(layer.height(), (ty + 1) * kTileSize));
    }
  return b.empty() ? LayerBounds{} : b;
}

// One channel of a layer's row: -1 alpha, then red, green, blue (or gray), unpremultiplied.
void layerChannelRow(const Layer& layer, const LayerBounds& b, int y, int channel, ColourMode colour,
                     std::uint8_t* out) {
  // `y` counts from the top of the layer, not of the box, while `out` starts at the box's left
  // side and needs room for its width.
  const int ty = y / kTileSize;
  const int ry = y % kTileSize;
  for (int x = b.left; x < b.right;) {
    const int tx = x / kTileSize;
    // The stretch up to the end of this tile or of the box, whichever comes first.
    const int n = std::min((tx + 1) * kTileSize, b.right) - x;
    const TilePtr& tile = layer.tile(ty * layer.columns() + tx);
    std::uint8_t* dst = out + (x - b.left);
    if (!tile) {
      // A missing tile is fully transparent, with white as its colour.
      std::memset(dst, channel < 0 ? 0 : 255, static_cast<std::size_t>(n));
    } else {
      // A copy, because unpremultiply() changes its input and the layer must stay as it is.
      std::uint8_t px[kTileSize * 4];
      std::memcpy(px, tile->px + (static_cast<std::size_t>(ry) * kTileSize + (x - tx * kTileSize)) * 4,
                  static_cast<std::size_t>(n) * 4);
      unpremultiply(px, static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        const std::uint8_t* p = px + i * 4;
        std::uint8_t v;
        if (channel < 0)
          v = p[3];
        else if (colour == ColourMode::color)
          v = p[channel];
        else
          v = grayOf(p[0], p[1], p[2]);
        // Applies to alpha as well, so line art has no soft edges: 127 becomes 0 and 128 becomes
        // 255.
        if (colour == ColourMode::lineart) v = v < 128 ? 0 : 255;
        dst[i] = v;
      }
    }
    x += n;
  }
}

// The layer's name as a Pascal string (Latin-1 where it can be, "?" elsewhere) padded to four.
void pascalName(Out& out, const std::string& name) {
  // The length has a single byte, hence the cut at 255.
  const QByteArray latin = QString::fromStdString(name).toLatin1().left(255);
  out.u8(static_cast<unsigned>(latin.size()));
  out.bytes(latin.constData(), static_cast<std::size_t>(latin.size()));
  // The length byte counts towards the padding: a name of 4 letters takes 5 bytes and gets 3
  // zeros.
  for (std::size_t n = 1 + static_cast<std::size_t>(latin.size()); n % 4 != 0; ++n) out.u8(0);
}

// The full name, in UTF-16, as the 'luni' block that readers prefer to the Pascal one.
void unicodeName(Out& out, const std::string& name) {
  const QString text = QString::fromStdString(name);
  // Four bytes for the count and two for each UTF-16 unit: 3 units make 10, padded to 12. The
  // count written below is in units, not bytes.
  std::uint32_t length = 4 + 2 * static_cast<std::uint32_t>(text.size());
  const std::uint32_t padded = (length + 3) / 4 * 4;
  out.text("8BIM");
  out.text("luni");
  out.u32(padded);
  out.u32(static_cast<std::uint32_t>(text.size()));
  for (const QChar c : text) out.u16(c.unicode());
  for (; length < padded; ++length) out.u8(0);
}

}  // namespace

// `merged` sets the size and resolution and supplies the flattened picture. `sheet.layers` may be
// null, which leaves a layer section with no layers. `transparent` adds an alpha channel after the
// merged colours.
void writePsd(const ExportSheet& sheet, const ExportPicture& merged, ColourMode colour, bool transparent,
              TempFile& file) {
  // Checked before the first byte is written.
  if (merged.width > kMaxPsdSide || merged.height > kMaxPsdSide) throw EngineError(errors::kExportTooLarge);
  const bool color = colour == ColourMode::color;
  const int colourChannels = color ? 3 : 1;
  const int mergedChannels = colourChannels + (transparent ? 1 : 0);
  Out out(file);

  out.text("8BPS");
  out.u16(1);
  for (int i = 0; i < 6; ++i) out.u8(0);
  out.u16(static_cast<unsigned>(mergedChannels));
  out.u32(static_cast<std::uint32_t>(merged.height));
  out.u32(static_cast<std::uint32_t>(merged.width));
  // Eight bits a channel in each mode; line art is stored as gray that is only 0 or 255.
  out.u16(8);
  out.u16(color ? 3 : 1);  // RGB or grayscale
  out.u32(0);              // no colour mode data

  // Image resources: the resolution, in pixels per inch as 16.16 fixed point.
  const auto fixedDpi = static_cast<std::uint32_t>(std::lround(merged.dpi * 65536.0));
  // Twelve bytes of block header (signature, id, empty name, size) and 16 of data, which hold the
  // resolution once across and once down. 300 dpi is stored as 19660800.
  out.u32(12 + 16);
  out.text("8BIM");
  out.u16(0x03ED);
  out.u16(0);  // empty name, padded
  out.u32(16);
  out.u32(fixedDpi);
  out.u16(1);
  out.u16(1);
  out.u32(fixedDpi);
  out.u16(1);
  out.u16(1);

  // Layers, bottom to top; sketches are not part of an exported picture.
  struct Entry {
    const Layer* layer;
    CompositeLayer composite;
    LayerBounds bounds;
    // Where this layer's channel length fields lie in the file, in the order of channelIds.
    std::vector<std::uint64_t> lengthAt;
  };
  std::vector<Entry> entries;
  if (sheet.layers) {
    // Matched with layers() by index, so both lists must have the same order and no layer may be
    // dropped before the pairing.
    const auto composite = sheet.layers->compositeLayers(true);
    const auto& layers = sheet.layers->layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
      if (!layers[i]->props().sketch) entries.push_back({layers[i].get(), composite[i], boundsOf(*layers[i]), {}});
  }
  const std::uint64_t sectionAt = out.at();
  out.u32(0);  // layer and mask section length
  const std::uint64_t infoAt = out.at();
  out.u32(0);  // layer info length
  const int count = static_cast<int>(entries.size());
  // A negative count says that the first extra channel of the merged picture is its transparency:
  // three layers give -3.
  out.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(transparent ? -count : count)));
  // -1 is the layer's transparency, which is written even when the merged picture has none.
  std::vector<int> channelIds = {-1, 0};
  if (color) channelIds = {-1, 0, 1, 2};
  for (Entry& e : entries) {
    const LayerProps& p = e.layer->props();
    out.u32(static_cast<std::uint32_t>(e.bounds.top));
    out.u32(static_cast<std::uint32_t>(e.bounds.left));
    out.u32(static_cast<std::uint32_t>(e.bounds.bottom));
    out.u32(static_cast<std::uint32_t>(e.bounds.right));
    out.u16(static_cast<unsigned>(channelIds.size()));
    for (int id : channelIds) {
      out.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(id)));
      e.lengthAt.push_back(out.at());
      out.u32(0);
    }
    out.text("8BIM");
    out.text(blendKey(p.blend));
    // Opacity 0.5 gives 127.5, rounded to 128.
    out.u8(static_cast<unsigned>(std::lround(std::clamp(p.opacity, 0.0f, 1.0f) * 255)));
    out.u8(e.composite.clipping ? 1 : 0);
    // The flag means hidden, so a shown layer has it clear.
    out.u8(e.composite.shown ? 0 : 0x02);
    out.u8(0);
    const std::uint64_t extraAt = out.at();
    out.u32(0);
    out.u32(0);  // no layer mask
    out.u32(0);  // no blending ranges
    pascalName(out, p.name);
    unicodeName(out, p.name);
    // The length does not count its own four bytes; the two section lengths below follow the same
    // rule.
    out.patch32(extraAt, static_cast<std::uint32_t>(out.at() - extraAt - 4));
  }

  std::vector<std::uint8_t> row, packed, counts;
  // Layers and channels must come in the order of their records, as readers find the data only by
  // adding up the lengths.
  for (Entry& e : entries) {
    const int w = e.bounds.right - e.bounds.left;
    const int h = e.bounds.bottom - e.bounds.top;
    row.resize(static_cast<std::size_t>(std::max(w, 1)));
    for (std::size_t c = 0; c < channelIds.size(); ++c) {
      const std::uint64_t start = out.at();
      if (e.bounds.empty()) {
        // Compression code 0 and no rows, so the channel's length is 2.
        out.u16(0);
      } else {
        out.u16(1);
        const std::uint64_t countsAt = out.at();
        // The row lengths stand before the rows, so zeros hold their place until the rows are
        // packed.
        counts.assign(static_cast<std::size_t>(h) * 2, 0);
        out.bytes(counts.data(), counts.size());
        for (int y = 0; y < h; ++y) {
          layerChannelRow(*e.layer, e.bounds, e.bounds.top + y, channelIds[c], colour, row.data());
          packBits(row.data(), w, packed);
          // High byte first: a packed row of 300 bytes is stored as 1, 44.
          counts[static_cast<std::size_t>(y) * 2] = static_cast<std::uint8_t>(packed.size() >> 8);
          counts[static_cast<std::size_t>(y) * 2 + 1] = static_cast<std::uint8_t>(packed.size());
          out.bytes(packed.data(), packed.size());
        }
        out.patch(countsAt, counts);
      }
      // Counted from `start`, so the compression code is included.
      out.patch32(e.lengthAt[c], static_cast<std::uint32_t>(out.at() - start));
    }
  }
  // The layer info has to be of even length. The filler goes in before the length is patched, so
  // it is counted.
  if ((out.at() - infoAt) % 2 != 0) out.u8(0);
  out.patch32(infoAt, static_cast<std::uint32_t>(out.at() - infoAt - 4));
  out.u32(0);  // no global layer mask
  // Patched last, as the section also includes the four bytes of the global mask length.
  out.patch32(sectionAt, static_cast<std::uint32_t>(out.at() - sectionAt - 4));

  // The merged picture, one plane after the other: every row's length first, then the rows.
  out.u16(1);
  const std::uint64_t countsAt = out.at();
  // One table serves all the channels, two bytes a row.
  counts.assign(static_cast<std::size_t>(merged.height) * static_cast<std::size_t>(mergedChannels) * 2, 0);
  out.bytes(counts.data(), counts.size());
  // Line art is rendered as 8-bit gray rather than mono, because the file stores whole bytes; the
  // threshold is applied below.
  const PixelLayout layout = layoutFor(color ? ColourMode::color : ColourMode::gray, transparent);
  const int stride = channelsOf(layout);
  const QRect area(0, 0, merged.width, merged.height);
  row.resize(static_cast<std::size_t>(merged.width));
  // The file wants whole planes one after another, while the bands have their channels
  // interleaved, so the picture is gone through once for each channel. That costs time but avoids
  // holding the planes in memory.
  for (int c = 0; c < mergedChannels; ++c) {
    forEachBand(merged, area, RenderScope{}, layout, 0,
                [&](const std::uint8_t* rows, int y, int count, std::size_t rowBytes) {
      for (int r = 0; r < count; ++r) {
        const std::uint8_t* converted = rows + static_cast<std::size_t>(r) * rowBytes;
        for (int x = 0; x < merged.width; ++x) {
          std::uint8_t v = converted[static_cast<std::size_t>(x * stride + c)];
          // Only colour is cut to black and white here; the merged alpha keeps its steps.
          if (colour == ColourMode::lineart && c < colourChannels) v = v < 128 ? 0 : 255;
          row[static_cast<std::size_t>(x)] = v;
        }
        packBits(row.data(), merged.width, packed);
        // With a height of 100, row 5 of channel 1 is entry 105, at byte 210.
        const std::size_t at = (static_cast<std::size_t>(c) * merged.height + static_cast<std::size_t>(y + r)) * 2;
        counts[at] = static_cast<std::uint8_t>(packed.size() >> 8);
        counts[at + 1] = static_cast<std::uint8_t>(packed.size());
        out.bytes(packed.data(), packed.size());
      }
    });
  }
  out.patch(countsAt, counts);
}

}  // namespace quvrel::engine
