// The size lists and the arithmetic of the new-drawing and new-project dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "home/size_presets.h"

namespace quvrel {
namespace {

TEST(SizePresets, PresetsConvertAtTheResolutionAndTurnWithTheOrientation) {
  // Presets given in millimetres scale with the resolution: a4 at 300 dpi is 210 / 25.4 × 300 =
  // 2480.3, so 2480 px wide. Those given in pixels, such as hd, keep their size at 72 and 600 dpi
  // alike. An id that is not found gives the a4 size.
  const struct {
    const char* id;
    int dpi;
    bool landscape;
    QSize expected;
  } cases[] = {
      {"a4", 300, false, {2480, 3508}}, {"a5", 72, false, {420, 595}},     {"a3", 600, true, {9921, 7016}},
      {"hd", 72, true, {1920, 1080}},   {"hd", 600, true, {1920, 1080}},   {"hd", 300, false, {1080, 1920}},
      {"post-square", 300, true, {2160, 2160}}, {"post-square", 300, false, {2160, 2160}},
      {"story", 150, false, {1080, 1920}}, {"no-such-id", 300, false, {2480, 3508}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 at %2 dpi, landscape %3").arg(c.id).arg(c.dpi).arg(c.landscape).toStdString());
    EXPECT_EQ(presetSizePx(drawingSizePreset(QString::fromLatin1(c.id)), c.dpi, c.landscape), c.expected);
  }
  EXPECT_EQ(drawingSizePreset(QStringLiteral("custom")).id, QStringLiteral("a4")) << "custom is not an entry";
}

TEST(SizePresets, ConversionsAndTheShortNumberForm) {
  EXPECT_EQ(mmToPx(0.5 * 25.4 / 300, 300), 1) << "a half rounds away from zero";
  EXPECT_EQ(mmToPx(-0.5 * 25.4 / 300, 300), -1);
  EXPECT_EQ(formatNumberShort(pxToMm(2480, 300)), QStringLiteral("210.0")) << "2480 px is 209.97 mm";
  EXPECT_EQ(formatNumberShort(pxToMm(3508, 300)), QStringLiteral("297.0"));
  // A whole value is written without decimals, the others with one. Whether it is whole is settled
  // before the rounding, so 209.97 becomes 210.0 while 210 has no decimal.
  const struct {
    double value;
    const char* text;
  } numbers[] = {{210, "210"}, {297.0, "297"}, {148.5, "148.5"}, {25.4, "25.4"}, {0, "0"}, {-3.25, "-3.3"}, {209.97, "210.0"}};
  for (const auto& n : numbers) EXPECT_EQ(formatNumberShort(n.value), QString::fromLatin1(n.text)) << n.text;
  EXPECT_EQ(pixelSizeText(QSize(1920, 1080)), QStringLiteral("1920 × 1080 px"));
}

TEST(SizePresets, DrawingSizeLimits) {
  // A centimetre is rounded up to whole pixels: 300 / 2.54 = 118.1 gives 119. The smallest side is
  // that centimetre or 64 px, whichever is greater, so 64 decides at 72 and 150 dpi.
  const struct {
    int dpi, centimetre, smallest;
  } sides[] = {{72, 29, 64}, {150, 60, 64}, {300, 119, 119}, {600, 237, 237}};
  for (const auto& s : sides) {
    SCOPED_TRACE(s.dpi);
    EXPECT_EQ(centimetrePx(s.dpi), s.centimetre);
    EXPECT_EQ(minDrawingSidePx(s.dpi), s.smallest);
  }
  // Both limits are inclusive: 64 and 16384 pass. The problem carries the limit that was broken,
  // or 0 when there is no size. The lower limit is tested first, so 20000 × 100 at 300 dpi is
  // reported as too small although its long side is too large as well.
  const struct {
    const char* name;
    std::optional<QSize> size;
    int dpi;
    std::optional<SizeProblem> problem;
  } cases[] = {
      {"not a number", std::nullopt, 300, SizeProblem{"nd_size_missing", 0}},
      {"60 × 2000 at 150", QSize(60, 2000), 150, SizeProblem{"nd_size_small", 64}},
      {"63 × 63 at 72", QSize(63, 63), 72, SizeProblem{"nd_size_small", 64}},
      {"64 × 64 at 72", QSize(64, 64), 72, std::nullopt},
      {"16384 long side", QSize(16384, 500), 300, std::nullopt},
      {"16385 long side", QSize(500, 16385), 300, SizeProblem{"nd_size_large", 16384}},
      {"20000 × 500 at 300", QSize(20000, 500), 300, SizeProblem{"nd_size_large", 16384}},
      {"short side first", QSize(20000, 100), 300, SizeProblem{"nd_size_small", 119}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(drawingSizeProblem(c.size, c.dpi), c.problem);
  }
}

TEST(SizePresets, AlbumSidesAreHeldToWhatTheResolutionAllows) {
  // The 1000 mm ceiling holds at 150 and 300 dpi; at 600 dpi it drops to 677 mm, about 15992 px.
  EXPECT_EQ(largestAlbumSideMm(150), 1000);
  EXPECT_EQ(largestAlbumSideMm(300), 1000);
  EXPECT_EQ(largestAlbumSideMm(600), 677);
  EXPECT_EQ(clampAlbumSideMm(700, 600), 677);
  EXPECT_EQ(clampAlbumSideMm(40, 300), 50);
  AlbumValues values;
  values.formatId = customAlbumFormat;
  values.customWidth = 800;
  values.customHeight = 1000;
  values.dpi = 600;
  // Each custom side is clamped on its own, so 800 × 1000 becomes a square and the proportions are
  // lost.
  EXPECT_EQ(albumPageSizeMm(values, {}), QSizeF(677, 677));
}

TEST(SizePresets, ProfilesMatchAndApply) {
  const auto& profiles = albumProfiles();
  auto profile = [&](const char* id) {
    return *std::find_if(profiles.begin(), profiles.end(), [&](const AlbumProfile& p) { return p.id == id; });
  };
  // Collects each matching profile in list order, so comparing with a one-entry list also proves
  // that no other profile matches.
  auto matching = [&](const AlbumValues& v) {
    QStringList ids;
    for (const AlbumProfile& p : profiles)
      if (sameSize(v, p)) ids << p.id;
    return ids;
  };
  AlbumValues values;
  EXPECT_EQ(matching(values), QStringList{"euro"}) << "the dialog starts on the euro profile";
  AlbumValues turned = values;
  turned.landscape = true;
  EXPECT_EQ(matching(turned), QStringList{"euro"}) << "the orientation is not compared";
  AlbumValues wider = values;
  wider.gutterMm = 5;
  EXPECT_TRUE(matching(wider).isEmpty());

  // The values still have landscape set from above, so the checks below show that applying a
  // profile resets it.
  applyProfile(turned, profile("webtoon"));
  EXPECT_EQ(turned.formatId, customAlbumFormat);
  EXPECT_EQ(QSizeF(turned.customWidth, turned.customHeight), QSizeF(210, 840));
  EXPECT_EQ(turned.dpi, 150);
  EXPECT_EQ(turned.marginMm + turned.gutterMm + turned.bleedMm, 0);
  EXPECT_EQ(turned.layoutId, QStringLiteral("splash"));
  EXPECT_EQ(turned.pages, 4);
  EXPECT_FALSE(turned.cover);
  EXPECT_FALSE(turned.landscape);
  EXPECT_EQ(matching(turned), QStringList{"webtoon"});

  // Starts from the webtoon values so that there is a custom size to keep. The profile still
  // matches afterwards, so the leftover 210 × 840 does not count once a listed format is chosen.
  AlbumValues manga = turned;
  applyProfile(manga, profile("manga"));
  EXPECT_EQ(manga.formatId, QStringLiteral("b5-manga"));
  EXPECT_EQ(QSizeF(manga.customWidth, manga.customHeight), QSizeF(210, 840)) << "a format profile keeps the custom size";
  EXPECT_TRUE(manga.rightToLeft);
  EXPECT_EQ(matching(manga), QStringList{"manga"});
}

TEST(SizePresets, TheCurrentFormatFallsBackToTheFirst) {
  const std::vector<PagePreset> formats = {{"album", 240, 320, false}, {"b5-manga", 182, 257, true}};
  EXPECT_EQ(currentFormat(formats, QStringLiteral("b5-manga"))->id, QStringLiteral("b5-manga"));
  EXPECT_EQ(currentFormat(formats, QStringLiteral("letter"))->id, QStringLiteral("album"));
  // An empty list has no first entry to fall back to and gives null, which a caller must check
  // for.
  EXPECT_EQ(currentFormat({}, QStringLiteral("album")), nullptr);
  AlbumValues values;
  values.formatId = QStringLiteral("b5-manga");
  values.landscape = true;
  EXPECT_EQ(albumPageSizeMm(values, formats), QSizeF(257, 182));
}

}  // namespace
}  // namespace quvrel
