/*
 * Pins the byte layout of the records shared by application and engine, and the rules around them:
 * export settings, equality and hashing, image conversion and the generated interface hash.
 * Records are encoded through a WireWriter that takes its buffers from the fake engine library,
 * then compared as hex with expected bytes or sent through the engine's own codec and back. The
 * last tests run the interface generator as a separate process on edited copies of the interface
 * table and look at the hash or the error it gives.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>
#include <functional>
#include <limits>

#include "api/engine_records.h"
#include "bridge/engine_images.h"
#include "bridge/engine_record_samples.h"
#include "bridge/engine_records.h"
#include "bridge/export_settings_builder.h"
#include "bridge/interface_hash.h"
#include "fake_engine_control.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using bridge::WireReader;
using bridge::WireWriter;

template <typename Record>
QByteArray encodedRecord(bridge::EngineLibraryLoader& library, const Record& record) {
  // The writer needs a library because its buffer is allocated there. writtenBytes copies the
  // bytes out and frees that buffer.
  return writtenBytes(library, [&](WireWriter& w) { record.encode(w); });
}

// Application encoder -> engine decoder -> engine encoder -> application decoder, byte for byte.
template <typename AppRecord, typename EngineRecord>
void expectRoundTrip(const char* name, bridge::EngineLibraryLoader& library, const AppRecord& sample) {
  SCOPED_TRACE(name);
  const QByteArray bytes = encodedRecord(library, sample);
  engine::WireIn in(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  const EngineRecord onEngineSide = EngineRecord::decode(in);
  // Nothing may be left over: a decoder that skips a trailing field would otherwise go unnoticed
  // until the next value is read.
  EXPECT_EQ(in.remaining(), 0u);
  engine::WireOut out;
  onEngineSide.encode(out);
  const QByteArray back(reinterpret_cast<const char*>(out.bytes().data()), qsizetype(out.bytes().size()));
  EXPECT_EQ(back.toHex(), bytes.toHex());
  WireReader reader(reinterpret_cast<const std::uint8_t*>(back.constData()), back.size());
  const AppRecord decoded = AppRecord::decode(reader);
  EXPECT_EQ(reader.remaining(), 0);
  // The result is compared as bytes, not with ==, because a record holding a list compares that
  // list by identity and a decoded list is a new one.
  EXPECT_EQ(encodedRecord(library, decoded).toHex(), bytes.toHex());
}

TEST(EngineRecords, EveryRecordCrossesBothCodecsUnchanged) {
  FakeEngine fake;
  int count = 0;
// Expands once per record in the generated list, pairing the application type with the engine type
// of the same name. The counter then proves that the list has as many entries as the interface
// declares.
#define QUVREL_ROUND_TRIP(Name)                                                                   \
  expectRoundTrip<quvrel::Name, quvrel::engine::Name>(#Name, *fake.library(), samples::sample##Name(0)); \
  ++count;
  QUVREL_FOR_EACH_ENGINE_RECORD(QUVREL_ROUND_TRIP)
#undef QUVREL_ROUND_TRIP
  EXPECT_EQ(count, bridge::kInterfaceRecordCount);
}

struct LayoutCase {
  const char* name;
  std::function<void(WireWriter&)> write;
  // Expected bytes in hex; spaces separate the fields for reading and are removed before the
  // comparison.
  const char* hex;
};

void expectLayouts(const LayoutCase* begin, const LayoutCase* end) {
  FakeEngine fake;
  for (const LayoutCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    // Compared as hex text so that a failure prints both layouts readably.
    EXPECT_EQ(writtenBytes(*fake.library(), c->write).toHex().toStdString(), QByteArray(c->hex).replace(' ', "").toStdString());
  }
}

TEST(EngineRecordLayouts, ProjectsPagesStoryAndCast) {
  PagePoint point{1.0, 2.0};
  // The 0x102 goes out as the single byte 02. The text is preceded by its byte length (05000000),
  // the list by its element count (01000000).
  LayoutPreset layout{QStringLiteral("grid6"), 0x102, 3, {LayoutCell{1, 2, 3, 4}}};
  // Mixes reals and integers: 210 goes as the float32 00005243, while 300 is an integer and goes
  // as 2c010000, which is 0x12c in little-endian order.
  PageFormat format{210, 297, 300, 10, 5, 3, 1, true, 7};
  // The colour 0xFF6F3A21 is written lowest byte first, as 21 3a 6f ff. The ids take eight bytes
  // each.
  SheetNote note{1, QStringLiteral("u"), QStringLiteral("hi"), 0xFF6F3A21u, 0, 0, 2, 3};
  const LayoutCase cases[] = {
      {"page point", [&](WireWriter& w) { point.encode(w); }, "0000803f 00000040"},
      {"layout preset: bytes keep their low 8 bits",
       [&](WireWriter& w) { layout.encode(w); }, "05000000 6772696436 02 03 01000000 01020304"},
      {"page format", [&](WireWriter& w) { format.encode(w); },
       "00005243 00809443 2c010000 00002041 0000a040 00004040 0000803f 01 07000000"},
      {"sheet note", [&](WireWriter& w) { note.encode(w); },
       "0100000000000000 0100000075 020000006869 213a6fff 00000000 00000000 0200000000000000 0300000000000000"},
      {"optional record with no fields present",
       [&](WireWriter& w) {
         // The first byte says that the record itself is present. The six zeros after it are five
         // absent optional fields and the last field, a plain bool that is false and has no
         // presence byte.
         w.putOptional(std::optional<LetteringParams>(LetteringParams{}), [](WireWriter& w, const LetteringParams& p) { p.encode(w); });
       },
       "01 00 00 00 00 00 00"},
  };
  expectLayouts(std::begin(cases), std::end(cases));
}

TEST(EngineRecordLayouts, DrawingLayersToolsAndBrushes) {
  // Size 500 is sent as 120 (0000f042) and opacity 0 as 0.01 (0ad7233c). The -1 and the 45 pass
  // unchanged.
  BrushSettings tooBig{QStringLiteral("stylo"), 500, 0, 0, 0, -1, 45};
  // A plain comparison with NaN is false on both sides, so a clamp can let it through. Here it has
  // to arrive as 1.0 (0000803f), while the valid opacity 0.5 stays.
  BrushSettings notANumber{QStringLiteral("stylo"), std::nan(""), 0.5, 0, 0, 0, 0};
  HandSettings hand{0, 1, 1, 0, 0};
  // The signed colour -16777216 has the same bits as 0xFF000000, hence 000000ff at the end.
  FillSettings fill{30, true, 4, QStringLiteral("aucune"), 1, 0.5, 45, 1, -16777216};
  const LayoutCase cases[] = {
      {"brush size and opacity go clamped", [&](WireWriter& w) { tooBig.encode(w); },
       "050000007374796c6f 0000f042 0ad7233c 00000000 00000000 ffffffff 00003442"},
      {"a size that is not a number goes as the smallest", [&](WireWriter& w) { notANumber.encode(w); },
       "050000007374796c6f 0000803f 0000003f 00000000 00000000 00000000 00000000"},
      {"hand settings", [&](WireWriter& w) { hand.encode(w); }, "00000000 0000803f 0000803f 00000000 00000000"},
      {"fill settings", [&](WireWriter& w) { fill.encode(w); },
       "0000f041 01 04000000 06000000617563756e65 0000803f 0000003f 00003442 0000803f 000000ff"},
  };
  expectLayouts(std::begin(cases), std::end(cases));
}

TEST(EngineRecordLayouts, Lettering) {
  // A patch has 14 optional fields, each with its own presence byte. With one field set, the other
  // 13 still cost a zero byte, and their position tells the decoder which field is which.
  BubbleStylePatch shapeOnly;
  shapeOnly.shape = QStringLiteral("oval");
  BubbleStylePatch gradient;
  // White as a signed number: -1 is ffffffff. It is the 13th field, so 12 zeros come before it and
  // one after.
  gradient.gradientColour = -1;
  // Covers the three forms side by side: optionals that are present (01 and the value), one that
  // is absent (00) and the plain bool at the end.
  LetteringParams params{QStringLiteral("A"), 12.0, true, std::nullopt, 0xFF000000u, false};
  const LayoutCase cases[] = {
      {"style patch with only the shape", [&](WireWriter& w) { shapeOnly.encode(w); },
       "01 040000006f76616c 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"style patch with only the gradient colour", [&](WireWriter& w) { gradient.encode(w); },
       "00 00 00 00 00 00 00 00 00 00 00 00 01ffffffff 00"},
      {"lettering params", [&](WireWriter& w) { params.encode(w); },
       "010100000041 0100004041 0101 00 01000000ff 00"},
  };
  expectLayouts(std::begin(cases), std::end(cases));
}

TEST(EngineRecordLayouts, HandFontsAndExport) {
  // The empty glyph list still sends its count of zero between the box and the last three reals.
  // Those are doubles here and are rounded to float32 on the wire, so 0.1 becomes cdcccc3d.
  HandFontSpec newFont{QStringLiteral("Moi"), GlyphBox{0.1, 0.38, 0.76, 0.96}, {}, 0.035, 0.26, 0.006};
  const LayoutCase cases[] = {
      {"new hand font without glyphs", [&](WireWriter& w) { newFont.encode(w); },
       "030000004d6f69 cdcccc3d 5c8fc23e 5c8f423f 8fc2753f 00000000 295c0f3d b81e853e a69bc43b"},
  };
  expectLayouts(std::begin(cases), std::end(cases));
}

TEST(ExportSettingsRules, ScopeAndFormatDecideWhatIsSent) {
  struct Case {
    const char* name;
    ExportChoices choices;
    ExportSettings expected;
  };
  // Asks for everything at once, so whatever is missing from the result was removed by the rules.
  // The quality of 140 is out of range and must come back as 100, and the dpi of 600 shows where
  // psd replaces the user's choice.
  auto all = [](ExportScope scope, const char* format, const char* colour) {
    ExportChoices c;
    c.scope = scope;
    c.format = QString::fromLatin1(format);
    c.colour = QString::fromLatin1(colour);
    c.dpi = 600;
    c.quality = 140;
    c.transparent = c.bleed = c.marks = c.borders = true;
    return c;
  };
  auto withProject = [](ExportChoices c, int dpi) {
    c.projectDpi = dpi;
    return c;
  };
  // Read together, the cases give the rules by scope: page and album keep bleed and marks, panel
  // and sheet drop them, and sheet also drops borders. Line art turns to gray for jpeg but stays
  // for psd.
  const Case cases[] = {
      {"page in png: no transparency", all(ExportScope::page, "png", "color"),
       {QStringLiteral("png"), 600, 100, QStringLiteral("color"), false, true, true, true}},
      {"panel in png keeps transparency, no bleed or marks", all(ExportScope::panel, "png", "color"),
       {QStringLiteral("png"), 600, 100, QStringLiteral("color"), true, false, false, true}},
      {"sheet in jpeg line art goes gray, no borders", all(ExportScope::sheet, "jpeg", "lineart"),
       {QStringLiteral("jpeg"), 600, 100, QStringLiteral("gray"), false, false, false, false}},
      {"psd takes the project's resolution", withProject(all(ExportScope::album, "psd", "lineart"), 350),
       {QStringLiteral("psd"), 350, 100, QStringLiteral("lineart"), false, true, true, true}},
      {"psd without a project: 300", all(ExportScope::sheet, "psd", "gray"),
       {QStringLiteral("psd"), 300, 100, QStringLiteral("gray"), true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExportSettings s = exportSettingsFor(c.choices);
    EXPECT_EQ(s.format, c.expected.format);
    EXPECT_EQ(s.dpi, c.expected.dpi);
    EXPECT_EQ(s.quality, c.expected.quality);
    EXPECT_EQ(s.colour, c.expected.colour);
    EXPECT_EQ(s.transparent, c.expected.transparent);
    EXPECT_EQ(s.bleed, c.expected.bleed);
    EXPECT_EQ(s.marks, c.expected.marks);
    EXPECT_EQ(s.borders, c.expected.borders);
  }
}

TEST(EngineRecordEquality, FieldsByValueListsByIdentity) {
  LayerInfo a{3, QStringLiteral("Encrage"), true, 0.7, QStringLiteral("normal"), false, false, false, true,
              false, 0xFF000000u, 6, 0, 0, false, false, false};
  LayerInfo b = a;
  // Separate objects with equal fields are equal and must then hash alike, or hashed containers
  // would lose them.
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.hash(), b.hash());
  b.opacity = 0.5;
  EXPECT_FALSE(a == b);

  LetteringItem item = samples::sampleLetteringItem(0);
  LetteringItem sameTail = item;
  EXPECT_TRUE(item == sameTail);  // a copy shares the tail list
  LetteringItem otherTail = item;
  // Building the list from iterators gives it storage of its own, whereas assigning item.tail
  // would share the original's and compare equal.
  otherTail.tail = QList<TailPoint>(item.tail.begin(), item.tail.end());  // equal content, another list
  EXPECT_FALSE(item == otherTail);

  // An object equals itself even with a NaN inside, because identity is tested before the fields.
  // The copy below is another object, so its NaN is compared by value and differs.
  PagePoint nan{std::nan(""), 0};
  EXPECT_TRUE(nan == nan);
  const PagePoint copy = nan;
  EXPECT_FALSE(nan == copy);
  EXPECT_TRUE((PagePoint{0.0, 1}) == (PagePoint{-0.0, 1}));

  LayerGroup shown{1, QStringLiteral("g"), true, false};
  LayerGroup hidden{1, QStringLiteral("g"), false, false};
  // The two groups differ in one bool. The XOR of their hashes leaves just 1231 ^ 1237, which is
  // 26, so the fields have to be combined by XOR and a bool has to hash to one of these two
  // numbers.
  EXPECT_EQ(shown.hash() ^ hidden.hash(), std::size_t(1231 ^ 1237));
  // An integral real hashes like the integer.
  EXPECT_EQ((PagePoint{2.0, 0}).hash(), (PagePoint{2.0, 0}).hash());
  EXPECT_EQ(detail::realHash(2.0), detail::integerHash(qint64(2)));

  BubbleStylePatch one, two;
  one.effect = two.effect = QStringLiteral("halo");
  EXPECT_TRUE(one == two);
  // An absent field and a present one are unequal, whatever the value.
  two.wobble = 0.6;
  EXPECT_FALSE(one == two);
}

TEST(EngineImages, RawPixelsBecomeImagesAsTheyAre) {
  // Two pixels of four bytes in the order red, green, blue, alpha. The second one is half
  // transparent and must keep its full blue of 255, so the colours are not multiplied by alpha.
  RawImage raw{2, 1, QByteArray("\xff\x00\x00\xff\x00\x00\xff\x80", 8)};
  const QImage image = imageFromRaw(raw);
  ASSERT_EQ(image.size(), QSize(2, 1));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0, 255));
  EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 255, 128));
  // A 3 by 3 image needs 36 bytes and gets 8. The answer is a null image rather than a read past
  // the end of the data.
  EXPECT_TRUE(imageFromRaw(RawImage{3, 3, QByteArray(8, '\0')}).isNull());  // size does not match
  EXPECT_TRUE(imageFromRgba(QByteArray(), 0, 0).isNull());
  EXPECT_TRUE(imageFromEncoded(std::optional<QByteArray>()).isNull());
  EXPECT_TRUE(imageFromEncoded(QByteArray("not an image")).isNull());
}

QByteArray interfaceTable() {
  QFile file(QStringLiteral(QUVREL_INTERFACE_TABLE));
  // An unreadable file gives an empty table, which the callers catch with ASSERT_FALSE before
  // editing it.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the generator on a table: its error text when it refuses the table, else the line of the
// content hash it wrote.
QByteArray generateFrom(const QByteArray& text) {
  const QString dir = freshDir(QStringLiteral("interface"));
  QFile out(dir + QStringLiteral("/table.txt"));
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(text);
  // Closed before the generator starts, so that the buffered text is on disk when the other
  // process reads it.
  out.close();
  QProcess generator;
  generator.start(QStringLiteral(QUVREL_PYTHON),
                  {QStringLiteral(QUVREL_INTERFACE_GENERATOR), out.fileName(), dir + QStringLiteral("/out")});
  // A timeout after 60 seconds takes the same way out as a refusal, with whatever was written to
  // standard error.
  if (!generator.waitForFinished(60000) || generator.exitCode() != 0) return generator.readAllStandardError();
  QFile header(dir + QStringLiteral("/out/app/bridge/interface_hash.h"));
  if (!header.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : header.readAll().split('\n'))
    if (line.contains("kInterfaceContentHash")) return line;
  return {};
}

// The content hash is computed from the table: a layout change changes it, names do not.
TEST(InterfaceContentHash, FollowsTheLayoutOfTheTable) {
  const QByteArray table = interfaceTable();
  ASSERT_FALSE(table.isEmpty());
  auto hashOf = [](const QByteArray& text) { return generateFrom(text); };
  const QByteArray original = hashOf(table);
  // Ties the generator to this build: the table on disk must give the hash that was compiled into
  // the application.
  ASSERT_TRUE(original.contains(QByteArray::number(bridge::kInterfaceContentHash))) << original.constData();

  QByteArray typeChanged = table;
  typeChanged.replace("record PagePoint\n  x float32\n", "record PagePoint\n  x int32\n");
  // replace() changes nothing when its pattern is not found, so this stops the test if the table's
  // text has moved on from the pattern.
  ASSERT_NE(typeChanged, table);
  EXPECT_NE(hashOf(typeChanged), original);

  QByteArray renamed = table;
  renamed.replace("record PagePoint\n  x float32\n", "record PagePoint\n  left float32\n");
  EXPECT_EQ(hashOf(renamed), original);

  QByteArray implemented = table;
  // Marks every matching function line at once. The mark says nothing about the layout of the
  // data, so the hash has to stay.
  implemented.replace("-> uint32\n", "-> uint32 impl\n");
  EXPECT_EQ(hashOf(implemented), original);
}

// The generator refuses a table whose lines contradict each other, and says where.
TEST(InterfaceTable, RefusesLinesThatContradictEachOther) {
  const QByteArray table = interfaceTable();
  ASSERT_FALSE(table.isEmpty());
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* error;
  };
  // Each case replaces a piece of valid table text with one that breaks a single rule. The error
  // column holds the part of the generator's message that names the offending function, type or
  // number.
  const Case cases[] = {
      {"two handles that lock, held by the dispatch", "panelSession: DrawingSession) -> unit throws impl unlocked",
       "panelSession: DrawingSession) -> unit throws impl", "engineStorePanelSession takes two handles that lock"},
      {"unlocked without a handle that locks", "engineProjectExtension sync () -> text impl",
       "engineProjectExtension sync () -> text impl unlocked", "engineProjectExtension has no handle whose lock"},
      {"a lock on what is not a handle", "lock DrawingSession", "lock DrawingSession LayerInfo",
       "only handles have a lock: LayerInfo"},
      {"a second name for one function", "name engineStopStroke 38", "name engineStopStroke 38\nname engineStop 38",
       "function 38 already has a name"},
      {"a name already taken", "name engineStopStroke 38", "name engineUndo 38", "name already used: engineUndo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray edited = table;
    edited.replace(c.from, c.to);
    ASSERT_NE(edited, table);
    // The generator runs a second time only on failure, since the streamed message is evaluated
    // just then.
    EXPECT_TRUE(generateFrom(edited).contains(c.error)) << generateFrom(edited).constData();
  }
}

}  // namespace
}  // namespace quvrel::test
