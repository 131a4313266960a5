/*
 * Checks the bridge's binary format from both ends: what a WireWriter produces is compared with
 * literal hex, and literal hex is read back through a WireReader. The writer takes its buffer from
 * the loaded library, so writer tests start with a FakeEngine and use its count of live buffers to
 * see that memory goes back. Reader tests work on plain bytes and need no engine. Because the
 * expected bytes are spelled out, a mistake made alike in both halves still shows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "bridge/bridge_errors.h"
#include "bridge/wire_reader.h"
#include "bridge/wire_writer.h"
#include "fake_engine_control.h"

namespace quvrel::test {
namespace {

using bridge::WireReader;
using bridge::WireWriter;

// Pins the layout byte by byte. Text, bytes and lists start with a 32-bit count, low byte first,
// and an optional starts with one byte, 0 or 1. The list of "a" and an empty text is therefore
// count 2, length 1, 61, length 0.
TEST(WireWriter, WritesEachTypeLittleEndianWithoutTagsOrPadding) {
  FakeEngine fake;
  struct Case {
    const char* name;
    std::function<void(WireWriter&)> write;
    const char* hex;
  };
  const Case cases[] = {
      {"text abc", [](WireWriter& w) { w.putText(QStringLiteral("abc")); }, "03000000616263"},
      {"empty text", [](WireWriter& w) { w.putText(QString()); }, "00000000"},
      {"text in UTF-8", [](WireWriter& w) { w.putText(QStringLiteral("é")); }, "02000000c3a9"},
      {"absent optional text",
       [](WireWriter& w) { w.putOptional(std::optional<QString>(), [](WireWriter& w, const QString& t) { w.putText(t); }); },
       "00"},
      {"present empty text",
       [](WireWriter& w) {
         w.putOptional(std::optional<QString>(QString()), [](WireWriter& w, const QString& t) { w.putText(t); });
       },
       "0100000000"},
      {"true and false", [](WireWriter& w) { w.putBool(true); w.putBool(false); }, "0100"},
      {"uint8 keeps the low 8 bits", [](WireWriter& w) { w.putUint8(0x1FF); }, "ff"},
      {"int32 minus one", [](WireWriter& w) { w.putInt32(-1); }, "ffffffff"},
      {"int32 keeps the low 32 bits", [](WireWriter& w) { w.putInt32(0x123456789LL); }, "89674523"},
      {"uint32 high value", [](WireWriter& w) { w.putUint32(0xFF6F3A21u); }, "213a6fff"},
      {"uint64 top bit", [](WireWriter& w) { w.putUint64(0x8000000000000001ull); }, "0100000000000080"},
      {"float32 of 0.1", [](WireWriter& w) { w.putFloat32(0.1); }, "cdcccc3d"},
      {"float32 list from doubles", [](WireWriter& w) { w.putFloat32List(QList<double>{1.0, -2.0}); },
       "020000000000803f000000c0"},
      {"uint32 list from integers", [](WireWriter& w) { w.putUint32List(QList<qint64>{1, 0x1FFFFFFFFLL}); },
       "0200000001000000ffffffff"},
      {"uint64 list", [](WireWriter& w) { w.putUint64List(QList<quint64>{7}); }, "010000000700000000000000"},
      {"bytes", [](WireWriter& w) { w.putBytes(QByteArray("\x00\xff", 2)); }, "0200000000ff"},
      {"list of texts",
       [](WireWriter& w) {
         w.putList(QList<QString>{QStringLiteral("a"), QString()}, [](WireWriter& w, const QString& t) { w.putText(t); });
       },
       "02000000010000006100000000"},
      {"nothing", [](WireWriter&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // toHex gives lower-case digits without separators, so the expected strings must be written
    // that way.
    EXPECT_EQ(writtenBytes(*fake.library(), c.write).toHex(), QByteArray(c.hex));
  }
  // Covers all the cases at once: a buffer kept by one of them would leave the count above zero.
  EXPECT_EQ(fake.liveBuffers(), 0);
}

// Follows the capacity from 8 to 16 to 113, then checks that a finished writer refuses both more
// data and a second finish.
TEST(WireWriter, GrowsByDoublingAndFinishesOnce) {
  FakeEngine fake;
  WireWriter writer(*fake.library());
  EXPECT_EQ(writer.capacity(), 8);
  writer.putInt32(1);
  writer.putUint8(1);
  writer.putUint8(1);
  writer.putUint8(1);
  writer.putUint8(1);  // a single byte may fill the buffer exactly
  // Four bytes of the int32 and four single ones make 8, the starting capacity.
  EXPECT_EQ(writer.capacity(), 8);
  writer.putUint8(1);  // no room left: doubled
  EXPECT_EQ(writer.capacity(), 16);
  writer.putBytes(QByteArray(100, 'x'));  // more than double: the size needed
  // 9 bytes are in use, and the length prefix takes 4 more before the 100. The 113 needed exceed
  // twice 16, so the capacity becomes exactly that.
  EXPECT_EQ(writer.capacity(), 9 + 4 + 100);
  // After finish the buffer belongs to the caller, which is why the test ends by freeing it
  // itself, passing the capacity and not the used size.
  const bridge::WireBuffer buffer = writer.finish();
  EXPECT_EQ(buffer.used, 113);
  EXPECT_THROW(writer.finish(), StateError);
  EXPECT_THROW(writer.putUint8(0), StateError);
  fake.library()->bufferFree()(buffer.data, buffer.capacity);
}

// Differs from single bytes, which may fill the last place: 8 bytes written into an empty buffer
// of 8 already double it to 16.
TEST(WireWriter, MultiByteValueThatWouldFillTheBufferExactlyGrowsIt) {
  FakeEngine fake;
  WireWriter writer(*fake.library());
  writer.putUint64(1);
  EXPECT_EQ(writer.capacity(), 16);
}

TEST(WireWriter, UnfinishedWriterGivesItsBufferBack) {
  FakeEngine fake;
  {
    // The inner scope destroys the writer before the last count is taken. No finish is called, so
    // the destructor is what returns the buffer.
    WireWriter writer(*fake.library());
    writer.putBytes(QByteArray(64, 'x'));
    EXPECT_EQ(fake.liveBuffers(), 1);
  }
  EXPECT_EQ(fake.liveBuffers(), 0);
}

// One reader goes through the whole sequence, so the reads must keep the order of the hex groups.
// A read that took too many or too few bytes would shift the ones after it.
TEST(WireReader, ReadsEachType) {
  const QByteArray bytes = hexBytes(
      "02"                // bool: any non-zero is true
      "ff"                // uint8
      "feffffff"          // int32 -2
      "feffffff"          // uint32
      "cdcccc3d"          // float32 0.1
      "ffffffffffffffff"  // uint64 max
      "03000000616263"    // text
      "020000000000803f000000c0"  // float32 list
      "0100000005000000"          // uint32 list
      "00"                        // absent optional
      "0102000000c3a9");          // present optional text
  WireReader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
  EXPECT_TRUE(r.readBool());
  EXPECT_EQ(r.readUint8(), 255);
  EXPECT_EQ(r.readInt32(), -2);
  EXPECT_EQ(r.readUint32(), 0xFFFFFFFEu);
  // The four bytes hold the nearest float to 0.1, which widened to double differs from the double
  // 0.1.
  EXPECT_EQ(r.readFloat32(), double(0.1f));
  EXPECT_EQ(r.readUint64(), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(r.readText(), QStringLiteral("abc"));
  EXPECT_EQ(r.readFloat32List(), (QList<float>{1.0f, -2.0f}));
  EXPECT_EQ(r.readUint32List(), QList<quint32>{5});
  auto text = [](WireReader& r) { return r.readText(); };
  EXPECT_EQ(r.readOptional(text), std::nullopt);
  EXPECT_EQ(r.readOptional(text), std::optional<QString>(QStringLiteral("é")));
  // Nothing left over shows that the reads together consumed exactly the bytes given.
  EXPECT_EQ(r.remaining(), 0);
}

// Separates two kinds of refusal: a count or value that runs past the reply is a range error,
// while text whose bytes are all there but are not valid UTF-8 is a format error.
TEST(WireReader, RefusesShortAndMalformedReplies) {
  struct Case {
    const char* name;
    const char* hex;
    std::function<void(WireReader&)> read;
    bool formatError;  // else a range error
  };
  // The counts are hostile in different ways. ffffffff is -1 as a signed count, and ffffff7f is
  // 2147483647 with no elements behind it, which must fail before such a list is filled. The cut
  // float list promises 2 values, 8 bytes, and has 3.
  const Case cases[] = {
      {"int32 from three bytes", "010203", [](WireReader& r) { r.readInt32(); }, false},
      {"text longer than the reply", "05000000616263", [](WireReader& r) { r.readText(); }, false},
      {"negative count", "ffffffff", [](WireReader& r) { r.readBytes(); }, false},
      {"float list cut short", "02000000000000", [](WireReader& r) { r.readFloat32List(); }, false},
      {"huge list count", "ffffff7f", [](WireReader& r) { r.readUint32List(); }, false},
      {"empty reply", "", [](WireReader& r) { r.readBool(); }, false},
      {"invalid UTF-8 byte", "02000000c328", [](WireReader& r) { r.readText(); }, true},
      {"truncated UTF-8 sequence", "02000000e282", [](WireReader& r) { r.readText(); }, true},
      {"encoded surrogate", "03000000eda080", [](WireReader& r) { r.readText(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bytes = hexBytes(c.hex);
    WireReader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
    if (c.formatError)
      EXPECT_THROW(c.read(r), FormatException);
    else
      EXPECT_THROW(c.read(r), bridge::RangeError);
  }
}

TEST(WireReader, DecodedValuesAreCopies) {
  QByteArray bytes = hexBytes("03000000616263");
  WireReader r(reinterpret_cast<const std::uint8_t*>(bytes.constData()), bytes.size());
  const QString text = r.readText();
  // Overwrites the reply's memory after the read. A text that still pointed into it would now show
  // zeros.
  bytes.fill('\0');
  EXPECT_EQ(text, QStringLiteral("abc"));
}

}  // namespace
}  // namespace quvrel::test
