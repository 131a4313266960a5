// Puts one balloon of every shape on a sheet, each with its own tails, border and text effect, a
// pair of linked balloons and a row of French dialogue (a bold word, centred and hyphenated, in
// three shapes), then writes the sheet as a project and as a picture.
//   lettering_sampler <project.qvx> [picture.png] [source.qvx]
// With a source project, its first sheet is taken (the demo's, say); otherwise a blank A4 sheet.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <string>

#include "api/drawing_session_object.h"
#include "core/engine_errors.h"
#include "lettering/balloon_geometry.h"
#include "lettering/item_json.h"
#include "lettering/item_preview.h"
#include "project/project_functions.h"

using namespace quvrel::engine;

namespace {

// Builds a lettering test sheet from a fixed table and saves it. Each entry of the table describes
// one balloon; letter places them in a grid, adds the linked balloon and the dialogue row, and
// works on the sheet's own lettering items. main supplies that sheet, either blank or from a
// project, then writes the project and, if asked, paints the same items over the composited sheet.
// Items are changed through a copy of their state, which takes effect when it is handed back with
// update.
struct Sample {
  const char* shape;
  const char* kind;
  const char* text;
  const char* border;
  // How many tails replace those that the new item comes with; 0 leaves it with none.
  int tails;
  float wobble;
  const char* effect;
  float textOutline;
  // An ARGB colour, or 0 in the entries that set no gradient.
  std::uint32_t gradient;
};

// The twelve entries fill four rows of three, in this order. The dialogue row has a fixed place
// beneath them, so a thirteenth entry would land on it.
constexpr Sample kSamples[] = {
    {"oval", "speech", "Bonjour !", "solid", 1, 0, "none", 0, 0},
    {"rounded", "speech", "Two tails", "dashed", 2, 0, "none", 0, 0},
    {"box", "caption", "Meanwhile...", "double", 0, 0, "none", 0, 0},
    {"cut", "speech", "Wobbly line", "solid", 1, 0.6f, "none", 0, 0},
    {"banner", "caption", "GRADIENT", "solid", 0, 0, "none", 0, 0xFF8C2B1Au},
    {"cloud", "thought", "Hmm...", "solid", 1, 0, "none", 0, 0},
    {"puffy", "thought", "Halo", "solid", 1, 0, "halo", 0, 0},
    {"scallop", "whisper", "Shadow", "dashed", 1, 0, "shadow", 0, 0},
    {"burst", "shout", "EMBOSS!", "solid", 2, 0, "emboss", 0, 0},
    {"spikes", "shout", "Outline", "double", 3, 0, "none", 0.08f, 0},
    {"blast", "shout", "BLAST!", "solid", 1, 0.6f, "halo", 0, 0},
    {"none", "sfx", "BOUM !", "solid", 0, 0, "shadow", 0.08f, 0},
};

void letter(DrawingSessionObject& sheet) {
  LetteringItems& items = sheet.lettering();
  const double w = sheet.session().width(), h = sheet.session().height();
  // On a sheet of 1240 × 1754 a cell is about 413 × 313. Entry 4 is in column 1, row 1, so its
  // centre is at (620, 540), including the shift of 4% of the height.
  const double cellW = w / 3, cellH = h / 5.6;
  for (int i = 0; i < int(std::size(kSamples)); ++i) {
    const Sample& s = kSamples[i];
    const QPointF centre(cellW * (i % 3 + 0.5), cellH * (i / 3 + 0.5) + h * 0.04);
    // Half sizes, so a balloon takes 72% of the cell's width and 56% of its height, leaving room
    // for tails.
    const QPointF half(cellW * 0.36, cellH * 0.28);
    const auto id = items.add(s.kind, centre - half, centre + half);
    // An item that could not be added is passed over, and the others keep their places because
    // these depend only on the index.
    if (!id) continue;
    ItemState state = items.find(*id)->state;
    LetteringItem& item = state.item;
    item.shape = s.shape;
    item.text = s.text;
    item.border = s.border;
    item.wobble = s.wobble;
    item.effect = s.effect;
    // Comparing with a std::string compares the text; two plain char pointers would compare
    // addresses. The cast is needed because an opaque ARGB value does not fit a positive 32-bit
    // signed number.
    item.effectColour = static_cast<std::int32_t>(s.effect == std::string("halo") ? 0xFFF2DC5Cu : 0xFF6E6862u);
    item.textOutline = s.textOutline;
    item.textOutlineColour = static_cast<std::int32_t>(0xFFE8A93Cu);
    item.gradientColour = static_cast<std::int32_t>(s.gradient);
    item.tail.clear();
    for (int t = 0; t < s.tails; ++t) {
      // The tip is asked for again in each round, when the item already holds its shape and the
      // tails added before.
      const QPointF tip = newTailTip(item);
      // The last value alternates in sign and size: three tails get 0.35, -0.5 and 0.35.
      item.tail.push_back({float(tip.x()), float(tip.y()), 0, t % 2 ? -0.5f : 0.35f});
    }
    // This has to come before continueBubble, which works from the stored item and not from this
    // local copy.
    items.update(state);
    if (i == 0) {
      // A second breath of the same speaker, joined to the first.
      if (const auto next = items.continueBubble(*id)) {
        ItemState more = items.find(*next)->state;
        more.item.text = "...and more.";
        // Moved right by 0.55 and down by 0.42 of a cell and made smaller, so that the pair sits
        // diagonally with the first balloon at the upper left.
        more.item.centreX = float(centre.x() + cellW * 0.55);
        more.item.centreY = float(centre.y() + cellH * 0.42);
        more.item.width *= 0.75f;
        more.item.height *= 0.75f;
        items.update(more);
      }
    }
  }
  // Dialogue as a letterer sets it: several lines, one word in bold, long words hyphenated.
  const QString words = QString::fromUtf8(
      "C\u2019est anticonstitutionnellement que le capitaine a \u00e9crit cette lettre extraordinaire !");
  // The index counts UTF-16 units, so the curly apostrophe counts as one and the word starts at
  // 39. Its nine letters give the range 39 to 48, end excluded.
  const int bold = int(words.indexOf(QStringLiteral("capitaine")));
  const char* shapes[] = {"oval", "cloud", "rounded"};
  for (int i = 0; i < 3; ++i) {
    const QPointF centre(cellW * (i + 0.5), cellH * 4.5 + h * 0.04);
    const QPointF half(cellW * 0.4, cellH * 0.4);
    const auto id = items.add("speech", centre - half, centre + half);
    if (!id) continue;
    ItemState state = items.find(*id)->state;
    state.item.shape = shapes[i];
    state.item.hyphenate = true;
    state.item.fontSize *= 1.15f;
    items.update(state);
    // Set after update, since the local state still carries the earlier text. The styled range
    // comes last because it refers to positions in this text.
    items.setText(*id, words.toStdString());
    LetteringParams strong;
    strong.bold = true;
    strong.colour = 0xFFB0262Bu;
    items.styleRange(*id, bold, bold + 9, strong);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: lettering_sampler <project.qvx> [picture.png] [source.qvx]\n");
    return 2;
  }
  // Chosen before the application object exists, so that the tool runs without a display; a
  // platform that is already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  try {
    const std::string out = argv[1];
    // A missing file is no error here. Other failures throw and end in the handler below, with
    // exit code 1.
    std::filesystem::remove(out);
    std::unique_ptr<DrawingSession> session;
    if (argc == 4) {
      auto source = Project::open(argv[3]);
      const ProjectInfo info = engineProjectInfo(*source);
      session = source->openPanelSession(info.pages.at(0).panels.at(0).id, "Couleurs");
    } else {
      session = std::make_unique<DrawingSession>(1240, 1754, "Couleurs");
    }
    DrawingSessionObject sheet(std::move(session));
    letter(sheet);
    // The project is written before the picture, so it remains on disk if saving the picture
    // fails.
    engineCreateFromSheet(out, "Lettering", "", 150, sheet.session(), itemsText(sheet.lettering().states()));
    if (argc >= 3) {
      const DrawingSession& s = sheet.session();
      std::vector<std::uint8_t> pixels = s.compositeSheet(true);
      QImage image(s.width(), s.height(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::white);
      QPainter p(&image);
      // This QImage only wraps the vector's memory, so pixels must live until the drawing is done.
      // Each row is width × 4 bytes, without padding.
      p.drawImage(0, 0, QImage(pixels.data(), s.width(), s.height(), s.width() * 4, QImage::Format_RGBA8888_Premultiplied));
      // Painted after the sheet, so that the balloons lie on top of the drawing.
      paintItems(p, sheet.lettering());
      p.end();
      if (!image.save(QString::fromLocal8Bit(argv[2]))) throw EngineError("cannot write the picture");
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lettering_sampler: %s\n", error.what());
    return 1;
  }
  return 0;
}
