#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "core/ui_text.h"
#include "kit/dialog_frame.h"
#include "settings/update_manifest.h"

class QLabel;

namespace quvrel {

class DialogCloseButton;
class HoverArea;
class PrimaryButton;
class ProgressBar;
class SecondaryButton;
class TextView;

// The size line's number: MiB with one decimal and a point ("1.3" for 1,310,720 bytes).
QString updateSizeText(qint64 bytes);
// How much of the bar is drawn for a progress: never under 0.02 nor over 1.
double updateBarFraction(double progress);

struct UpdateDialogState {
  bool always = false;  // the tick that makes the policy "always"
  bool busy = false;    // a download is running
  double progress = 0;  // 0..1
  std::optional<QString> error;
};

// Presents a newer version with its notes and size; "later" puts the version off, "now" downloads
// and starts its installer (first making the policy "always" when ticked). Built once; each state
// change shows and hides its parts in place.
class UpdateDialog : public AppDialog {
  Q_OBJECT
 public:
  UpdateDialog(UiText texts, UpdateManifest manifest, QWidget* parent = nullptr);

  const UpdateDialogState& state() const { return state_; }
  const UpdateManifest& manifest() const { return manifest_; }

  // The parts, for those who look at them.
  TextView* notesView() const { return parts_.notes; }
  TextView* sizeView() const { return parts_.size; }
  ProgressBar* progressBar() const { return parts_.bar; }
  TextView* percentView() const { return parts_.percent; }
  HoverArea* alwaysRow() const { return parts_.always; }
  TextView* errorView() const { return parts_.error; }
  TextView* workingView() const { return parts_.working; }
  SecondaryButton* laterButton() const { return parts_.later; }
  PrimaryButton* nowButton() const { return parts_.now; }
  DialogCloseButton* closeButton() const;

  // A download's progress as the dialog takes it: received / total limited to 0..1, 0 without a total.
  void setProgress(qint64 received, qint64 total);

 private:
  struct Parts {
    QWidget* body = nullptr;
    TextView* notes = nullptr;
    QWidget* sizeBlock = nullptr;
    TextView* size = nullptr;
    QWidget* progressBlock = nullptr;
    ProgressBar* bar = nullptr;
    TextView* percent = nullptr;
    HoverArea* always = nullptr;
    QWidget* errorBlock = nullptr;
    TextView* error = nullptr;
    QWidget* actions = nullptr;
    SecondaryButton* later = nullptr;
    PrimaryButton* now = nullptr;
    TextView* working = nullptr;
  };
  UpdateDialog(UiText texts, UpdateManifest manifest, Parts parts, QWidget* parent);
  static Parts makeParts(const UiText& texts, const UpdateManifest& manifest);

  void later();
  QCoro::Task<> now();
  void refresh();
  // Open and not on its way out.
  bool isShown() const;

  UiText texts_;
  UpdateManifest manifest_;
  Parts parts_;
  UpdateDialogState state_;
};

// Opens the update dialog over the context; a click beside it dismisses it. Completes when it closes.
QCoro::Task<> showUpdateDialog(QWidget* context, UiText texts, UpdateManifest manifest);

struct AboutUpdateSectionState {
  bool checking = true;
  bool reached = false;
  std::optional<UpdateManifest> manifest;
};

// The about box's update block: checks as soon as it is first shown, then tells "up to date",
// "could not check" (with a retry) or offers the newer version. It ignores a version put off with
// "later": here a newer one is always offered.
class AboutUpdateSection : public QWidget {
  Q_OBJECT
 public:
  AboutUpdateSection(UiText texts, QString version, QWidget* parent = nullptr);

  const AboutUpdateSectionState& state() const { return state_; }
  TextView* statusView() const { return status_; }
  SecondaryButton* retryButton() const { return retry_; }
  TextView* readyView() const { return ready_; }
  PrimaryButton* updateButton() const { return update_; }

  // Checks again: the first showing does it, and the retry button.
  QCoro::Task<> checkForUpdatesNow();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  UiText texts_;
  QString version_;
  AboutUpdateSectionState state_;
  bool started_ = false;
  QWidget* statusRow_;
  TextView* status_;
  SecondaryButton* retry_;
  QWidget* readyBlock_;
  TextView* ready_;
  PrimaryButton* update_;
};

// The about box's update section, as the about box asks for it.
QWidget* newAboutUpdateSection(const UiText& texts, const QString& version);

}  // namespace quvrel
