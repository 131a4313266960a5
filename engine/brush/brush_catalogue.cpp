/*
 * Builds the table of brush presets and answers lookups by id. makeCatalogue() runs once, on the
 * first call of brushCatalogue(), and the searches, the id list and the defaults all read that one
 * vector. It is const from then on, so pointers to its entries stay valid. The order in which
 * entries are pushed is the order in which brushIds() reports them.
 */
#include "brush/brush_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace quvrel::engine {
namespace {

using B = BrushStyle;
using enum DabBlend;

// The graded pencils run from 4H to 9B: each step down the scale lays more graphite (darker),
// with a softer, broader point that fills more of the paper's tooth.
void addGradedPencils(std::vector<BrushStyle>& out) {
  // The order is the scale itself: an entry's index alone decides its values, so an id put in the
  // wrong place gets the wrong grade, and adding one shifts the values of those between the ends.
  static constexpr std::array<const char*, 15> ids = {"mine4H", "mine3H", "mine2H", "mineH",  "mineF",
                                                      "mineHB", "mineB",  "mine2B", "mine3B", "mine4B",
                                                      "mine5B", "mine6B", "mine7B", "mine8B", "mine9B"};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Runs from 0 for the first id to 1 for the last. mineHB, at index 5 of 0 to 14, gets 5 / 14,
    // about 0.36.
    const float t = static_cast<float>(i) / static_cast<float>(ids.size() - 1);
    B b;
    b.id = ids[i];
    // From 2.5 to 7; mineHB comes to about 4.1.
    b.size = 2.5f + 4.5f * t;
    // From 0.30 to 0.98; mineHB comes to about 0.54.
    b.opacity = 0.30f + 0.68f * t;
    b.hardness = 0.80f - 0.40f * t;
    b.spacing = 0.08f;
    // The floors for size and opacity sink along the scale, from 0.85 to 0.60 and from 0.35 to
    // 0.15, which leaves the soft grades a wider range between their lightest and fullest marks.
    b.minSize = 0.85f - 0.25f * t;
    b.minOpacity = 0.35f - 0.20f * t;
    // Grain falls from 0.85 to 0.60 while grainFill rises from 0.40 to 0.90; the two work together
    // to let softer grades cover more of the paper.
    b.grain = 0.85f - 0.25f * t;
    b.grainScale = 1.0f;
    b.grainFill = 0.40f + 0.50f * t;
    b.tilt = 0.6f + 0.4f * t;
    b.wash = true;
    out.push_back(b);
  }
}

std::vector<BrushStyle> makeCatalogue() {
  // Fields that an entry does not name keep the defaults of BrushStyle, so changing a default
  // there changes the entries that leave it out. Designated initializers must follow the order in
  // which the fields are declared.
  std::vector<BrushStyle> c;
  // Inks: crisp edges; the technical pen keeps its width whatever the pressure.
  c.push_back({.id = "stylo", .size = 4, .stabilizer = 20, .hardness = 0.98f, .spacing = 0.08f});
  c.push_back({.id = "lettrage", .size = 5, .stabilizer = 35, .hardness = 0.98f, .spacing = 0.08f, .minSize = 0.75f});
  // This entry and the next have far lower size floors than the one before, 0.12 and 0.06 against
  // 0.75, and add a taper, so their lines swell and thin much more.
  c.push_back({.id = "plume", .size = 8, .stabilizer = 15, .hardness = 0.97f, .spacing = 0.06f, .minSize = 0.12f, .taper = 3});
  c.push_back({.id = "pinceau", .size = 14, .stabilizer = 10, .hardness = 0.85f, .spacing = 0.06f, .minSize = 0.06f,
               .minOpacity = 0.85f, .taper = 4});
  c.push_back({.id = "feutre", .size = 10, .opacity = 0.92f, .hardness = 0.75f, .spacing = 0.08f, .minSize = 0.85f,
               .minOpacity = 0.8f, .wash = true});
  c.push_back({.id = "crayon", .size = 4, .opacity = 0.85f, .hardness = 0.6f, .spacing = 0.08f, .minSize = 0.7f,
               .minOpacity = 0.25f, .grain = 0.7f, .grainFill = 0.65f, .tilt = 0.8f, .wash = true});
  c.push_back({.id = "fusain", .size = 14, .opacity = 0.95f, .hardness = 0.45f, .spacing = 0.08f, .minSize = 0.6f,
               .minOpacity = 0.3f, .grain = 0.9f, .grainScale = 1.6f, .grainFill = 0.6f, .roundness = 0.8f,
               .tilt = 1.0f, .wash = true});
  // The call's place counts: the fifteen pencils land between fusain and the markers in the list
  // of ids.
  addGradedPencils(c);
  // Alcohol markers: translucent, never darker within one stroke, darker where strokes cross.
  c.push_back({.id = "alcoolBiseau", .size = 24, .opacity = 0.75f, .hardness = 0.8f, .minSize = 0.9f,
               .roundness = 0.3f, .angle = 35, .wash = true});
  c.push_back({.id = "alcoolPinceau", .size = 16, .opacity = 0.75f, .hardness = 0.7f, .minSize = 0.3f, .taper = 2,
               .wash = true});
  c.push_back({.id = "alcoolFin", .size = 5, .opacity = 0.78f, .hardness = 0.85f, .minSize = 0.85f, .wash = true});
  // Spatter: droplets thrown around the path.
  c.push_back({.id = "projEclabousse", .size = 40, .hardness = 0.9f, .spacing = 0.5f, .minSize = 0.5f, .scatter = 1.2f,
               .sizeJitter = 0.85f, .spray = 6, .sprayDot = 0.12f, .sprayOnly = true});
  // Fewer and larger droplets than the entry above, 2 of 0.25 against 6 of 0.12, thrown at wider
  // intervals.
  c.push_back({.id = "projGouttes", .size = 30, .hardness = 0.95f, .spacing = 1.2f, .minSize = 0.5f, .scatter = 1.5f,
               .sizeJitter = 0.9f, .spray = 2, .sprayDot = 0.25f, .sprayOnly = true});
  // The other extreme of the group: 14 droplets of only 0.035, closely spaced.
  c.push_back({.id = "projDents", .size = 36, .hardness = 0.9f, .spacing = 0.35f, .minSize = 0.6f, .scatter = 1.0f,
               .sizeJitter = 0.6f, .spray = 14, .sprayDot = 0.035f, .sprayOnly = true});
  // Does not set sprayOnly as the rest of this group does, and adds a single droplet to a tighter
  // scatter.
  c.push_back({.id = "projTache", .size = 10, .hardness = 0.9f, .spacing = 0.1f, .minSize = 0.4f, .scatter = 0.2f,
               .sizeJitter = 0.5f, .spray = 1, .sprayDot = 0.3f});
  // Blending tools move the paint already on the layer.
  c.push_back({.id = "estompeDoigt", .size = 30, .opacity = 0.8f, .hardness = 0.3f, .spacing = 0.1f, .blend = smudge});
  // The one blending tool with grain.
  c.push_back({.id = "estompeTortillon", .size = 12, .opacity = 0.6f, .hardness = 0.5f, .spacing = 0.1f, .grain = 0.4f,
               .blend = smudge});
  c.push_back({.id = "estompeMelange", .size = 40, .opacity = 0.45f, .hardness = 0.2f, .spacing = 0.1f, .blend = smudge});
  // Uses blur where the three entries above use smudge.
  c.push_back({.id = "estompeFlou", .size = 40, .opacity = 0.7f, .hardness = 0.2f, .spacing = 0.15f, .blend = blur});
  // Tone brushes cut the stroke into a screentone.
  for (auto [id, tone] : std::array<std::pair<const char*, const char*>, 10>{{{"trPoints", "points"},
                                                                              {"trDegrade", "points"},
                                                                              {"trHachures", "hachures"},
                                                                              {"trCroisees", "croisees"},
                                                                              {"trHexagones", "hexagones"},
                                                                              {"trEtoiles", "etoiles"},
                                                                              {"trCroisillons", "croisillons"},
                                                                              {"trGrille", "grille"},
                                                                              {"trLosanges", "losanges"},
                                                                              {"trVagues", "vagues"}}}) {
    // The base that the tone brushes share. The ids and tones are string literals, which last as
    // long as the program, so they can outlive the temporary array.
    B b{.id = id, .size = 40, .hardness = 0.95f, .wash = true, .tone = tone};
    // The id is wrapped in a string_view so that the characters are compared, not the addresses of
    // two literals. This brush has the same tone as trPoints and differs by what is set here: a
    // soft edge, low flow, no wash, halftone on and twice the size.
    if (std::string_view(id) == "trDegrade") {
      b.size = 80;
      b.hardness = 0.0f;
      b.flow = 0.3f;
      b.wash = false;
      b.halftone = true;
    }
    c.push_back(b);
  }
  // Stamp brushes fill the dragged rectangle with a motif.
  c.push_back({.id = "tpHachures", .size = 3, .hardness = 0.95f, .stamp = StampKind::hatch});
  c.push_back({.id = "tpGribouillis", .size = 3, .hardness = 0.95f, .stamp = StampKind::scribble});
  c.push_back({.id = "tpEtincelles", .size = 4, .hardness = 0.95f, .stamp = StampKind::sparkle});
  c.push_back({.id = "tpChaine", .size = 8, .hardness = 0.95f, .stamp = StampKind::dots});
  c.push_back({.id = "tpGrille", .size = 3, .hardness = 0.95f, .stamp = StampKind::ladder});
  c.push_back({.id = "tpEventail", .size = 3, .hardness = 0.95f, .stamp = StampKind::fan});
  // Glows lighten what lies below.
  c.push_back({.id = "lueurHalo", .size = 80, .opacity = 0.8f, .hardness = 0.0f, .flow = 0.15f, .blend = screen});
  // The only entry that sets a halo.
  c.push_back({.id = "lueurNeon", .size = 14, .hardness = 0.6f, .spacing = 0.08f, .halo = 3.0f, .blend = screen});
  c.push_back({.id = "lueurEclat", .size = 30, .hardness = 0.5f, .spacing = 0.8f, .scatter = 1.5f, .sizeJitter = 0.7f,
               .spray = 1, .sprayDot = 0.6f, .sprayOnly = true, .blend = screen, .tip = TipKind::star});
  // A spacing of 1.5 keeps the flares well apart, against 0.08 for the continuous line of
  // lueurNeon.
  c.push_back({.id = "lueurCroix", .size = 40, .hardness = 0.5f, .spacing = 1.5f, .blend = screen, .tip = TipKind::flare});
  // Its sparkle comes from opacityJitter, which no other entry sets: the droplets differ in
  // strength rather than being given a jitter in size.
  c.push_back({.id = "lueurPaillettes", .size = 30, .hardness = 0.9f, .spacing = 0.4f, .scatter = 1.0f,
               .opacityJitter = 0.8f, .spray = 8, .sprayDot = 0.08f, .sprayOnly = true, .blend = screen});
  // Pastels and chalk: the paper's tooth shows through.
  c.push_back({.id = "pastelPointe", .size = 10, .hardness = 0.6f, .minSize = 0.7f, .minOpacity = 0.4f, .grain = 0.75f,
               .grainScale = 1.3f, .tilt = 0.8f, .wash = true});
  c.push_back({.id = "pastelBiseau", .size = 18, .hardness = 0.7f, .minSize = 0.8f, .minOpacity = 0.4f, .grain = 0.75f,
               .grainScale = 1.3f, .roundness = 0.45f, .angle = 30, .tilt = 0.5f, .wash = true});
  // Its flat tip turns with the stroke, where pastelBiseau holds a fixed angle of 30 and so
  // changes its line width with the direction drawn.
  c.push_back({.id = "pastelTranche", .size = 40, .hardness = 0.7f, .minOpacity = 0.4f, .grain = 0.85f,
               .grainScale = 1.5f, .roundness = 0.25f, .followDirection = true, .wash = true});
  // Full grain at the coarsest scale of this group, 2.2, for the roughest coverage.
  c.push_back({.id = "craie", .size = 20, .hardness = 0.5f, .minOpacity = 0.5f, .grain = 1.0f, .grainScale = 2.2f,
               .grainFill = 0.5f, .wash = true});
  c.push_back({.id = "pastelGras", .size = 16, .hardness = 0.8f, .minOpacity = 0.6f, .grain = 0.5f, .grainScale = 1.8f,
               .grainFill = 0.85f, .wash = true});
  // Textured lines.
  c.push_back({.id = "texGranuleux", .size = 12, .hardness = 0.7f, .minOpacity = 0.5f, .grain = 0.9f,
               .grainScale = 0.8f, .wash = true});
  c.push_back({.id = "texFusain", .size = 18, .opacity = 0.85f, .hardness = 0.4f, .minOpacity = 0.3f, .grain = 1.0f,
               .grainScale = 1.4f, .tilt = 0.8f, .scatter = 0.05f, .wash = true});
  // The hatching here is the shape of the tip, repeated along the stroke. It is not the
  // StampKind::hatch of tpHachures, which fills a dragged rectangle.
  c.push_back({.id = "texHachures", .size = 14, .spacing = 0.45f, .minOpacity = 0.5f, .wash = true, .tip = TipKind::hatch});
  c.push_back({.id = "texGribouillage", .size = 10, .hardness = 0.8f, .minSize = 0.5f, .grain = 0.3f, .scatter = 0.4f,
               .sizeJitter = 0.3f});
  // Designer pens: true widths of 0.1 to 0.8 mm on a 300 dpi sheet, never changed by pressure.
  for (auto [id, size] : std::array<std::pair<const char*, float>, 5>{
           {{"tech01", 1.2f}, {"tech02", 2.4f}, {"tech03", 3.5f}, {"tech05", 5.9f}, {"tech08", 9.4f}}}) {
    // The sizes are pixels at 300 dpi, rounded to a tenth: 0.8 mm / 25.4 * 300 is about 9.4, and
    // 0.1 mm is about 1.2. No size floor is set, as with stylo, so a new width needs only an id
    // and its converted size.
    c.push_back({.id = id, .size = size, .stabilizer = 20, .hardness = 0.98f, .spacing = 0.08f});
  }
  c.push_back({.id = "planMarqueur", .size = 30, .opacity = 0.8f, .hardness = 0.85f, .minSize = 0.9f,
               .roundness = 0.2f, .angle = 20, .wash = true});
  c.push_back({.id = "planPinceau", .size = 28, .hardness = 0.85f, .spacing = 0.05f, .minSize = 0.6f,
               .roundness = 0.3f, .followDirection = true, .tip = TipKind::bristle});
  // Close to planPinceau, but with a dry tip, grain and an opacity floor of 0.5 that let the
  // stroke break up.
  c.push_back({.id = "planSec", .size = 28, .spacing = 0.05f, .minSize = 0.7f, .minOpacity = 0.5f, .grain = 0.5f,
               .roundness = 0.3f, .followDirection = true, .tip = TipKind::dryBristle});
  // Artist's brushes.
  c.push_back({.id = "huileBrosse", .size = 34, .opacity = 0.95f, .spacing = 0.05f, .minSize = 0.6f, .roundness = 0.5f,
               .followDirection = true, .tip = TipKind::bristle});
  c.push_back({.id = "huileRonde", .size = 24, .spacing = 0.05f, .minSize = 0.4f, .taper = 2, .tip = TipKind::bristle});
  c.push_back({.id = "huileSeche", .size = 30, .spacing = 0.05f, .minOpacity = 0.4f, .grain = 0.6f,
               .followDirection = true, .tip = TipKind::dryBristle});
  c.push_back({.id = "huileEventail", .size = 50, .opacity = 0.7f, .spacing = 0.06f, .roundness = 0.5f,
               .followDirection = true, .tip = TipKind::fan});
  // The flattest tip of the catalogue, at a roundness of 0.15, with a fully hard edge; it turns
  // with the stroke.
  c.push_back({.id = "couteau", .size = 36, .hardness = 1.0f, .spacing = 0.05f, .roundness = 0.15f,
               .followDirection = true});
  // Paint.
  c.push_back({.id = "aquarelle", .size = 40, .opacity = 0.55f, .hardness = 0.5f, .minSize = 0.4f, .grain = 0.25f,
               .grainScale = 2.5f, .grainFill = 0.8f, .wash = true, .wetEdge = true});
  c.push_back({.id = "gouache", .size = 30, .opacity = 0.95f, .spacing = 0.05f, .minSize = 0.5f, .grain = 0.2f,
               .grainFill = 0.9f, .tip = TipKind::bristle});
  // The lowest flow given in the catalogue and an opacity floor of 0, so paint builds up slowly
  // from almost nothing.
  c.push_back({.id = "aerographe", .size = 80, .hardness = 0.0f, .flow = 0.06f, .minOpacity = 0.0f});
  // Erasers.
  c.push_back({.id = "gomme", .size = 24, .hardness = 0.95f, .spacing = 0.08f, .blend = erase});
  // Erasers are ordinary entries whose blend is erase, so they are looked up and given defaults
  // like any brush. This one wears paint away gradually, with a soft edge and a flow of 0.2.
  c.push_back({.id = "gommeDouce", .size = 60, .hardness = 0.0f, .flow = 0.2f, .minOpacity = 0.3f, .blend = erase});
  return c;
}

}  // namespace

const std::vector<BrushStyle>& brushCatalogue() {
  // The language guarantees that a static local is initialised once even if several threads arrive
  // together.
  static const std::vector<BrushStyle> catalogue = makeCatalogue();
  return catalogue;
}

// The match is exact and case-sensitive, and the first entry wins if an id were repeated. The
// pointer stays valid for the life of the catalogue; an unknown id gives null, which callers must
// test.
const BrushStyle* findBrushStyle(std::string_view id) {
  for (const BrushStyle& b : brushCatalogue()) {
    if (id == b.id) return &b;
  }
  return nullptr;
}

std::vector<std::string> brushIds() {
  std::vector<std::string> ids;
  for (const BrushStyle& b : brushCatalogue()) ids.emplace_back(b.id);
  return ids;
}

// Written out by hand, not gathered from the catalogue, so a tone added to the brush table above
// must be added here as well. It also holds aucune and grain, which no tone brush uses.
std::vector<std::string> screentoneIds() {
  return {"aucune", "points", "hachures", "croisees", "grain", "hexagones",
          "etoiles", "croisillons", "grille", "losanges", "vagues"};
}

std::optional<BrushSettings> brushDefaults(std::string_view id) {
  const BrushStyle* b = findBrushStyle(id);
  if (!b) return std::nullopt;
  // Starts from the general defaults, so settings that a style does not supply still have values.
  // Only the fields below come from the style; its hardness, grain, tip and the like are not
  // copied and remain reachable through the id kept in s.brush.
  BrushSettings s = defaultBrushSettings();
  s.brush = b->id;
  s.size = b->size;
  s.opacity = b->opacity;
  s.stabilizer = b->stabilizer;
  // No entry above names fit, so this passes on the default of BrushStyle.
  s.fit = b->fit;
  return s;
}

}  // namespace quvrel::engine
