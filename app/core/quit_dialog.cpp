/*
 * Asks what to do with unsaved work before the application ends and hands back one QuitChoice.
 * quitDialogOptions builds the content and buttons first, and the constructor passes them to
 * AppDialog and keeps pointers to the parts. An answer comes from a button's callback or from
 * Enter, which is caught both on the dialog and on its parent route. Either way closeDialogWith
 * delivers the choice, and showQuitDialog awaits it.
 */
#include "core/quit_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/dialog_route.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/title_marks.h"

namespace quvrel {

namespace {

const QString kProductName = QStringLiteral("Quvrel");

// One unsaved item: its icon, its label (four lines at most) and a small round marker.
class UnsavedRow : public QWidget {
 public:
  explicit UnsavedRow(const UnsavedItem& item, QWidget* parent = nullptr) : QWidget(parent) {
    const AppPalette& pal = AppPalette::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(10);
    row->addWidget(new SvgIcon(item.icon, 18, pal.inkSoft, this), 0, Qt::AlignTop);
    label_ = new ClampedTextView(item.label, kitTextStyle(13.5, 500, pal.ink, QStringLiteral("Geist"), 1.35), 4, this);
    row->addWidget(label_, 1);
    // This widget paints nothing: it reserves a place in the layout, and paintEvent draws the dot
    // at its geometry. The row's own painting thus follows the layout without computing positions.
    auto* marker = new QWidget(this);
    marker->setFixedSize(8, 8);
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(marker, 0, Qt::AlignVCenter);
    marker_ = marker;
  }
  ClampedTextView* label() const { return label_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppPalette& pal = AppPalette::current();
    QPainterPath box;
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps its straight
    // sides sharp under antialiasing.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(box, pal.sunken);
    p.setPen(QPen(pal.line, 1));
    p.drawPath(box);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.warning);
    p.drawEllipse(QRectF(marker_->geometry()));
  }

 private:
  ClampedTextView* label_;
  QWidget* marker_;
};

}  // namespace

QuitBadge::QuitBadge(bool unsaved, QWidget* parent) : QWidget(parent), unsaved_(unsaved) {
  // The square of 60 plus the 4 by which the mark reaches past it: markBox() ends at 40 + 24 = 64.
  setFixedSize(64, 64);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* logo = new AppLogo(42, this);
  // Centres the logo of 42 in the square of 60, not in the whole widget: (60 - 42) / 2 = 9.
  logo->move(9, 9);
}

void QuitBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle style = currentWindowStyle();
  QPainterPath square;
  // The ink style has tighter corners and, below, a thicker outline in the ink colour.
  const double radius = isInk(style) ? 6 : 16;
  square.addRoundedRect(squareBox().adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.fillPath(square, pal.accentPale);
  p.setPen(QPen(isInk(style) ? pal.ink : pal.line, isInk(style) ? 1.5 : 1));
  p.drawPath(square);

  // The mark sits on a ring of the surface colour so that it stands off the square.
  const QRectF mark = markBox();
  p.setPen(QPen(pal.surface, 2.5));
  p.setBrush(unsaved_ ? pal.warning : pal.success);
  // The inset leaves an ellipse 22 wide. The pen of 2.5 straddles its edge and covers 1.25 on the
  // inner side, so 19.5 of the state colour remain visible.
  p.drawEllipse(mark.adjusted(1, 1, -1, -1));
  if (unsaved_) {
    QFont font = kitTextStyle(15, 800, Qt::white).font();
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(mark, Qt::AlignCenter, QStringLiteral("!"));
  } else {
    paintIcon(p, mark, QStringLiteral("valider"), 14, QColor(Qt::white));
  }
}

// Carries what is built before the dialog exists into its constructor: the options go to the base
// class, the pointers into the members behind badge(), itemRows() and buttons().
struct QuitDialog::Contents {
  AppDialog::Options options;
  QuitBadge* badge = nullptr;
  QList<QWidget*> rows;
  QList<QPair<PressableArea*, QuitChoice>> buttons;
};

namespace {

// Runs before the dialog is constructed, so nothing here can refer to it; the callbacks close
// through their own button instead. The badge, rows and buttons are handed back through the
// reference parameters.
AppDialog::Options quitDialogOptions(const UiText& texts, const QList<UnsavedItem>& items, QuitBadge*& badge,
                                     QList<QWidget*>& rows, QList<QPair<PressableArea*, QuitChoice>>& buttons) {
  const AppPalette& pal = AppPalette::current();
  // An empty list is the sole sign that all is saved; the badge, texts, buttons and width follow
  // from it. allSaved() applies the same test later, so Enter's answer agrees with the buttons
  // shown.
  const bool allSaved = items.isEmpty();
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);

  auto* head = new QWidget(body);
  auto* headRow = new QHBoxLayout(head);
  headRow->setContentsMargins(0, 0, 0, 0);
  headRow->setSpacing(14);
  badge = new QuitBadge(!allSaved, head);
  headRow->addWidget(badge, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->setSpacing(4);
  words->addWidget(new TextView(texts.text(allSaved ? QStringLiteral("quit_all_saved") : QStringLiteral("quit_unsaved")),
                                kitTextStyle(16, 600, pal.ink, QStringLiteral("Geist"), 1.3), head));
  words->addWidget(new TextView(
      texts.text(allSaved ? QStringLiteral("quit_all_saved_help") : QStringLiteral("quit_unsaved_help")),
      kitTextStyle(13.5, 400, pal.muted, QStringLiteral("Geist"), 1.45), head));
  words->addStretch();
  headRow->addLayout(words, 1);
  column->addWidget(head);

  for (const UnsavedItem& item : items) {
    auto* row = new UnsavedRow(item, body);
    rows.append(row);
    column->addWidget(row);
  }

  std::vector<QWidget*> actions;
  auto* cancel = new SecondaryButton({texts.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")), {}, {}, false});
  // The callback captures the button's pointer, which exists only after construction. Each button
  // is therefore made without a callback and given its full options, label included, in a second
  // step.
  cancel->setOptions({cancel->options().label, {}, [cancel] { closeDialogWith(cancel, QuitChoice::cancel); }, false});
  // Keep buttons and actions in step: an entry goes into both in the same order, because buttons()
  // promises the order shown.
  buttons.append({cancel, QuitChoice::cancel});
  actions.push_back(cancel);
  if (allSaved) {
    const QString label = texts.text(QStringLiteral("quit_confirm"));
    auto* quit = new PrimaryButton({label, QStringLiteral("quitter"), {}, false, true});
    quit->setOptions({label, QStringLiteral("quitter"), [quit] { closeDialogWith(quit, QuitChoice::quit); }, false, true});
    buttons.append({quit, QuitChoice::quit});
    actions.push_back(quit);
  } else {
    const QString discardLabel = texts.text(QStringLiteral("quit_discard"));
    auto* discard = new SecondaryButton({discardLabel, {}, {}, true});
    discard->setOptions({discardLabel, {}, [discard] { closeDialogWith(discard, QuitChoice::discard); }, true});
    buttons.append({discard, QuitChoice::discard});
    actions.push_back(discard);
    const QString saveLabel = texts.text(QStringLiteral("quit_save"));
    // The last action in this branch, and the one whose answer matches defaultAnswer() for unsaved
    // work.
    auto* save = new PrimaryButton({saveLabel, QStringLiteral("disquette"), {}, false, false});
    save->setOptions({saveLabel, QStringLiteral("disquette"), [save] { closeDialogWith(save, QuitChoice::save); }, false, false});
    buttons.append({save, QuitChoice::save});
    actions.push_back(save);
  }

  AppDialog::Options o;
  o.title = texts.text(QStringLiteral("quit_title"));
  o.eyebrow = kProductName;
  o.body = body;
  o.actions = std::move(actions);
  o.width = allSaved ? 460 : 540;
  o.bodyPadding = QMargins(22, 4, 22, 18);
  return o;
}

}  // namespace

QuitDialog::QuitDialog(const UiText& texts, QList<UnsavedItem> items, QWidget* parent)
    : QuitDialog(texts, items, [&] {
        // The lambda runs while the arguments of the private constructor are evaluated, in no
        // fixed order. items is therefore copied beside it, not moved: a move could leave the
        // lambda an empty list, and the dialog would claim that all is saved.
        Contents contents;
        contents.options = quitDialogOptions(texts, items, contents.badge, contents.rows, contents.buttons);
        return contents;
      }(), parent) {}

QuitDialog::QuitDialog(const UiText&, QList<UnsavedItem> items, Contents contents, QWidget* parent)
    : AppDialog(std::move(contents.options), parent),
      items_(std::move(items)),
      badge_(contents.badge),
      rows_(std::move(contents.rows)),
      buttons_(std::move(contents.buttons)) {
  setFocusPolicy(Qt::StrongFocus);
}

void QuitDialog::answer(QuitChoice choice) {
  // Enter can arrive again, by key repeat for instance, before the dialog has gone; only the first
  // call gets through to close it.
  if (answered_) return;
  answered_ = true;
  closeDialogWith(this, choice);
}

void QuitDialog::showEvent(QShowEvent* event) {
  // Installing the same filter again does not add a second one in Qt, so a repeated show is
  // harmless to the key handling.
  AppDialog::showEvent(event);
  // The route in the overlay holds the focus while the dialog moves in: Enter is watched there too.
  if (QWidget* route = parentWidget()) route->installEventFilter(this);
  // From here on Enter reaches keyPressEvent directly, unless the focus is on the route or on a
  // child that takes the key itself.
  setFocus(Qt::OtherFocusReason);
}

bool QuitDialog::eventFilter(QObject* watched, QEvent* event) {
  // Key presses other than Enter, Escape among them, go on to the base class and the route.
  if (watched == parentWidget() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      answer(defaultAnswer());
      // Stops the key here, so the route does not act on it as well.
      return true;
    }
  }
  return AppDialog::eventFilter(watched, event);
}

void QuitDialog::keyPressEvent(QKeyEvent* event) {
  // Key_Enter is the numeric keypad's Enter.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    answer(defaultAnswer());
    // The event stays accepted because the base class is not called. It therefore does not travel
    // up to the route, where eventFilter would see it a second time.
    return;
  }
  AppDialog::keyPressEvent(event);
}

QCoro::Task<QuitChoice> showQuitDialog(QWidget* context, UiText texts, QList<UnsavedItem> items) {
  // The factory holds its own copies of the texts and items, so it does not depend on when it is
  // called. The same list decides the layout and the default answer.
  auto showing = showAppDialog<QuitChoice>(context, [texts, items]() -> QWidget* { return new QuitDialog(texts, items); });
  const std::optional<QuitChoice> choice = co_await std::move(showing);
  // No value means the dialog closed without an answer; treating that as cancel keeps the
  // application running.
  co_return choice.value_or(QuitChoice::cancel);
}

}  // namespace quvrel
