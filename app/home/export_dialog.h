#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "bridge/opaque_handle.h"
#include "core/ui_text.h"
#include "home/export_model.h"

class QBoxLayout;
class QScrollArea;

namespace quvrel {

class DialogCloseButton;
class DocumentController;
class ExportCheckRow;
class LabelledField;
class NumberStepper;
class PageArrowButton;
class PhonePreview;
class PrimaryButton;
class SecondaryButton;
class TextView;
class ToggleChip;
class ValueSlider;

// What the export dialog is opened with.
struct ExportDialogInput {
  UiText texts;
  std::optional<ProjectHandle> project;  // absent for a free sheet
  std::optional<DrawingSession> sheet;   // the free sheet, only without a project
  std::optional<quint64> panelId;
  std::optional<quint64> pageId;
  // Saves the open work first; the export goes on only on true.
  std::function<QCoro::Task<bool>()> prepare;
};

// The export dialog: a preview of the current target made by the engine with the very settings an
// export would send, the choices, and the run that writes the files one item after the other, with
// progress, cancel and the result shown in the file manager.
class ExportDialog : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxWidth = 1000, kHeight = 720;
  static constexpr int kPreviewSize = 720;
  static constexpr int kPreviewDelayMs = 140;
  static constexpr int kWideFrom = 900;  // window widths above this put the preview beside the options
  static constexpr int kPreviewColumnWidth = 380;

  explicit ExportDialog(ExportDialogInput input, QWidget* parent = nullptr);
  ~ExportDialog() override;

  const ExportModel& model() const { return model_; }
  QString windowTitleText() const;

  // Every change of a choice: the state, then a preview refresh 140 ms after the last change.
  void applyChange(const std::function<void(ExportModel&)>& change);
  void stepPreview(int step);
  QCoro::Task<> refreshPreview();
  QCoro::Task<> startExport();
  void requestCancel();
  void openResultFolder();

  bool isRunning() const { return running_; }
  bool cancelRequested() const { return cancelRequested_; }
  int doneCount() const { return doneCount_; }
  int totalCount() const { return totalCount_; }
  const std::optional<QString>& errorText() const { return errorText_; }
  const std::optional<QString>& resultPath() const { return resultPath_; }
  const QImage& previewImage() const { return previewImage_; }
  int previewGeneration() const { return previewGeneration_; }
  bool isWide() const { return wide_; }
  QList<double> stripCuts() const;
  QString captionText() const;

  // The dialog's controls, for its tests.
  QWidget* previewColumn() const { return previewColumn_; }
  QWidget* optionsColumn() const { return optionsColumn_; }
  PhonePreview* phonePreview() const { return phone_; }
  PageArrowButton* previousButton() const { return previous_; }
  PageArrowButton* nextButton() const { return next_; }
  ToggleChip* scopeChip(ExportScope scope) const;
  ToggleChip* formatChip(const QString& format) const;
  ExportCheckRow* checkRow(const QString& key) const;
  PrimaryButton* startButton() const { return start_; }
  SecondaryButton* cancelButton() const { return cancel_; }
  SecondaryButton* closeButton() const { return closeFooter_; }
  SecondaryButton* openFolderButton() const { return openFolder_; }
  DialogCloseButton* frameCloseButton() const { return close_; }
  TextView* errorLine() const { return errorLine_; }
  TextView* footerText() const { return footerText_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString t(const QString& key, const Placeholders& values = {}) const { return input_.texts.text(key, values); }
  void buildPreviewColumn();
  void buildOptionsColumn();
  void buildFooter();
  void refresh();
  void placeColumns();
  int previewAreaHeight() const;
  void schedulePreview();
  void closeIfIdle();
  // Starts a coroutine of this dialog, which may go while it runs.
  void launch(QCoro::Task<> (ExportDialog::*member)());

  ExportDialogInput input_;
  ExportModel model_;
  bool running_ = false;
  bool cancelRequested_ = false;
  int doneCount_ = 0;
  int totalCount_ = 0;
  std::optional<QString> errorText_;
  std::optional<QString> resultPath_;
  QImage previewImage_;
  int previewGeneration_ = 0;
  SingleShotTimer previewTimer_;
  bool wide_ = true;

  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QBoxLayout* bodyLayout_ = nullptr;
  QWidget* previewColumn_ = nullptr;
  QWidget* optionsColumn_ = nullptr;
  QWidget* previewArea_ = nullptr;
  class PreviewBox* box_ = nullptr;
  PhonePreview* phone_ = nullptr;
  PageArrowButton* previous_ = nullptr;
  PageArrowButton* next_ = nullptr;
  TextView* caption_ = nullptr;
  TextView* browseHint_ = nullptr;
  ExportCheckRow* phoneRow_ = nullptr;
  DialogCloseButton* close_ = nullptr;

  std::vector<std::pair<ExportScope, ToggleChip*>> scopeChips_;
  LabelledField* pagesField_ = nullptr;
  NumberStepper* fromStepper_ = nullptr;
  NumberStepper* toStepper_ = nullptr;
  LabelledField* formatField_ = nullptr;
  std::vector<std::pair<QString, ToggleChip*>> formatChips_;
  LabelledField* qualityField_ = nullptr;
  ValueSlider* qualitySlider_ = nullptr;
  LabelledField* resolutionField_ = nullptr;
  std::vector<std::pair<int, ToggleChip*>> dpiChips_;
  std::vector<std::pair<QString, ToggleChip*>> colourChips_;
  std::vector<std::pair<QString, ExportCheckRow*>> checkRows_;
  LabelledField* stripField_ = nullptr;
  ValueSlider* stripSlider_ = nullptr;
  TextView* errorLine_ = nullptr;

  QWidget* progressBlock_ = nullptr;
  TextView* progressText_ = nullptr;
  class ProgressTrack* progressBar_ = nullptr;
  TextView* footerText_ = nullptr;
  SecondaryButton* openFolder_ = nullptr;
  SecondaryButton* closeFooter_ = nullptr;
  PrimaryButton* start_ = nullptr;
  SecondaryButton* cancel_ = nullptr;
};

// A check row of the dialog: the theme's check box, a gap of 9 and the label; a tap anywhere on
// the row runs its action.
class ExportCheckRow : public QWidget {
  Q_OBJECT
 public:
  ExportCheckRow(QString label, std::function<void()> action, QWidget* parent = nullptr);
  void setChecked(bool checked);
  bool isChecked() const;
  void setLabel(const QString& label);
  const QString& labelText() const { return label_; }
  QSize sizeHint() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  std::function<void()> action_;
  class ThemedCheckBox* box_;
  bool hovered_ = false;
};

// The size of a phone frame of height h: 9:16, and the picture's box inside it.
struct PhonePreviewGeometry {
  QSizeF frame;
  double innerWidth = 0;
  double pictureHeight = 0;
};
PhonePreviewGeometry phonePreviewGeometry(double height, QSize picture);

// The picture in a phone-shaped frame, scrolled with the wheel, with a line where each strip is cut.
class PhonePreview : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kRadius = 22, kInnerRadius = 16, kMargin = 6;
  explicit PhonePreview(QWidget* parent = nullptr);
  void setInputs(const QImage& picture, double height, QList<double> cuts);
  const QList<double>& cuts() const { return cuts_; }
  double scrollPosition() const { return scroll_; }
  void resetScroll() { scroll_ = 0; update(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QImage picture_;
  double height_ = 300;
  QList<double> cuts_;
  double scroll_ = 0;
};

// Shows the export dialog over the context's window; completes when it closes.
QCoro::Task<> showExportDialog(QWidget* context, ExportDialogInput input);

// The workspace's export command: the input from the open document (the free sheet, or the
// project with the open panel and the page on screen) and the dialog over the document's window.
// Nothing on the home screen or without an editor or a window.
QCoro::Task<> openExportDialog(DocumentController& document, QWidget* context);

}  // namespace quvrel
