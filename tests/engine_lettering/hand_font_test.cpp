#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>
#include <map>
#include <set>

#include "api/engine_functions.h"
#include "core/engine_errors.h"
#include "hand_font_fixture.h"
#include "lettering/handfont/glyph_outline.h"
#include "lettering/handfont/glyph_set.h"
#include "lettering/handfont/hand_font_store.h"
#include "lettering/handfont/true_type_file.h"
#include "lettering/text/font_sample.h"
#include "lettering/text/lettering_fonts.h"
#include "lettering_fixture.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

using test::bonjourLetters;
using test::penFont;
using test::penLine;
using test::penRing;

std::string freshFolder() { return quvrel::test::freshDir(QStringLiteral("handfonts")).toStdString(); }

QByteArray fileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `call` and answers the message it failed with, or "" when it did not fail.
template <typename F>
std::string failureOf(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Every file under `root` with its size and contents, to see that nothing was touched.
std::map<QString, QByteArray> treeOf(const QString& root) {
  std::map<QString, QByteArray> out;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    out[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
  }
  return out;
}

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  QByteArray bytes;
  explicit FreeTypeFace(QByteArray file) : bytes(std::move(file)) {
    FT_Init_FreeType(&library);
    FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.constData()), FT_Long(bytes.size()), 0, &face);
  }
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
};

int inkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 100;
  return n;
}

// The built file, read back by FreeType: our family, exactly the drawn characters (and the
// spaces), advances of the ink plus its side bearings, and an "o" whose counter stays open.
TEST(HandFontBuild, TheFileReadsBackWithFreeType) {
  const std::string folder = freshFolder();
  const std::string id = handfont::newFontId(folder, "Ma main");
  const HandFontSaveResult result = engineBuildHandFont(folder, id, penFont("Ma main", bonjourLetters()));
  EXPECT_EQ(result.text1, "Ma main");
  EXPECT_EQ(QString::fromStdString(result.text2).section(QLatin1Char('-'), 0, -2).toStdString(), "hand-" + id);
  // Every slot of the glyph set but the six drawn is missing, in the set's order.
  std::string missing;
  for (const auto& slot : handfont::glyphSet())
    if (std::find(bonjourLetters().begin(), bonjourLetters().end(), slot.character) == bonjourLetters().end())
      missing += slot.character;
  EXPECT_EQ(result.text3, missing);

  const std::string path = folder + "/fonts/" + id + ".ttf";
  FreeTypeFace ft(fileBytes(path));
  ASSERT_NE(ft.face, nullptr);
  EXPECT_EQ(std::string(ft.face->family_name), result.text2);
  EXPECT_TRUE(FT_IS_SFNT(ft.face));
  EXPECT_EQ(ft.face->units_per_EM, 2048);
  EXPECT_EQ(ft.face->ascender, std::lround(0.76 * 2048));
  EXPECT_EQ(ft.face->descender, -std::lround(0.24 * 2048));

  std::set<char32_t> mapped;
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(ft.face, &glyph); glyph != 0; code = FT_Get_Next_Char(ft.face, code, &glyph))
    mapped.insert(char32_t(code));
  EXPECT_EQ(mapped, (std::set<char32_t>{U' ', U'\u00A0', U'\u202F', U'B', U'j', U'n', U'o', U'r', U'u'}));

  ASSERT_EQ(FT_Load_Char(ft.face, ' ', FT_LOAD_NO_SCALE), 0);
  EXPECT_EQ(ft.face->glyph->advance.x, std::lround(0.26 * 2048));
  // The ring of "o" spans 0.38 em of centre line plus a nib of 0.06: 0.44 em of ink.
  ASSERT_EQ(FT_Load_Char(ft.face, 'o', FT_LOAD_NO_SCALE), 0);
  EXPECT_NEAR(ft.face->glyph->advance.x, (0.44 + 2 * 0.035) * 2048, 8);
  EXPECT_EQ(ft.face->glyph->outline.n_contours, 2);
  FT_BBox box;
  FT_Outline_Get_CBox(&ft.face->glyph->outline, &box);
  EXPECT_NEAR(box.xMin, 0.035 * 2048, 12);
  EXPECT_NEAR(box.yMax, (0.76 - 0.57 + 0.22) * 2048, 12);

  // Rendered: ink on the ring, none in its counter or outside it.
  ASSERT_EQ(FT_Set_Pixel_Sizes(ft.face, 0, 200), 0);
  ASSERT_EQ(FT_Load_Char(ft.face, 'o', FT_LOAD_RENDER), 0);
  const FT_Bitmap& bitmap = ft.face->glyph->bitmap;
  ASSERT_GT(bitmap.rows, 70u);
  const auto at = [&](double emX, double emY) {
    // Em positions of the drawing to the bitmap: x from the pen position, y from the box top.
    const int x = int(std::lround((emX - 0.4 + 0.22 + 0.035) * 200)) - ft.face->glyph->bitmap_left;
    const int y = ft.face->glyph->bitmap_top - int(std::lround((0.76 - emY) * 200));
    if (x < 0 || y < 0 || x >= int(bitmap.width) || y >= int(bitmap.rows)) return 0;
    return int(bitmap.buffer[y * bitmap.pitch + x]);
  };
  EXPECT_EQ(at(0.4, 0.57), 0) << "the counter of o is filled";
  EXPECT_GT(at(0.4 + 0.19, 0.57), 200);
  EXPECT_GT(at(0.4, 0.57 - 0.19), 200);
  EXPECT_EQ(at(0.4 + 0.19 * 0.7071 + 0.06, 0.57 + 0.19 * 0.7071 + 0.06), 0);

  // Written aside and renamed: only the font itself is left in its folder.
  EXPECT_EQ(QDir(QString::fromStdString(folder + "/fonts")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QString::fromStdString(id + ".ttf")});
}

// Qt's font database takes the file as the application does, under exactly the file's family,
// and the engine's lettering knows the font by its name: a bubble's text in it paints ink.
TEST(HandFontBuild, QtLoadsItAndLetteringDrawsInIt) {
  ASSERT_TRUE(lettering_fonts::fontSystemReady());
  const std::string folder = freshFolder();
  const std::string id = handfont::newFontId(folder, "Bonjour main");
  const HandFontSaveResult result = engineBuildHandFont(folder, id, penFont("Bonjour main", bonjourLetters()));

  const int loaded = QFontDatabase::addApplicationFontFromData(fileBytes(folder + "/fonts/" + id + ".ttf"));
  ASSERT_GE(loaded, 0);
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(loaded), QStringList{QString::fromStdString(result.text2)});
  QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    QFont font(QString::fromStdString(result.text2));
    font.setPixelSize(64);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPointF(10, 90), QStringLiteral("Bonjour"));
  }
  EXPECT_GT(inkPixels(image), 1500);

  // Lettering offers it by its name, not by the family the application loaded it under.
  ASSERT_EQ(handfont::letteringFamilyOf(id), QStringLiteral("Bonjour main"));
  bool listedAsOwn = false;
  for (const FontInfo& f : lettering_fonts::fontList()) {
    if (f.name == "Bonjour main") listedAsOwn = f.handMade;
    EXPECT_NE(f.name, result.text2);
  }
  EXPECT_TRUE(listedAsOwn);
  QFontDatabase::removeApplicationFont(loaded);
  const std::vector<std::uint8_t> sample = renderFontSample("Bonjour main", "Bonjour", 60, 420, 140, 0xFF000000u);
  ASSERT_EQ(sample.size(), std::size_t(420 * 140 * 4));
  int ink = 0;
  for (std::size_t i = 3; i < sample.size(); i += 4) ink += sample[i] > 100;
  EXPECT_GT(ink, 1500);

  // Gone once deleted.
  engineDeleteHandFont(folder, id, "Bonjour main");
  EXPECT_FALSE(handfont::letteringFamilyOf(id));
  EXPECT_FALSE(lettering_fonts::handMadeFamilies().contains(QStringLiteral("Bonjour main")));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/fonts/" + id + ".ttf")));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/handfonts/" + id + ".json")));
  EXPECT_EQ(failureOf([&] { engineDeleteHandFont(folder, id, "Bonjour main"); }), "");
}

// A rebuild gives the file a family never used before, so that the application can load it
// beside the old one; the lettering name stays.
TEST(HandFontBuild, ARebuildNamesTheFileAnew) {
  const std::string folder = freshFolder();
  const std::string id = handfont::newFontId(folder, "Deux fois");
  const HandFontSaveResult first = engineBuildHandFont(folder, id, penFont("Deux fois", {"a"}));
  const HandFontSaveResult second = engineBuildHandFont(folder, id, penFont("Deux fois", {"a", "b"}));
  EXPECT_NE(first.text2, second.text2);
  const int n1 = QString::fromStdString(first.text2).section(QLatin1Char('-'), -1).toInt();
  const int n2 = QString::fromStdString(second.text2).section(QLatin1Char('-'), -1).toInt();
  EXPECT_GT(n2, n1);
  EXPECT_EQ(truetype::familyOf(fileBytes(folder + "/fonts/" + id + ".ttf")), QString::fromStdString(second.text2));
  EXPECT_EQ(handfont::letteringFamilyOf(id), QStringLiteral("Deux fois"));
  engineDeleteHandFont(folder, id, "");
}

// A bubble lettered in a hand-made font shows the rebuilt letters once the font is built again,
// though the family's name stays the same.
TEST(HandFontBuild, ABubbleInTheFontShowsItsRebuiltLetters) {
  const std::string folder = freshFolder();
  const std::string id = handfont::newFontId(folder, "Bulle main");
  HandFontSpec fontDrawing = penFont("Bulle main", {"o"});
  engineBuildHandFont(folder, id, fontDrawing);
  const auto sheet = test::plainSheet(1200, 900);
  const std::uint64_t bubble = engineAddBubble(sheet, "speech", 100, 100, 900, 600);
  LetteringItem item = test::itemOf(sheet, bubble);
  item.font = "Bulle main";
  engineUpdateLetteringItem(sheet, item);
  engineSetBubbleText(sheet, bubble, "oo oo");
  const VectorPicture before = sheet->lettering().picture(bubble);
  EXPECT_EQ(sheet->lettering().picture(bubble), before);
  const std::vector<std::uint8_t> sample = renderFontSample("Bulle main", "oo", 60, 300, 100, 0xFF000000u);

  fontDrawing.glyphs[0].strokes = {penRing(0.4f, 0.57f, 0.08f, 0.09f)};
  engineBuildHandFont(folder, id, fontDrawing);
  EXPECT_NE(renderFontSample("Bulle main", "oo", 60, 300, 100, 0xFF000000u), sample);
  EXPECT_NE(sheet->lettering().picture(bubble), before);
  engineDeleteHandFont(folder, id, "");
}

TEST(HandFontBuild, RefusesADrawingNoFontCanBeMadeOf) {
  const std::string folder = freshFolder();
  HandFontSpec empty = penFont("Vide", {});
  empty.glyphs.push_back({"A", {}});
  HandFontSpec notANumber = penFont("NaN", {"A"});
  notANumber.glyphs[0].strokes[0].points[1] = std::nanf("");
  HandFontSpec noNib = penFont("Nib", {"A"});
  noNib.glyphs[0].strokes[0].nib = 0;
  struct Case {
    const char* name;
    HandFontSpec fontDrawing;
    std::string failure;
  };
  const Case cases[] = {
      {"no stroke at all", empty, errors::kHandFontWithoutLetters},
      {"a point that is not a number", notANumber, std::string(errors::kInvalidHandFontDrawing) + ": a point is out of range"},
      {"a nib of no width", noNib, std::string(errors::kInvalidHandFontDrawing) + ": a nib width is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureOf([&] { engineBuildHandFont(folder, "f-1", c.fontDrawing); }), c.failure);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/fonts/f-1.ttf")));
  }
  // Saving the drawing without any stroke is fine; building it is not.
  EXPECT_EQ(failureOf([&] { engineSaveHandFontSpec(folder, "f-1", empty); }), "");
}

// Ids reach paths: every one that is not a plain token is refused before any file is touched.
TEST(HandFontStore, RefusesIdsThatAreNoPlainFileName) {
  const QString root = quvrel::test::freshDir(QStringLiteral("ids"));
  const std::string folder = (root + QStringLiteral("/support")).toStdString();
  QDir().mkpath(root + QStringLiteral("/support/fonts"));
  QDir().mkpath(root + QStringLiteral("/support/handfonts"));
  for (const QString& name : {QStringLiteral("/x.ttf"), QStringLiteral("/x.json"), QStringLiteral("/support/x.ttf"),
                              QStringLiteral("/support/x.json"), QStringLiteral("/support/fonts/CON.ttf")}) {
    QFile f(root + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
  }
  const auto before = treeOf(root);
  const std::string ids[] = {"../x", "CON", "a.", "", "..", ".x", "a..b", "a/b", "a\\b", std::string("a\0b", 3),
                             "con.txt", "COM1", "lpt9", "a b", "é", std::string(65, 'a'), "../../x"};
  const HandFontSpec fontDrawing = penFont("Nom", {"A"});
  for (const std::string& id : ids) {
    SCOPED_TRACE("id \"" + id + "\"");
    EXPECT_EQ(failureOf([&] { engineDeleteHandFont(folder, id, "Nom"); }), errors::kInvalidHandFontId);
    EXPECT_EQ(failureOf([&] { engineReadHandFont(folder, id); }), errors::kInvalidHandFontId);
    EXPECT_EQ(failureOf([&] { engineSaveHandFontSpec(folder, id, fontDrawing); }), errors::kInvalidHandFontId);
    EXPECT_EQ(failureOf([&] { engineBuildHandFont(folder, id, fontDrawing); }), errors::kInvalidHandFontId);
  }
  EXPECT_EQ(treeOf(root), before);
  // Tokens that are plain file names pass.
  for (const std::string id : {"ma-main-0a1b2c3d", "x", "a.b", "Con1", "com10", "a_b"})
    EXPECT_EQ(failureOf([&] { handfont::checkFontId(id); }), "") << id;
}

// New ids: a slug of the name and a random suffix, always a plain token.
TEST(HandFontStore, NewIdsAreSlugsWithASuffix) {
  const std::string folder = freshFolder();
  struct Case {
    std::string name;
    std::string slug;
  };
  const Case cases[] = {
      {"Ma main", "ma-main"},          {"Écriture d'Œdipe", "ecriture-d-oedipe"}, {"CON", "con"},
      {"../../etc/passwd", "etc-passwd"}, {"", "font"},                          {"日本語", "font"},
      {"  x  ", "x"},                   {std::string(200, 'z'), std::string(24, 'z')},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = engineHandFontFile(folder, c.name, std::nullopt);
    EXPECT_EQ(failureOf([&] { handfont::checkFontId(id); }), "");
    EXPECT_EQ(id.substr(0, id.size() - 9), c.slug);
    EXPECT_EQ(id[id.size() - 9], '-');
    EXPECT_TRUE(seen.insert(id).second);
  }
  EXPECT_NE(engineHandFontFile(folder, "Ma main", std::nullopt), engineHandFontFile(folder, "Ma main", std::nullopt));
}

// The drawing comes back exactly as saved, and the list reports it.
TEST(HandFontStore, SavedDrawingReadsBackAndIsListed) {
  const std::string folder = freshFolder();
  HandFontSpec fontDrawing = penFont("Écriture", {"A", "é", "o"});
  fontDrawing.glyphs.push_back({"z", {}});  // a character with an empty stroke list
  fontDrawing.box = {0.12f, 0.4f, 0.74f, 0.95f};
  fontDrawing.measure4 = 0.041f;
  fontDrawing.glyphs[0].strokes[0].points = {0.1f, 0.2f, 0.30000001f, 1.0f / 3.0f};
  engineSaveHandFontSpec(folder, "ecriture-1", fontDrawing);
  EXPECT_EQ(engineReadHandFont(folder, "ecriture-1"), fontDrawing);

  engineSaveHandFontSpec(folder, "autre-2", penFont("autre", {"B"}));
  const std::vector<HandFontEntry> list = engineHandFontList(folder);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (HandFontEntry{"autre-2", "autre", 1, "B", false}));
  EXPECT_EQ(list[1], (HandFontEntry{"ecriture-1", "Écriture", 3, "Aéo", false}));
  engineBuildHandFont(folder, "autre-2", penFont("autre", {"B"}));
  EXPECT_TRUE(engineHandFontList(folder)[0].built);
  engineDeleteHandFont(folder, "autre-2", "autre");
  EXPECT_EQ(engineHandFontList(folder).size(), 1u);

  EXPECT_EQ(failureOf([&] { engineReadHandFont(folder, "absent-3"); }), errors::kNoSuchHandFont);
}

// Files from the folder are read defensively: none beyond 16 MB, nothing that is not ours.
TEST(HandFontStore, OversizedAndDamagedFilesAreNotRead) {
  const std::string folder = freshFolder();
  const auto writeFile = [&](const std::string& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(QString::fromStdString(folder + name)).path());
    QFile f(QString::fromStdString(folder + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  const QByteArray big(20 * 1024 * 1024, ' ');
  writeFile("/handfonts/big-1.json", QByteArray("{\"format\":1,\"name\":\"big\",\"glyphs\":[]}") + big);
  writeFile("/fonts/big-1.ttf", big);
  writeFile("/handfonts/broken-2.json", "{\"format\":1,\"name\":");
  writeFile("/fonts/broken-2.ttf", "not a font at all");
  writeFile("/handfonts/newer-3.json", "{\"format\":9,\"name\":\"x\",\"glyphs\":[]}");
  const std::string good = "good-4";
  engineBuildHandFont(folder, good, penFont("Bonne", {"A"}));

  EXPECT_EQ(failureOf([&] { engineReadHandFont(folder, "big-1"); }), errors::kHandFontFileTooLarge);
  EXPECT_EQ(failureOf([&] { engineReadHandFont(folder, "broken-2"); }), errors::kDamagedHandFont);
  EXPECT_EQ(failureOf([&] { engineReadHandFont(folder, "newer-3"); }), errors::kNewerHandFont);
  // The list still shows them, under their ids, so that they can be deleted.
  std::vector<std::string> listed;
  for (const HandFontEntry& e : engineHandFontList(folder)) listed.push_back(e.id + ":" + e.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"big-1:big-1", "good-4:Bonne", "broken-2:broken-2", "newer-3:newer-3"}));
  // Loading skips the unreadable fonts and loads the good one.
  std::vector<std::string> families;
  EXPECT_EQ(failureOf([&] { families = engineLoadHandFonts(folder); }), "");
  EXPECT_EQ(families, std::vector<std::string>{"Bonne"});
  EXPECT_EQ(engineLoadHandFonts(freshFolder() + "/nothing-here"), std::vector<std::string>{});
  engineDeleteHandFont(folder, good, "");
}

// The phrase in the drawing's own strokes: ink where letters are drawn, in the colour asked,
// nothing for characters not drawn.
TEST(HandFontSample, SetsThePhraseInTheStrokes) {
  const HandFontSpec fontDrawing = penFont("Ma main", bonjourLetters());
  const int w = 520, h = 76;
  const std::vector<std::uint8_t> line = engineHandFontSample(fontDrawing, "Bonjour", 46, w, h, 0xFF2040C0);
  ASSERT_EQ(line.size(), std::size_t(w * h * 4));
  int ink = 0, minX = w, maxX = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* px = &line[std::size_t(y * w + x) * 4];
      if (px[3] < 255) continue;
      ++ink;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      EXPECT_EQ(px[0], 0x20);
      EXPECT_EQ(px[1], 0x40);
      EXPECT_EQ(px[2], 0xC0);
    }
  EXPECT_GT(ink, 400);
  EXPECT_LT(minX, 20) << "a strip starts at its left";
  // Seven letters of about half an em and their side bearings.
  EXPECT_GT(maxX - minX, 120);

  const std::vector<std::uint8_t> undrawn = engineHandFontSample(fontDrawing, "zzz", 46, w, h, 0xFF000000);
  EXPECT_TRUE(std::all_of(undrawn.begin(), undrawn.end(), [](std::uint8_t v) { return v == 0; }));
  // A long phrase is made smaller to fit the card.
  const std::vector<std::uint8_t> card = engineHandFontSample(fontDrawing, std::string(40, 'o'), 18, 134, 56, 0xFF000000);
  ASSERT_EQ(card.size(), std::size_t(134 * 56 * 4));
  for (int y = 0; y < 56; ++y) EXPECT_EQ(card[std::size_t(y * 134 + 133) * 4 + 3], 0) << "ink cut at the edge";
  EXPECT_TRUE(engineHandFontSample(fontDrawing, "Bonjour", 46, 0, 76, 0xFF000000).empty());
  EXPECT_TRUE(engineHandFontSample(fontDrawing, "Bonjour", 46, 5000, 76, 0xFF000000).empty());
}

// The outline code on its own: a dot is a disc, crossing strokes are one shape, a ring keeps
// its hole, and outer contours and holes wind opposite ways.
TEST(HandFontOutline, UnitesStrokesIntoContours) {
  const auto areaOf = [](const handfont::GlyphOutline& o) {
    double a = 0;
    for (const auto& c : o.contours) a += handfont::signedArea(c);
    return a;
  };
  const handfont::GlyphOutline dot = handfont::outlineOfStrokes({{0.09f, {0.5f, 0.5f}}});
  ASSERT_EQ(dot.contours.size(), 1u);
  EXPECT_NEAR(areaOf(dot), M_PI * 0.045 * 0.045, 0.05 * M_PI * 0.045 * 0.045);

  const handfont::GlyphOutline cross =
      handfont::outlineOfStrokes({{0.06f, {0.1f, 0.1f, 0.7f, 0.7f}}, {0.06f, {0.1f, 0.7f, 0.7f, 0.1f}}});
  ASSERT_EQ(cross.contours.size(), 1u);
  // Two capsules less the square where they overlap, against Qt's own stroking and union.
  QPainterPathStroker stroker;
  stroker.setWidth(0.06);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  QPainterPath a, b;
  a.moveTo(0.1, 0.1);
  a.lineTo(0.7, 0.7);
  b.moveTo(0.1, 0.7);
  b.lineTo(0.7, 0.1);
  const QPainterPath united = stroker.createStroke(a).united(stroker.createStroke(b)).simplified();
  double qtArea = 0;
  for (const QPolygonF& poly : united.toFillPolygons()) {
    for (int i = 0; i < poly.size(); ++i) {
      const QPointF& p = poly[i];
      const QPointF& q = poly[(i + 1) % poly.size()];
      qtArea += (p.x() * q.y() - q.x() * p.y()) / 2;
    }
  }
  EXPECT_NEAR(areaOf(cross), std::abs(qtArea), 0.02 * std::abs(qtArea));
  EXPECT_TRUE(std::any_of(cross.contours[0].begin(), cross.contours[0].end(),
                          [](const handfont::OutlinePoint& p) { return p.corner; }))
      << "the inner corners where the strokes cross stay sharp";

  const HandGlyph o = test::penLetter("o");
  const handfont::GlyphOutline ring = handfont::outlineOfStrokes({{0.06f, o.strokes[0].points}});
  ASSERT_EQ(ring.contours.size(), 2u);
  EXPECT_LT(handfont::signedArea(ring.contours[0]) * handfont::signedArea(ring.contours[1]), 0);
  const double outer = std::max(handfont::signedArea(ring.contours[0]), handfont::signedArea(ring.contours[1]));
  const double hole = std::min(handfont::signedArea(ring.contours[0]), handfont::signedArea(ring.contours[1]));
  EXPECT_NEAR(outer, M_PI * 0.22 * 0.22, 0.03 * M_PI * 0.22 * 0.22);
  EXPECT_NEAR(hole, -M_PI * 0.16 * 0.16, 0.03 * M_PI * 0.16 * 0.16);
  EXPECT_TRUE(handfont::outlineOfStrokes({}).empty());
  EXPECT_TRUE(handfont::outlineOfStrokes({{0.05f, {std::nanf(""), 0.5f}}}).empty());
}

TEST(HandFontGlyphSet, StartsOnAAndGroupsEveryCharacterOnce) {
  const std::vector<TextPair> set = engineHandFontGlyphSet();
  ASSERT_FALSE(set.empty());
  EXPECT_EQ(set[0], (TextPair{"A", "uppercase"}));
  std::set<std::string> characters, groups;
  for (const TextPair& slot : set) {
    EXPECT_TRUE(characters.insert(slot.first).second) << slot.first;
    groups.insert(slot.second);
  }
  EXPECT_EQ(groups, (std::set<std::string>{"uppercase", "lowercase", "digits", "punctuation", "accents"}));
  // The printable ASCII range is all there.
  for (char c = 0x21; c < 0x7F; ++c) EXPECT_TRUE(characters.count(std::string(1, c))) << c;
}

}  // namespace
}  // namespace quvrel::engine
