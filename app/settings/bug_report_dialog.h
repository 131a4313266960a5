#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "core/journal.h"
#include "core/ui_text.h"
#include "kit/dialog_frame.h"
#include "settings/bug_report_sending.h"

class QTextEdit;

namespace quvrel {

class AppTextField;
class HoverArea;
class LabelledField;
class PrimaryButton;
class SecondaryButton;
class TextView;
class ThemedCheckBox;

struct BugReportDialogState {
  std::optional<JournalReport> report;  // read once, when the dialog starts
  bool logShown = false;
  bool always = false;  // the tick that makes the policy "always" when the report is sent
  bool sending = false;
  std::optional<BugSend> status;  // of the last send, or empty after a send refused here
  std::optional<QString> reference;
  bool referenceCopied = false;
};

// The journal's recent entries, with an optional message and e-mail address, for the makers'
// service: offered after a crash, or opened by the user (manual). What the log box shows is
// exactly what is sent. Built once; each state change shows and hides its parts in place.
class BugReportDialog : public AppDialog {
  Q_OBJECT
 public:
  BugReportDialog(UiText texts, bool manual, QWidget* parent = nullptr);

  const BugReportDialogState& state() const { return state_; }
  bool isManual() const { return manual_; }

  // Sends the report with the fields' texts (nothing before the report is read).
  QCoro::Task<> send();
  // "Don't send": these entries are not offered again; then the dialog closes.
  QCoro::Task<> markBugReportsHandled();

  // The parts, for those who look at them.
  LabelledField* messageBlock() const { return parts_.messageBlock; }
  AppTextField* messageField() const { return parts_.message; }
  LabelledField* emailBlock() const { return parts_.emailBlock; }
  AppTextField* emailField() const { return parts_.email; }
  HoverArea* logToggle() const { return parts_.logToggle; }
  QWidget* logBox() const { return parts_.logBox; }
  QTextEdit* logText() const { return parts_.logText; }
  TextView* logEmpty() const { return parts_.logEmpty; }
  SecondaryButton* copyLogButton() const { return parts_.copyLog; }
  HoverArea* alwaysRow() const { return parts_.always; }
  ThemedCheckBox* alwaysBox() const { return parts_.alwaysBox; }
  TextView* notice() const { return parts_.notice; }
  SecondaryButton* dontSendButton() const { return parts_.dontSend; }
  PrimaryButton* sendButton() const { return parts_.send; }
  DialogCloseButton* closeButton() const;

 private:
  struct Parts {
    QWidget* body = nullptr;
    LabelledField* messageBlock = nullptr;
    AppTextField* message = nullptr;
    LabelledField* emailBlock = nullptr;
    AppTextField* email = nullptr;
    HoverArea* logToggle = nullptr;
    QWidget* logSection = nullptr;
    TextView* logDetails = nullptr;
    QWidget* logBox = nullptr;
    QTextEdit* logText = nullptr;
    TextView* logEmpty = nullptr;
    QWidget* copyRow = nullptr;
    SecondaryButton* copyLog = nullptr;
    HoverArea* always = nullptr;
    ThemedCheckBox* alwaysBox = nullptr;
    QWidget* noticeBlock = nullptr;
    TextView* notice = nullptr;
    SecondaryButton* dontSend = nullptr;
    PrimaryButton* send = nullptr;
  };
  BugReportDialog(UiText texts, bool manual, Parts parts, QWidget* parent);
  static Parts makeParts(const UiText& texts, bool manual);

  QCoro::Task<> readReport();
  void showThanks();
  void revealNotice();  // scrolls the body until the notice shows
  void refresh();
  bool isShown() const;
  bool isLeaving() const;  // closing, or replaced by the thanks

  UiText texts_;
  bool manual_;
  Parts parts_;
  BugReportDialogState state_;
};

// Shown in place of the form once the report is sent: the thanks and, when the service gave one,
// the report's reference with a copy button.
class BugThanksDialog : public AppDialog {
  Q_OBJECT
 public:
  BugThanksDialog(UiText texts, std::optional<QString> reference, QWidget* parent = nullptr);

  const std::optional<QString>& reference() const { return reference_; }
  bool referenceCopied() const { return copied_; }
  TextView* referenceView() const { return referenceView_; }
  SecondaryButton* copyButton() const { return copy_; }
  PrimaryButton* doneButton() const { return done_; }

 private:
  BugThanksDialog(UiText texts, std::optional<QString> reference, QWidget* body, PrimaryButton* done, QWidget* parent);

  UiText texts_;
  std::optional<QString> reference_;
  bool copied_ = false;
  TextView* referenceView_ = nullptr;
  SecondaryButton* copy_ = nullptr;
  PrimaryButton* done_ = nullptr;
};

// The text key of the notice after a send that did not go through.
QString bugNoticeKey(BugSend status);

// Opens the dialog over the context; a click beside it does not close it. Completes when it closes.
QCoro::Task<> showBugReportDialog(QWidget* context, UiText texts, bool manual = false);

// Makes the start-up offer show the dialog, or send the report at once under "always".
void installBugReports();

}  // namespace quvrel
