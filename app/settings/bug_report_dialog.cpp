/*
 * Shows the bug report dialog, fetches the journal's excerpt, sends it and puts a thanks box in
 * the dialog's place on success. Handlers change state_ and call refresh(), which brings the
 * widgets into line with it. makeParts() creates the widgets first, because the AppDialog base
 * takes the body and buttons as arguments; the constructor then adds the rows that call back into
 * the dialog. readReport() delivers the excerpt later, and Send has no action until then. The
 * coroutines that wait hold the dialog weakly and test it before touching it again.
 */
#include "settings/bug_report_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>

#include "base/async.h"
#include "core/app_preferences.h"
#include "core/startup_sequence.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "kit/labelled_field.h"
#include "kit/spaced_block.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/theme.h"
#include "kit/themed_check_box.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

const QString kTag = QStringLiteral("bugreport");

constexpr int kLogBoxHeight = 220;
constexpr double kChevron = 16;
constexpr double kChevronGap = 8;

QString key(const char* name) { return QString::fromLatin1(name); }

TextStyle toggleTextStyle(bool hovered) {
  const AppPalette& pal = AppPalette::current();
  return kitTextStyle(13.5, 500, hovered ? pal.ink : pal.inkSoft);
}

TextStyle alwaysTextStyle() { return kitTextStyle(13.5, 400, AppPalette::current().ink, QStringLiteral("Geist"), 1.4); }

TextStyle logTextStyle() {
  return kitTextStyle(11.5, 400, AppPalette::current().inkSoft, QStringLiteral("GeistMono"), 1.45);
}

// A box painted with a decoration, holding its child with a margin.
class InsetBox : public QWidget {
 public:
  InsetBox(std::function<BoxDecoration()> decoration, QMargins padding) : decoration_(std::move(decoration)) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(padding);
    v->setSpacing(0);
  }
  // The cast holds because the constructor installs a QVBoxLayout.
  QVBoxLayout* column() const { return static_cast<QVBoxLayout*>(layout()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The decoration is asked for at each paint, so a new palette shows at the next repaint
    // without the box being told.
    paintBoxDecoration(p, QRectF(rect()), decoration_());
  }

 private:
  std::function<BoxDecoration()> decoration_;
};

BoxDecoration sunkenInset() { return decorationWithColour(themedInsetDecoration(), AppPalette::current().sunken); }

// The row that opens and closes the log: a chevron and its text.
class LogToggle : public HoverArea {
 public:
  // The state is read through a function instead of being copied, so the chevron follows the
  // dialog's state_.logShown. The row does not notice a change by itself: refresh() has to call
  // update() on it.
  LogToggle(QString text, std::function<bool()> open) : text_(std::move(text)), open_(std::move(open)) {
    setLabel(text_);
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
      const AppPalette& pal = AppPalette::current();
      const double top = r.top() + (r.height() - kChevron) / 2;
      paintIcon(p, QRectF(r.left(), top, kChevron, kChevron),
                open_() ? QStringLiteral("chevronHaut") : QStringLiteral("chevronBas"), kChevron,
                hovered ? pal.ink : pal.muted);
      const TextStyle style = toggleTextStyle(hovered);
      const QSizeF size = measureText(text_, style);
      drawText(p, QPointF(r.left() + kChevron + kChevronGap, r.top() + (r.height() - size.height()) / 2), text_, style);
    });
  }
  QSize sizeHint() const override {
    const QSizeF text = measureText(text_, toggleTextStyle(false));
    // For a text 100 wide and 18 high this gives 16 + 8 + 100 + 2 = 126 by 18 + 8 = 26.
    return {int(std::ceil(kChevron + kChevronGap + text.width())) + 2, int(std::ceil(std::max(kChevron, text.height()))) + 8};
  }

 private:
  QString text_;
  std::function<bool()> open_;
};

// The "always" row: its text and the tick at its right; hovered, the raised colour behind both.
class AlwaysRow : public HoverArea {
 public:
  static constexpr int kPadding = 8;

  explicit AlwaysRow(QString text) : text_(std::move(text)) {
    setLabel(text_);
    // Placed by hand: a layout here would answer for the row's height and know nothing of its text.
    box_ = newSwitchRow(false);
    box_->setParent(this);
    setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
      if (hovered) {
        p.setRenderHint(QPainter::Antialiasing);
        BoxDecoration raised = decorationWithColour(themedInsetDecoration(), AppPalette::current().hover);
        raised.border = {};
        paintBoxDecoration(p, r, raised);
      }
      // Has to be the width heightForWidth() measured with; otherwise the text would wrap into a
      // different number of lines than the row has room for.
      const double width = textWidth(int(r.width()));
      const QSizeF size = measureText(text_, alwaysTextStyle(), width);
      drawText(p, QPointF(r.left() + kPadding, r.top() + (r.height() - size.height()) / 2), text_, alwaysTextStyle(), width);
    });
  }
  ThemedCheckBox* box() const { return box_; }
  bool hasHeightForWidth() const override { return true; }
  // The taller of the wrapped text and the check box decides, plus 8 above and 8 below. A text 38
  // high, if taller than the box, gives a row of 54.
  int heightForWidth(int width) const override {
    const QSizeF text = measureText(text_, alwaysTextStyle(), textWidth(width));
    return int(std::ceil(std::max<double>(ThemedCheckBox::kSide, text.height()))) + 2 * kPadding;
  }
  // The height here is the one that goes with a width of 400; at other widths the layout can ask
  // heightForWidth().
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    HoverArea::resizeEvent(event);
    box_->move(width() - kPadding - ThemedCheckBox::kSide, (height() - ThemedCheckBox::kSide) / 2);
  }

 private:
  // Three paddings: before the text, between text and box, and after the box. At a width of 400
  // that leaves 376 less the box's side; a row too narrow gives 0 rather than a negative width.
  double textWidth(int width) const { return std::max(0, width - 3 * kPadding - ThemedCheckBox::kSide); }
  QString text_;
  ThemedCheckBox* box_;
};

// The log's look in the current palette.
void styleLog(QTextEdit* view) {
  const TextStyle style = logTextStyle();
  view->setFont(style.font());
  QPalette palette = view->palette();
  palette.setColor(QPalette::Text, style.colour);
  // The view paints no ground of its own, so the sunken fill of the box around it shows.
  palette.setColor(QPalette::Base, Qt::transparent);
  view->setPalette(palette);
}

// The log as plain text, selectable, with its line height.
void setLogText(QTextEdit* view, const QString& text) {
  view->setPlainText(text);
  QTextCursor cursor(view->document());
  cursor.select(QTextCursor::Document);
  // The line height belongs to the text's blocks, so it can only be applied once the new text is
  // in. 145 percent matches the 1.45 of logTextStyle().
  QTextBlockFormat block;
  block.setLineHeight(145, QTextBlockFormat::ProportionalHeight);
  cursor.mergeBlockFormat(block);
  // Shows the log from its first line.
  view->moveCursor(QTextCursor::Start);
}

}  // namespace

QString bugNoticeKey(BugSend status) {
  // Statuses without a case of their own share the general failure text. A successful send gets no
  // notice, since send() goes on to the thanks box.
  switch (status) {
    case BugSend::unreachable: return key("bug_unreachable");
    case BugSend::tooMany: return key("bug_too_many");
    case BugSend::empty: return key("bug_need_message");
    case BugSend::emailInvalid: return key("bug_email_invalid");
    default: return key("bug_failed");
  }
}

// Runs before the dialog's base class is constructed, so nothing here may refer to the dialog. The
// buttons are made with empty actions; the constructor supplies the one for copying, and refresh()
// those of the two footer buttons.
BugReportDialog::Parts BugReportDialog::makeParts(const UiText& texts, bool manual) {
  const AppPalette& pal = AppPalette::current();
  Parts parts;
  parts.body = new QWidget;
  auto* column = new QVBoxLayout(parts.body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* intro = new TextView(texts.text(key(manual ? "bug_intro_manual" : "bug_intro")),
                             kitTextStyle(14, 400, pal.inkSoft, QStringLiteral("Geist"), 1.5));
  intro->setObjectName(QStringLiteral("bugIntro"));
  column->addWidget(spacedBlock(intro, 0, 18));

  parts.message = new AppTextField({.maxLines = 4, .placeholder = texts.text(key("bug_message_placeholder")),
                                    .maxLength = kBugMessageLimit});
  parts.messageBlock = new LabelledField(texts.text(key("bug_message")), texts.text(key("bug_optional")), parts.message);
  column->addWidget(parts.messageBlock);

  parts.email = new AppTextField({.maxLines = 1, .placeholder = texts.text(key("bug_email_placeholder")),
                                  .maxLength = kBugEmailLimit});
  parts.emailBlock = new LabelledField(texts.text(key("bug_email")), texts.text(key("bug_optional")), parts.email);
  column->addWidget(parts.emailBlock);

  // Not added to the column yet: the toggle belongs above it, and that can only be made once the
  // dialog exists. The constructor adds both, then the always row and the notice.
  parts.logSection = new QWidget;
  auto* log = new QVBoxLayout(parts.logSection);
  log->setContentsMargins(0, 8, 0, 0);
  log->setSpacing(8);
  parts.logDetails = new TextView(texts.text(key("bug_log_details")),
                                  kitTextStyle(12, 400, pal.muted, QStringLiteral("Geist"), 1.45));
  log->addWidget(parts.logDetails);
  auto* box = new InsetBox(sunkenInset, QMargins(12, 10, 4, 10));
  box->setObjectName(QStringLiteral("bugLogBox"));
  box->setFixedHeight(kLogBoxHeight);
  parts.logBox = box;
  parts.logText = new QTextEdit;
  parts.logText->setObjectName(QStringLiteral("bugLogText"));
  parts.logText->setReadOnly(true);
  parts.logText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  parts.logText->setFrameShape(QFrame::NoFrame);
  parts.logText->setLineWrapMode(QTextEdit::WidgetWidth);
  parts.logText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Together with the transparent base colour from styleLog(), this keeps the view and its
  // viewport from covering the box's fill.
  parts.logText->viewport()->setAutoFillBackground(false);
  parts.logText->setAutoFillBackground(false);
  useThemedScrollBars(parts.logText);
  parts.logEmpty = new TextView(texts.text(key("bug_log_empty")), kitTextStyle(13, 400, pal.muted));
  parts.logEmpty->setAlignment(Qt::AlignHCenter);
  // One of the two shows, with all the box's room.
  box->column()->addWidget(parts.logText, 1);
  box->column()->addWidget(parts.logEmpty, 1, Qt::AlignVCenter);
  log->addWidget(box);
  parts.copyLog = new SecondaryButton({texts.text(key("bug_copy_log")), QStringLiteral("copier"), {}});
  parts.copyRow = new QWidget;
  auto* copy = new QHBoxLayout(parts.copyRow);
  copy->setContentsMargins(0, 0, 0, 0);
  copy->addStretch(1);
  copy->addWidget(parts.copyLog);
  log->addWidget(parts.copyRow);

  parts.notice = new TextView(QString(), kitTextStyle(13, 500, pal.danger, QStringLiteral("Geist"), 1.4));
  parts.notice->setObjectName(QStringLiteral("bugNotice"));
  parts.noticeBlock = spacedBlock(parts.notice, 12, 0);

  parts.dontSend = new SecondaryButton({texts.text(key("bug_dont_send")), {}, {}});
  parts.send = new PrimaryButton({texts.text(key("bug_send")), QStringLiteral("suivant"), {}});
  return parts;
}

// Delegating lets one set of parts reach both the base class and parts_. texts is copied rather
// than moved, because makeParts() reads it in the same argument list and the order of evaluation
// is not fixed.
BugReportDialog::BugReportDialog(UiText texts, bool manual, QWidget* parent)
    : BugReportDialog(texts, manual, makeParts(texts, manual), parent) {}

// The base is initialised before the members, so it can still read texts; after that the texts are
// moved into texts_, which is what the body has to use.
BugReportDialog::BugReportDialog(UiText texts, bool manual, Parts parts, QWidget* parent)
    : AppDialog({texts.text(key(manual ? "bug_title_manual" : "bug_title")), QStringLiteral("Quvrel"),
                 [this] { closeDialog(this); }, texts.text(key("close")), parts.body, {parts.dontSend, parts.send}, 600},
                parent),
      texts_(std::move(texts)),
      manual_(manual),
      parts_(parts) {
  // The rows that need this dialog come after the e-mail field.
  auto* column = static_cast<QVBoxLayout*>(parts_.body->layout());
  parts_.logToggle = new LogToggle(texts_.text(key("bug_show_log")), [this] { return state_.logShown; });
  parts_.logToggle->setObjectName(QStringLiteral("bugLogToggle"));
  parts_.logToggle->setAction([this] {
    state_.logShown = !state_.logShown;
    refresh();
  });
  column->addWidget(parts_.logToggle, 0, Qt::AlignLeft);
  column->addWidget(parts_.logSection);
  auto* always = new AlwaysRow(texts_.text(key("bug_always")));
  parts_.always = always;
  parts_.alwaysBox = always->box();
  parts_.always->setObjectName(QStringLiteral("bugAlways"));
  parts_.always->setAction([this] {
    state_.always = !state_.always;
    refresh();
  });
  column->addWidget(spacedBlock(parts_.always, 14, 0));
  column->addWidget(parts_.noticeBlock);

  // The report is looked up at the click, so this action can be set before the excerpt has
  // arrived; until then it copies nothing.
  parts_.copyLog->setOptions({texts_.text(key("bug_copy_log")), QStringLiteral("copier"), [this] {
                                if (state_.report) QGuiApplication::clipboard()->setText(state_.report->text);
                              }});
  // The log, its empty text and the notice were given palette colours by value, so a theme change
  // reaches them only by setting their styles again.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refresh(); });
  // Reports carry the language the dialog speaks.
  setCurrentLanguage(texts_.language());
  // Puts the widgets in their first state, without an excerpt; readReport() calls refresh() again
  // once it has one.
  refresh();
  startDetached(readReport());
}

DialogCloseButton* BugReportDialog::closeButton() const { return header()->findChild<DialogCloseButton*>(); }

// Waits for the journal's excerpt, then stores and shows it. The dialog may be deleted during the
// wait, so its members are reached only through self, after the test.
QCoro::Task<> BugReportDialog::readReport() {
  QPointer<BugReportDialog> self(this);
  QFuture<JournalReport> building = Journal::instance().buildReport(manual_);
  JournalReport report = co_await building;
  // The excerpt may be ready before the dialog is in its route: only a dialog on its way out
  // drops it.
  if (!self || self->isLeaving()) co_return;
  self->state_.report = std::move(report);
  self->refresh();
}

QCoro::Task<> BugReportDialog::send() {
  // The sending flag lets one send run at a time. It is set before the first wait, so a second
  // call made meanwhile returns here.
  if (!state_.report || state_.sending) co_return;
  // A report without errors needs a message, while one with errors can go alone. With errorCount
  // 0, a message of three spaces trims to nothing and stops here; with errorCount 2 the same
  // message passes.
  if (state_.report->errorCount == 0 && parts_.message->text().trimmed().isEmpty()) {
    state_.status = BugSend::empty;
    refresh();
    revealNotice();
    parts_.message->editor()->setFocus();
    co_return;
  }
  state_.sending = true;
  // Takes away the notice of an earlier attempt while the new one runs.
  state_.status.reset();
  refresh();
  // Kept whatever comes of the send.
  if (state_.always) updatePreferences({.bugReports = QStringLiteral("always")});
  QPointer<BugReportDialog> self(this);
  BugSendResult result;
  try {
    auto sending = sendBugReport(*state_.report, parts_.email->text(), parts_.message->text());
    result = co_await std::move(sending);
  } catch (const std::exception& error) {
    // Never left "sending": the failure is told as one the user may retry.
    Journal::instance().warn(kTag, Journal::errorTextOf(error));
    result = BugSendResult{};
  } catch (...) {
    Journal::instance().warn(kTag, QStringLiteral("unknown error"));
    result = BugSendResult{};
  }
  // The send may outlast the dialog. The outcome is shown only if the dialog still exists and is
  // the one its route is showing; otherwise it is dropped.
  if (!self || !self->isShown()) co_return;
  self->state_.sending = false;
  self->state_.status = result.status;
  self->state_.reference = result.reference;
  if (result.status == BugSend::sent) {
    self->showThanks();
    co_return;
  }
  self->refresh();
  self->revealNotice();
}

// Behind the button that declines to send: records the excerpt's last timestamp as handled, then
// closes the dialog. If no excerpt has arrived there is nothing to record and the dialog just
// closes. It may also have been closed during the wait, hence the test before closing it.
QCoro::Task<> BugReportDialog::markBugReportsHandled() {
  QPointer<BugReportDialog> self(this);
  if (state_.report) {
    auto marking = writeHandledUntil(state_.report->lastTimestamp);
    co_await std::move(marking);
  }
  if (self && self->isShown()) closeDialog(self);
}

void BugReportDialog::showThanks() { replaceDialog(this, new BugThanksDialog(texts_, state_.reference)); }

// Climbs to the nearest route above. The answer is yes only if that route is not closing and still
// holds this dialog; without a route it is no.
bool BugReportDialog::isShown() const {
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* route = qobject_cast<DialogRoute*>(p)) return !route->isClosing() && route->dialog() == this;
  return false;
}

// The dialog is the timer's context, so the call is dropped if the dialog is deleted before the
// event loop gets to it.
void BugReportDialog::revealNotice() {
  // Once the layout has made room for it.
  QTimer::singleShot(0, this, [this] { bodyArea()->ensureWidgetVisible(parts_.notice, 0, 24); });
}

// Not the opposite of isShown(): without a route above, both are false. That is the state of a
// dialog not yet placed, which readReport() must not mistake for one that is going.
bool BugReportDialog::isLeaving() const {
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (auto* route = qobject_cast<DialogRoute*>(p)) return route->isClosing() || route->dialog() != this;
  return false;
}

// Sets the widgets from state_ and the current palette, and may be called any number of times. The
// log's text is replaced only when it differs, since setLogText() also moves the view back to the
// start.
void BugReportDialog::refresh() {
  const AppPalette& pal = AppPalette::current();
  const bool read = state_.report.has_value();
  const QString log = read ? state_.report->text : QString();
  // Says optional until the excerpt is read, and afterwards only if it holds errors: without
  // errors, send() insists on a message.
  parts_.messageBlock->setHelp(!read || state_.report->errorCount > 0 ? texts_.text(key("bug_optional")) : QString());
  parts_.message->setError(state_.status == BugSend::empty);
  parts_.email->setError(state_.status == BugSend::emailInvalid);

  parts_.logSection->setVisible(state_.logShown);
  parts_.logToggle->update();
  styleLog(parts_.logText);
  if (parts_.logText->toPlainText() != log) setLogText(parts_.logText, log);
  // Text and placeholder are never shown together; an excerpt not yet read counts as an empty log.
  parts_.logText->setVisible(!log.isEmpty());
  parts_.logEmpty->setVisible(log.isEmpty());
  parts_.logEmpty->setStyle(kitTextStyle(13, 400, pal.muted));
  parts_.copyRow->setVisible(!log.isEmpty());
  parts_.logBox->update();

  parts_.alwaysBox->setChecked(state_.always);
  parts_.noticeBlock->setVisible(state_.status.has_value());
  if (state_.status) {
    parts_.notice->setText(texts_.text(bugNoticeKey(*state_.status)));
    // Being unreachable is coloured as a warning, the other outcomes as errors.
    parts_.notice->setStyle(kitTextStyle(13, 500, *state_.status == BugSend::unreachable ? pal.warning : pal.danger,
                                         QStringLiteral("Geist"), 1.4));
  }
  // While a send runs, neither footer button has an action. Send also has none until the excerpt
  // is there.
  const bool sending = state_.sending;
  parts_.dontSend->setOptions({texts_.text(key("bug_dont_send")), {},
                               sending ? PressableArea::Action() : [this] { startDetached(markBugReportsHandled()); }});
  parts_.send->setOptions({texts_.text(key("bug_send")), QStringLiteral("suivant"),
                           sending || !read ? PressableArea::Action() : [this] { startDetached(send()); }, sending});
  // Opening the log or showing the notice changes the height the dialog needs, so its route places
  // it again. While the dialog is not directly in a route, as may be the case in the constructor,
  // this is skipped.
  if (auto* route = qobject_cast<DialogRoute*>(parentWidget()); route && route->dialog() == this) route->place();
}

// The body and the button are made here because the base class takes them as arguments. The
// button's action needs the dialog and is set in the other constructor.
BugThanksDialog::BugThanksDialog(UiText texts, std::optional<QString> reference, QWidget* parent)
    : BugThanksDialog(texts, std::move(reference), new QWidget, new PrimaryButton({texts.text(key("close")), {}, {}}), parent) {}

BugThanksDialog::BugThanksDialog(UiText texts, std::optional<QString> reference, QWidget* body, PrimaryButton* done,
                                 QWidget* parent)
    : AppDialog({texts.text(key("bug_thanks_t")), QStringLiteral("Quvrel"), [this] { closeDialog(this); },
                 texts.text(key("close")), body, {done}, 480},
                parent),
      texts_(std::move(texts)),
      reference_(std::move(reference)),
      done_(done) {
  const AppPalette& pal = AppPalette::current();
  done_->setOptions({texts_.text(key("close")), {}, [this] { closeDialog(this); }});
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  column->addWidget(new TextView(texts_.text(key("bug_thanks")), kitTextStyle(14, 400, pal.inkSoft, QStringLiteral("Geist"), 1.5)));
  // Without a reference the body ends after the thanks, with no box and no copy button.
  if (!reference_) return;
  auto* box = new InsetBox(themedInsetDecoration, QMargins(16, 12, 12, 12));
  box->setObjectName(QStringLiteral("bugReferenceBox"));
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  TextStyle style = kitTextStyle(22, 600, pal.ink, QStringLiteral("GeistMono"));
  style.letterSpacing = 2;
  // From the service: plain text, on one line.
  referenceView_ = new TextView(singleLine(*reference_), style);
  referenceView_->setObjectName(QStringLiteral("bugReference"));
  copy_ = new SecondaryButton({texts_.text(key("bug_copy")), QStringLiteral("copier"), {}});
  QPointer<BugThanksDialog> self(this);
  copy_->setOptions({texts_.text(key("bug_copy")), QStringLiteral("copier"), [self] {
                       if (!self) return;
                       // The clipboard gets the reference as it was received; only the view passes
                       // it through singleLine().
                       QGuiApplication::clipboard()->setText(*self->reference_);
                       self->copied_ = true;
                       // Swaps the icon and hands the current action back, so the button can copy
                       // again.
                       self->copy_->setOptions({self->texts_.text(key("bug_copy")), QStringLiteral("valider"),
                                                self->copy_->options().action});
                     }});
  row->addWidget(referenceView_, 1, Qt::AlignVCenter);
  row->addWidget(copy_, 0, Qt::AlignVCenter);
  box->column()->addLayout(row);
  column->addWidget(box);
}

QCoro::Task<> showBugReportDialog(QWidget* context, UiText texts, bool manual) {
  // The lambda may capture by reference: texts and manual are parameters of this coroutine and
  // live in its frame until the wait is over.
  auto showing = showAppDialog<bool>(context, [&]() -> QWidget* { return new BugReportDialog(texts, manual); }, false);
  co_await std::move(showing);
}

void installBugReports() {
  startupServices().showBugReportDialog = [](QWidget* context, UiText texts) -> QCoro::Task<> {
    auto showing = showBugReportDialog(context, std::move(texts), false);
    co_await std::move(showing);
  };
  // Sends a report without any dialog, so no e-mail or message goes with it. A standard exception
  // is logged here and does not reach the start-up.
  startupServices().sendBugReport = [](JournalReport report) -> QCoro::Task<> {
    try {
      auto sending = sendBugReport(std::move(report));
      co_await std::move(sending);
    } catch (const std::exception& error) {
      Journal::instance().warn(kTag, Journal::errorTextOf(error));
    }
  };
}

}  // namespace quvrel
