#pragma once

#include <QPointer>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <QCoroTask>

#include <map>
#include <optional>
#include <vector>

#include "bridge/opaque_handle.h"
#include "core/ui_text.h"
#include "home/new_project_state.h"
#include "kit/pressable_area.h"

class QScrollArea;
class QStackedWidget;
class QVariantAnimation;

namespace quvrel {

class AppTextField;
class CloudPlacePicker;
class DialogCloseButton;
class DocumentDialogs;
class LabelledField;
class LayoutPresetTile;
class NumberStepper;
class OrientationTile;
class PageSizeTile;
class PrimaryButton;
class SecondaryButton;
class TextView;
class ThemedCheckBox;
class ToggleChip;

// Where the parts of the book preview stand in the space it is given: the page d high (the
// smallest of the height less 30, 300 and the width less 70 at the page's proportions), the
// whole preview 70 wider and 20 higher.
struct BookPreviewGeometry {
  QSizeF page;
  QSizeF box;
};
BookPreviewGeometry bookPreviewGeometry(QSizeF space, double widthMm, double heightMm);
// The cover's perspective: hinged at the left edge of the rectangle, turned by −0.22 rad about
// the vertical axis and 0.03 rad about the horizontal one, seen with a perspective factor of 0.0011.
QTransform bookCoverTransform(const QRectF& cover);
inline constexpr double kCoverPerspective = 0.0011, kCoverTurnY = -0.22, kCoverTurnX = 0.03;
// The first page behind the cover stands this far from the preview's left on the pages step, and
// the smaller distance on the others.
inline constexpr double kPageLeftOnPagesStep = 62, kPageLeftElsewhere = 44;

// The book preview: the album's cover in perspective over its first page with the chosen layout.
struct BookPreviewPainter {
  QSizeF pageMm{240, 320};
  std::vector<QPolygonF> panels{};  // the chosen layout on the page, in millimetres
  double frameWidth = 0.6;
  double pageLeft = kPageLeftElsewhere;
  QString kicker{};
  QString title{};  // trimmed; empty shows the placeholder
  QString placeholder{};
  QString author{};
  QString pagesText{};
  QString sizeText{};
  bool operator==(const BookPreviewPainter&) const = default;
  void paint(QPainter& painter, QSizeF size) const;
};

class BookPreview : public QWidget {
  Q_OBJECT
 public:
  explicit BookPreview(QWidget* parent = nullptr);
  // New inputs; the first page eases to its place for the step.
  void show(BookPreviewPainter face, bool pagesStep);
  const BookPreviewPainter& face() const { return face_; }
  double shownPageLeft() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  BookPreviewPainter face_;
  class Tween* pageLeft_;
};

// A step of the wizard in the preview panel: its icon box and two lines; tapping goes to it.
class WizardStepTile : public HoverArea {
  Q_OBJECT
 public:
  WizardStepTile(QString title, QString subtitle, Action action, QWidget* parent = nullptr);
  void setState(const QString& icon, bool current);
  const QString& icon() const { return icon_; }
  bool isCurrent() const { return current_; }
  QSize sizeHint() const override { return {260, 46}; }

 private:
  QString title_, subtitle_, icon_;
  bool current_ = false;
};

// The new-project wizard: the title, author, location and cloud place; the page format; the pages
// and their layout; then the album created from them. Closes with the created project's handle.
class NewProjectDialog : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    UiText texts;
    QString folder;                      // the projects folder
    DocumentDialogs* dialogs = nullptr;  // for Browse's save dialog
  };
  explicit NewProjectDialog(Options options, QWidget* parent = nullptr);

  static constexpr int kMaxWidth = 1060, kHeight = 700, kWideFrom = 820;
  QString windowTitleText() const;

  const NewProjectState& state() const { return state_; }
  int step() const { return state_.step; }
  bool titleError() const { return state_.titleError; }
  bool isCreating() const { return creating_; }
  const std::optional<QString>& error() const { return error_; }
  const QString& cloudPlace() const { return cloudPlace_; }
  QString targetPath() const;
  QString summary() const { return albumSummary(state_, options_.texts); }
  // What the engine is sent, from the answers cached since the last change.
  PageFormat buildSettings();
  std::optional<LayoutPreset> chosenLayout();

  // The dialog's controls, for the dialog's tests.
  AppTextField* titleField() const { return title_; }
  AppTextField* authorField() const { return author_; }
  QWidget* stepPage(int step) const;
  PrimaryButton* nextButton() const { return next_; }
  SecondaryButton* backButton() const { return back_; }
  TextView* footerText() const { return footerText_; }
  WizardStepTile* stepTile(int step) const { return stepTiles_.at(std::size_t(step)); }
  ToggleChip* profileChip(const QString& id) const;
  PageSizeTile* formatCard(const QString& id) const;  // "custom" for the custom card
  OrientationTile* orientationCard(bool landscape) const { return landscape ? landscapeCard_ : portraitCard_; }
  ToggleChip* dpiChip(int dpi) const;
  ToggleChip* readingChip(bool rightToLeft) const { return rightToLeft ? rtlChip_ : ltrChip_; }
  NumberStepper* marginStepper(int which) const { return margins_.at(std::size_t(which)); }  // margin, gutter, bleed
  QWidget* customSizeRow() const { return customSize_; }
  NumberStepper* customStepper(bool height) const { return height ? customHeight_ : customWidth_; }
  NumberStepper* pagesStepper() const { return pages_; }
  ToggleChip* pagesChip(int pages) const;
  QWidget* coverRow() const { return coverRow_; }
  LayoutPresetTile* layoutCard(const QString& id) const;  // the empty id for the grid card
  LabelledField* layoutField() const { return layoutField_; }
  QWidget* gridSteppers() const { return gridRow_; }
  NumberStepper* gridStepper(bool rows) const { return rows ? gridRows_ : gridCols_; }
  CloudPlacePicker* placePicker() const { return picker_; }
  BookPreview* preview() const { return preview_; }
  QWidget* previewPanel() const { return previewPanel_; }

  void goToStep(int target);
  void applyProfile(const AlbumProfile& profile);
  void selectFormat(const QString& id);
  void setOrientation(bool landscape);
  void setCustomWidth(double mm);
  void setCustomHeight(double mm);
  void setDpi(int dpi);
  void setRightToLeft(bool rightToLeft);
  void setMargins(double margin, double gutter, double bleed);
  void setPages(double pages);
  void toggleCover();
  void setLayoutId(const QString& id);
  void setGrid(double columns, double rows);
  void setCloudPlace(const QString& place);
  QCoro::Task<> create();
  QCoro::Task<> browse();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString t(const QString& key) const { return options_.texts.text(key); }
  QWidget* buildPreviewPanel();
  QWidget* stepHeader(int step);
  QWidget* buildFieldsStep();
  QWidget* buildFormatStep();
  QWidget* buildPagesStep();
  void readEngineLists();
  // A state change: the engine's answers are asked again once, then every control is refreshed.
  void changed();
  void refresh();
  void refreshFormatStep();
  void refreshPagesStep();
  void showStep(int previous);
  std::vector<QPolygonF> outlinesOf(const LayoutPreset& layout);
  void focusTitle();
  void startCreate();

  Options options_;
  NewProjectState state_;
  QString cloudPlace_;
  std::optional<QString> chosenPath_;
  bool creating_ = false;
  std::optional<QString> error_;
  // The engine's answers for the current values, asked once per change.
  std::optional<PageFormat> settings_;
  std::optional<std::optional<LayoutPreset>> chosen_;
  std::map<QString, std::vector<QPolygonF>> outlines_;  // by layout id and grid

  QWidget* previewPanel_ = nullptr;
  TextView* previewHeading_ = nullptr;
  BookPreview* preview_ = nullptr;
  std::vector<WizardStepTile*> stepTiles_;
  QScrollArea* scroll_ = nullptr;
  QStackedWidget* steps_ = nullptr;
  QVariantAnimation* stepEntrance_ = nullptr;
  DialogCloseButton* close_ = nullptr;
  SecondaryButton* back_ = nullptr;
  TextView* footerText_ = nullptr;
  PrimaryButton* next_ = nullptr;

  AppTextField* title_ = nullptr;
  LabelledField* titleBlock_ = nullptr;
  AppTextField* author_ = nullptr;
  TextView* location_ = nullptr;
  CloudPlacePicker* picker_ = nullptr;

  std::vector<std::pair<QString, ToggleChip*>> profileChips_;
  std::vector<std::pair<QString, PageSizeTile*>> formatCardList_;
  LabelledField* orientationField_ = nullptr;
  OrientationTile* portraitCard_ = nullptr;
  OrientationTile* landscapeCard_ = nullptr;
  QWidget* customSize_ = nullptr;
  NumberStepper* customWidth_ = nullptr;
  NumberStepper* customHeight_ = nullptr;
  std::vector<std::pair<int, ToggleChip*>> dpiChips_;
  ToggleChip* ltrChip_ = nullptr;
  ToggleChip* rtlChip_ = nullptr;
  std::vector<NumberStepper*> margins_;

  NumberStepper* pages_ = nullptr;
  std::vector<std::pair<int, ToggleChip*>> pagesChips_;
  QWidget* coverRow_ = nullptr;
  ThemedCheckBox* coverBox_ = nullptr;
  LabelledField* layoutField_ = nullptr;
  std::vector<std::pair<QString, LayoutPresetTile*>> layoutCardList_;
  QWidget* gridRow_ = nullptr;
  NumberStepper* gridCols_ = nullptr;
  NumberStepper* gridRows_ = nullptr;
};

// Shows the wizard over the context's window; the created album, or none when it was closed.
QCoro::Task<std::optional<ProjectHandle>> showNewProjectDialog(QWidget* context, NewProjectDialog::Options options);

}  // namespace quvrel
