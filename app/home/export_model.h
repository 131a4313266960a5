#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "bridge/engine_records.h"
#include "bridge/export_settings_builder.h"

namespace quvrel {

class UiText;

// What the export dialog is opened with, as far as its choices depend on it: whether a project
// is open and what its descriptor says, the free sheet's size, and the panel and page on screen.
struct ExportModelInput {
  bool hasProject = false;
  std::optional<ProjectInfo> projectInfo;  // the open project's descriptor, once read
  std::optional<QSize> sheetSize;          // the free sheet's canvas, in pixels
  std::optional<quint64> panelId;
  std::optional<quint64> pageId;
};

// The model behind the export dialog: what it offers for the scope and format chosen, the rules
// that keep the choices consistent, the pages an export covers, the settings sent to the engine,
// and the summary line with its size estimate. Plain state and functions; the dialog and the run
// read and change it.
class ExportModel {
 public:
  static constexpr int kMinQuality = 40;
  static constexpr int kMaxQuality = 100;
  static constexpr double kMinStripHeight = 600;
  static constexpr double kMaxStripHeight = 3000;
  // Strips are offered for pictures taller than this many times their width.
  static constexpr double kTallRatio = 1.6;

  explicit ExportModel(ExportModelInput input);

  // The choices, as the dialog shows and changes them (then normaliseChoices()).
  ExportScope scope = ExportScope::page;
  QString format;
  int dpi = 300;
  int quality = 90;
  QString colourMode = QStringLiteral("color");
  bool transparent = false;
  bool bleed = false;
  bool strips = false;
  double stripHeight = 1600;
  bool phonePreview = false;
  bool cropMarks = false;
  bool borders = true;
  int fromPage = 1;
  int toPage = 1;
  int previewIndex = 0;
  // The full output size the last preview reported.
  std::optional<std::pair<int, int>> previewSize;

  const ExportModelInput& input() const { return input_; }

  QList<ExportScope> scopeChoices() const;
  static QStringList formatsFor(ExportScope scope);
  static bool isDocument(const QString& format);
  // The page format's resolution; 300 without a project descriptor.
  int nativeDpi() const;
  // 72, 150, 300 and 600 below the native resolution, and the native one, ascending.
  QList<int> dpiChoices() const;
  QList<PageInfo> targets() const;
  // A target's label as the album screen titles the same page: "sheet_n" by position in a
  // drawing, else "album_cover" or "album_page" with the page's number.
  QString targetLabel(const PageInfo& page, const UiText& texts) const;
  int itemCount() const;
  bool isDocumentFormat() const { return isDocument(format); }
  bool qualityApplies() const;
  bool resolutionApplies() const;
  QStringList colourModes() const;
  bool transparencyApplies() const;
  bool bordersApply() const;
  bool bleedAndMarksApply() const;
  bool stripsAvailable() const;
  bool stripsOn() const { return stripsAvailable() && strips; }
  bool hasPageBrowser() const;
  // After every change: a format the scope does not offer becomes its first, JPEG has no line
  // art, and the previewed target stays among the targets.
  void normaliseChoices();
  ExportSettings buildRequest() const;

  // Bytes an export of the last previewed size is likely to take; none before a preview.
  std::optional<double> sizeEstimate() const;
  QString summaryText(const UiText& texts) const;

  // The sliders run from 0 to 1.
  static double qualitySliderOf(int quality);
  static int qualityOfSlider(double position);
  static double stripSliderOf(double height);
  static double stripHeightOfSlider(double position);

  // The file name extension of a format: "jpg" for "jpeg", "tif" for "tiff".
  static QString fileExtension(const QString& format);

 private:
  int pageCount() const;

  ExportModelInput input_;
};

}  // namespace quvrel
