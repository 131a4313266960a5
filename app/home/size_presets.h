#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "bridge/engine_records.h"
#include "kit/number_text.h"

// The size lists and the size arithmetic shared by the new-drawing and new-project dialogs.
namespace quvrel {

// One entry of the drawing size list: paper sizes in millimetres (converted at the chosen
// resolution) or screen and social sizes in pixels (kept whatever the resolution).
struct PaperSizePreset {
  QString id;     // also the text key "nd_size_" + id
  QString group;  // "paper", "screen" or "social"
  std::optional<QSizeF> mm;
  std::optional<QSize> px;
};

const std::vector<PaperSizePreset>& drawingSizePresets();
// The preset of that id, "a4" when there is none.
const PaperSizePreset& drawingSizePreset(const QString& id);
inline constexpr std::array<const char*, 3> drawingSizeGroups = {"paper", "screen", "social"};
inline const QString customSizeId = QStringLiteral("custom");

inline constexpr std::array<int, 4> drawingResolutions = {72, 150, 300, 600};
inline constexpr int defaultDrawingDpi = 300;
inline constexpr int maxDrawingSheets = 99;
inline constexpr int maxDrawingSidePx = 16384;
inline constexpr int smallestDrawingSidePx = 64;
inline constexpr int maxTitleLength = 120;

// Millimetres to pixels at the resolution, halves away from zero; and back.
int mmToPx(double mm, int dpi);
double pxToMm(double px, int dpi);
QSize mmToPx(QSizeF mm, int dpi);
// One centimetre in pixels, taken up: 29 at 72 dpi, 119 at 300.
int centimetrePx(int dpi);
// The shortest side a drawing may have: a centimetre, and never below 64 px.
int minDrawingSidePx(int dpi);

// "2480 × 3508 px"; the millimetre form is the kit's pageSizeText.
QString pixelSizeText(QSize px);

// Width and height exchanged when the landscape flag differs from the size's own orientation;
// a square never swaps.
QSize oriented(QSize size, bool landscape);
QSizeF oriented(QSizeF size, bool landscape);
inline bool isLandscape(QSizeF size) { return size.width() > size.height(); }

// The drawing's size in pixels, the preset's pixel size or its paper size at the resolution,
// turned to the orientation.
QSize presetSizePx(const PaperSizePreset& preset, int dpi, bool landscape);
// What is wrong with a drawing of that size at the resolution: the text key and its {n}.
struct SizeProblem {
  QString key;
  int n = 0;
  bool operator==(const SizeProblem&) const = default;
};
std::optional<SizeProblem> drawingSizeProblem(std::optional<QSize> sizePx, int dpi);

// Albums.
inline constexpr std::array<int, 3> albumResolutions = {150, 300, 600};
inline constexpr std::array<int, 5> albumQuickPageCounts = {8, 24, 32, 48, 62};
inline constexpr int maxAlbumPages = 998;
inline constexpr double smallestAlbumSideMm = 50;
// The largest page side at the resolution: floor(16000 ÷ dpi × 25.4) held to 50 … 1000 mm.
double largestAlbumSideMm(int dpi);
double clampAlbumSideMm(double mm, int dpi);
inline const QString defaultAlbumFormat = QStringLiteral("album");
inline const QString customAlbumFormat = QStringLiteral("custom");
// The format whose engine defaults a custom size starts from.
inline const QString customSizeBaseFormat = QStringLiteral("a4");

struct AlbumProfile {
  QString id;      // text keys "np_profile_" + id and that + "_sub"
  QString format;  // a format id or "custom"
  std::optional<QSizeF> customSize;
  int dpi = 300;
  bool rightToLeft = false;
  double marginMm = 0, gutterMm = 0, bleedMm = 0;
  QString layout;
  double pages = 1;
  bool cover = false;
};
const std::vector<AlbumProfile>& albumProfiles();

// The album values of the new-project dialog that a profile sets; they start equal to "euro".
struct AlbumValues {
  QString formatId = defaultAlbumFormat;
  double customWidth = 210, customHeight = 297;
  bool landscape = false;
  int dpi = 300;
  bool rightToLeft = false;
  double marginMm = 12, gutterMm = 4, bleedMm = 3;
  QString layoutId = QStringLiteral("grid6");
  double pages = 48;
  bool cover = true;
  bool operator==(const AlbumValues&) const = default;
};
// Whether the values are the profile's; the orientation is not compared, nor the custom size of
// a profile without one.
bool sameSize(const AlbumValues& values, const AlbumProfile& profile);
void applyProfile(AlbumValues& values, const AlbumProfile& profile);

// The format of that id in the engine's list, or the list's first; none for an empty list.
const PagePreset* currentFormat(const std::vector<PagePreset>& formats, const QString& id);
// The page size the album is created on: the format's (or the custom size), clamped to the limits
// and turned to the orientation.
QSizeF albumPageSizeMm(const AlbumValues& values, const std::vector<PagePreset>& formats);

}  // namespace quvrel
