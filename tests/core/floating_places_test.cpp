// Where the board preview and reference windows may go and how large they may be, and the
// decoder of pictures from outside: what it shows and what it refuses.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

#include "base/async.h"
#include "base/errors.h"
#include "core/error_phrases.h"
#include "core/ui_image.h"
#include "core/window_places.h"
#include "core_test_util.h"

namespace quvrel::test {
namespace {

// The horizontal limits are 80 minus the window's width and the area's width minus 80: a window
// 300 wide in an area of 1200 stays between -220 and 1120. Vertically the title bar of 34 must
// fit, so 800 gives 0 to 766. In an area 20 high the lower limit would be -14, and the top edge
// wins. At a width of 50 the limits cross, -20 against -30, and the left one is kept.
TEST(FloatingPlaces, AMovedWindowKeeps80PxInsideAndItsTitleBarReachable) {
  struct Case {
    const char* name;
    QPointF place;
    QSizeF size;
    QPointF delta;
    QSizeF area;
    QPointF expected;
  };
  const Case cases[] = {
      {"free move", {100, 100}, {300, 340}, {20, -30}, {1200, 800}, {120, 70}},
      {"far left", {100, 100}, {300, 340}, {-5000, 0}, {1200, 800}, {-220, 100}},
      {"far right", {100, 100}, {300, 340}, {5000, 0}, {1200, 800}, {1120, 100}},
      {"above the top", {100, 100}, {300, 340}, {0, -5000}, {1200, 800}, {100, 0}},
      {"below the bottom", {100, 100}, {300, 340}, {0, 5000}, {1200, 800}, {100, 766}},
      {"an area 20 high", {100, 100}, {300, 340}, {0, 50}, {1200, 20}, {100, 0}},
      {"an area narrower than the reach: the left bound wins", {10, 10}, {100, 340}, {500, 0}, {50, 800}, {-20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(movedWindowPlace(c.place, c.size, c.delta, c.area), c.expected);
  }
}

// Width and height are limited separately, and each window has its own range: 160 × 120 to 900 ×
// 900 for the reference, 180 × 200 to 1200 × 1200 for the board. Within the range the change is
// simply added, so 340 - 20 gives 320.
TEST(FloatingPlaces, ResizingStopsAtEachWindowsRange) {
  EXPECT_EQ(resizedWindow({300, 340}, {-500, -500}, referenceSizeRange()), QSizeF(160, 120));
  EXPECT_EQ(resizedWindow({300, 340}, {5000, 5000}, referenceSizeRange()), QSizeF(900, 900));
  EXPECT_EQ(resizedWindow({240, 340}, {-500, -500}, boardSizeRange()), QSizeF(180, 200));
  EXPECT_EQ(resizedWindow({240, 340}, {5000, 5000}, boardSizeRange()), QSizeF(1200, 1200));
  EXPECT_EQ(resizedWindow({240, 340}, {10, -20}, boardSizeRange()), QSizeF(250, 320));
}

// The width of 300 is kept and the height follows the picture, plus 34 for the title bar: 1000 ×
// 500 gives 150 + 34 = 184. The tall picture would need 3034 and is held at 900. A side of zero
// has no aspect, so no size is returned.
TEST(FloatingPlaces, TheReferenceWindowTakesThePicturesAspectBelowItsTitleBar) {
  struct Case {
    const char* name;
    QSize picture;
    std::optional<QSizeF> expected;
  };
  const Case cases[] = {
      {"landscape", {1000, 500}, QSizeF(300, 184)},
      {"square", {640, 640}, QSizeF(300, 334)},
      {"very tall, kept within reach", {100, 1000}, QSizeF(300, 900)},
      {"no width", {0, 10}, std::nullopt},
      {"no height", {10, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(referenceSizeFor(c.picture, {300, 340}), c.expected);
  }
}

// Returns a value, so a failed write can only be reported with EXPECT; ASSERT needs a void
// function.
QByteArray encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return bytes;
}

// A PNG whose header claims a picture of width × height, with no pixel data behind it.
QByteArray pngClaiming(quint32 width, quint32 height) {
  // Starts from a real 4 × 4 PNG and patches its header. The signature takes 8 bytes and the
  // chunk's length and type 4 each, so the width starts at byte 16 and the height at 20.
  QByteArray bytes = encoded(QImage(4, 4, QImage::Format_ARGB32), "png");
  auto put32 = [&](int at, quint32 v) {
    // PNG stores numbers with the highest byte first: 60000 becomes 00 00 EA 60.
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
  };
  put32(16, width);
  put32(20, height);
  // The header chunk's CRC over its type and data, so that only the size is wrong.
  quint32 crc = 0xFFFFFFFFu;
  // Covers bytes 12 to 28, the 4 of the type and the 13 of the data. A wrong checksum could get
  // the file refused for that reason, and the size limit would go untested.
  for (int i = 12; i < 29; ++i) {
    crc ^= quint8(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  // The checksum is stored inverted, right after the data it covers.
  put32(29, ~crc);
  return bytes;
}

TEST(PictureDecoding, ShowsAPictureAndRefusesWhatCannotBeOne) {
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 30));
  const QByteArray jpeg = encoded(picture, "jpeg");
  const QByteArray bmp = encoded(picture, "bmp");
  QByteArray noise(4096, Qt::Uninitialized);
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  QRandomGenerator generator(42);
  for (char& c : noise) c = char(generator.bounded(256));
  struct Case {
    const char* name;
    QByteArray bytes;
    bool shows;
    const char* reason = "";
  };
  const Case cases[] = {
      {"a valid PNG", encoded(picture, "png"), true},
      {"a valid JPEG", jpeg, true},
      {"a PNG claiming 60 000 × 60 000", pngClaiming(60000, 60000), false, "over 16384 px"},
      {"a PNG claiming 16 385 × 10", pngClaiming(16385, 10), false, "over 16384 px"},
      {"a JPEG cut in half", jpeg.left(jpeg.size() / 2), false},
      {"a JPEG without its end, which a decoder fills in grey", jpeg.left(jpeg.size() - 40), false, "cut short"},
      {"a truncated BMP", bmp.left(bmp.size() - 200), false, "cut short"},
      {"random bytes", noise, false, "not an image"},
      {"nothing", QByteArray(), false, "no data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const QImage image = decodePictureBytes(c.bytes);
      // Reached only when decoding succeeded, so a case that should have been refused fails here.
      EXPECT_TRUE(c.shows);
      EXPECT_EQ(image.size(), QSize(40, 20));
    } catch (const ImageDecodeError& error) {
      EXPECT_FALSE(c.shows) << error.what();
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.reason))) << error.what();
      // The message must contain this phrase as well as its specific reason, because errors are
      // classed by their text.
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(error_phrases::unreadableImage.data())))
          << "classed as the user's error";
    }
  }
}

TEST(PictureDecoding, DecodesOffTheCallingThread) {
  QImage picture(8, 6, QImage::Format_RGB32);
  picture.fill(Qt::green);
  QSize decoded;
  QString refused;
  bool done = false;
  // The captures live in the closure and not in the coroutine itself, so the closure is handed
  // over whole. The results are written through references to the locals above, which the test
  // keeps alive while it waits.
  startDetachedCall([&, bytes = encoded(picture, "png")]() -> QCoro::Task<> {
    auto decoding = decodeUiImage(bytes);
    decoded = (co_await std::move(decoding)).size();
    // The refusal must reach the awaiting coroutine as the same exception type that
    // decodePictureBytes throws directly.
    try {
      auto failing = decodeUiImage(QByteArray("not a picture"));
      co_await std::move(failing);
    } catch (const ImageDecodeError& error) {
      refused = QString::fromUtf8(error.what());
    }
    done = true;
  });
  // The event loop has to run for the coroutine to resume. Stopping here on a timeout keeps the
  // checks below from reading results that were never set.
  ASSERT_TRUE(processEventsUntil([&] { return done; }));
  EXPECT_EQ(decoded, QSize(8, 6));
  EXPECT_TRUE(refused.contains(QStringLiteral("not an image"))) << refused.toStdString();
}

}  // namespace
}  // namespace quvrel::test
