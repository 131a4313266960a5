/*
 * Shows the notes page: a bar, the board or an empty page, and an editor card on a layer above.
 * NotesPanel holds the state; board and card keep copies and report back through callbacks. A
 * change goes to the engine by note id, and the list is then read again and pushed into the
 * widgets by rebuild. selected_ decides whether the editor shows. Saving, syncing and dialogs
 * suspend, and the page may close meanwhile, so code after such a wait must check that it still
 * exists before touching it.
 */
#include "cloud/notes_panel.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/choice_tiles.h"
#include "kit/dialog_frame.h"
#include "kit/icon_label_button.h"
#include "kit/overlay.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

constexpr double kPinSide = 22;
constexpr double kCardPinSide = 26;
constexpr int kTileTextLines = 8;
// Pointer travel in pixels; a press that stays below it counts as a tap on release.
constexpr double kDragThreshold = 4;

// Pixel sizes are whole numbers in Qt, so the size is rounded: 15.5 becomes 16.
QFont headingFont(double size, int weight = 500) {
  QFont f = letteringFontStyle().font();
  f.setPixelSize(int(std::lround(size)));
  f.setWeight(QFont::Weight(weight));
  return f;
}

QFont bodyFont(double size) {
  QFont f = TextStyle{}.font();
  f.setPixelSize(int(std::lround(size)));
  return f;
}

void setLabelColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // QLabel would otherwise guess the format and render text that looks like markup as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The paper mark at a card's top-right corner: a folded corner in the pin colour.
void paintPin(QPainter& painter, const QRectF& card, double side, quint32 colour) {
  QPainterPath fold;
  fold.moveTo(card.right() - side, card.top());
  fold.lineTo(card.right(), card.top());
  fold.lineTo(card.right(), card.top() + side);
  fold.closeSubpath();
  painter.fillPath(fold, notePinColour(colour));
}

// A soft shadow under a rounded square, in the overlay line colour.
void paintShadow(QPainter& painter, const QRectF& box, double radius, double blur, double dy) {
  QColor c = overlayLineColor();
  const int steps = 6;
  // Six translucent layers, the widest first, overlap so that the shadow is densest near the box.
  // Each has 0.9 / 6 = 0.15 of the line colour's opacity. With a blur of 14 the outermost reaches
  // 7 pixels beyond the box, the innermost about 1.2.
  for (int i = steps; i >= 1; --i) {
    const double grow = blur * i / steps / 2;
    QColor layer = c;
    layer.setAlphaF(float(c.alphaF() * 0.9 / steps));
    QPainterPath path;
    path.addRoundedRect(box.translated(0, dy).adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    painter.fillPath(path, layer);
  }
}

// The length counts only for a vertical line and must be given there, since the default of 0
// leaves nothing to see. A horizontal line takes its width from the layout.
QWidget* rule(QWidget* parent, bool vertical = false, int length = 0) {
  auto* line = new QWidget(parent);
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, withAlphaFactor(QColor::fromRgba(noteInk), 0.14));
  line->setPalette(p);
  if (vertical) line->setFixedSize(1, length);
  else line->setFixedHeight(1);
  return line;
}

}  // namespace

// --- sync button

SyncStatusIndicator::SyncStatusIndicator(QWidget* parent) : QWidget(parent), area_(new PressableArea(this)) {
  setFixedSize(kSide, kSide);
  area_->setGeometry(0, 0, kSide, kSide);
  // Runs at each repaint and reads the palette and corner radius afresh, so the button follows a
  // change of theme.
  area_->setFacePainter([this](QPainter& painter, const QRectF& box, bool hovered, bool) {
    const AppPalette& p = AppPalette::current();
    if (hovered && area_->isActionEnabled()) {
      QPainterPath path;
      const double r = themeCornerRadius();
      // Half a pixel inwards puts the one-pixel outline on whole pixels, where it stays sharp.
      path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
      painter.fillPath(path, p.surface);
      painter.setPen(QPen(p.lineStrong, 1));
      painter.drawPath(path);
    }
    paintGlyph(painter, QRectF(box.center() - QPointF(9.5, 9.5), QSizeF(19, 19)), hovered);
  });
  animation_.setStartValue(0.0);
  animation_.setEndValue(1.0);
  animation_.setDuration(1100);
  // The animation paints nothing itself; each new value only asks for a repaint, and glyph then
  // reads the value.
  connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { area_->update(); });
}

void SyncStatusIndicator::setState(NotesState state, const QString& text, const QString& detail,
                                   std::function<void()> action) {
  // rebuild calls this often with the same state. Restarting the animation only on a real change
  // keeps the arrows from jumping back; shown_ makes the first call count as a change.
  const bool changed = !shown_ || state != state_;
  state_ = state;
  shown_ = true;
  area_->setTip(HoverTipConfig{.message = text, .detail = state == NotesState::off ? QString() : detail});
  // The state is tested when the click comes, not when the action is set, so a click during a
  // running sync does nothing. An empty action is passed on as empty instead of being wrapped,
  // which leaves the button without one.
  area_->setAction(action ? std::function<void()>([this, action] {
    if (state_ != NotesState::working) action();
  })
                          : std::function<void()>());
  if (changed) updateAnimation();
  area_->update();
}

// Stops whatever ran before, then sets the animation up for the new state: endless turning, a
// pulse, or rest.
void SyncStatusIndicator::updateAnimation() {
  animation_.stop();
  if (state_ == NotesState::working) {
    animation_.setDuration(1100);
    animation_.setDirection(QAbstractAnimation::Forward);
    animation_.setLoopCount(-1);
    animation_.start();
  } else if (state_ == NotesState::pending) {
    // Back and forth: one loop runs 0 to 1, the next 1 to 0.
    animation_.setDuration(1800);
    // A single loop, because the change of direction hangs on the finished signal, which an
    // endless animation would not give at the end of each run.
    animation_.setLoopCount(1);
    animation_.setDirection(QAbstractAnimation::Forward);
    // Removes the handler of an earlier pending phase. Otherwise each return to pending would add
    // one more, and two handlers would turn the direction round twice.
    disconnect(&animation_, &QVariantAnimation::finished, this, nullptr);
    connect(&animation_, &QVariantAnimation::finished, this, [this] {
      // The handler stays connected after the state has moved on, so it must not restart the
      // animation then.
      if (state_ != NotesState::pending) return;
      animation_.setDirection(animation_.direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                     : QAbstractAnimation::Forward);
      animation_.start();
    });
    animation_.start();
  } else {
    animation_.setDuration(1100);
    animation_.setCurrentTime(0);
  }
}

void SyncStatusIndicator::paintGlyph(QPainter& painter, const QRectF& box, bool) const {
  painter.save();
  painter.translate(box.topLeft());
  glyph().paint(painter, box.size());
  painter.restore();
}

SyncStatusIconPainter SyncStatusIndicator::glyph() const {
  // At rest the animation still has a current value, so 0 is used instead.
  const double t = animation_.state() == QAbstractAnimation::Running ? animation_.currentValue().toDouble() : 0.0;
  SyncStatusIconPainter icon;
  icon.colour = syncStateColour(state_);
  // The arrows turn while working and pulse while a sync waits.
  icon.turn = state_ == NotesState::working ? t : 0.0;
  // Pulses between 0.55 and 1.0; halfway through a run the opacity is 0.775.
  icon.opacity = state_ == NotesState::pending ? 0.55 + 0.45 * t : 1.0;
  icon.synced = state_ == NotesState::synced;
  icon.failed = state_ == NotesState::failed;
  return icon;
}

// --- board

NotesBoardView::NotesBoardView(const UiText& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
  // Without tracking, Qt sends move events only while a button is held, and hovering would go
  // unnoticed.
  setMouseTracking(true);
}

// hovered_ and pressed_ are positions in the list, not ids, so they cannot simply be kept when the
// list changes. A hover past the new end is dropped, and so is a press that has not become a drag.
void NotesBoardView::setNotes(const QList<NoteRecord>& notes) {
  notes_ = notes;
  if (hovered_ && *hovered_ >= notes_.size()) hovered_.reset();
  if (!dragging_) pressed_.reset();
  update();
}

void NotesBoardView::paintTile(QPainter& painter, const NoteRecord& note, bool lifted) const {
  const QRectF tile = noteTileRect(note, size());
  const double radius = themeCornerRadius();
  painter.save();
  painter.translate(tile.center());
  // QPainter::rotate takes degrees, while noteTilt gives radians. The turn is about the tile's
  // centre, as in noteTileAt, so that clicks meet what is painted.
  painter.rotate(noteTilt(note.id) * 180.0 / M_PI);
  painter.translate(-tile.center());
  // Painted before the clip is set, since the shadow lies outside the paper.
  paintShadow(painter, tile, radius, lifted ? 26 : 14, lifted ? 10 : 5);
  QPainterPath paper;
  paper.addRoundedRect(tile, radius, radius);
  const QColor colour = noteColour(note.colour);
  painter.fillPath(paper, colour);
  painter.setClipPath(paper);
  paintPin(painter, tile, kPinSide, note.colour);

  const QRectF textBox = tile.adjusted(16, 16, -16, -16);
  const QString text = note.text.trimmed();
  if (text.isEmpty()) {
    QFont f = bodyFont(13.5);
    f.setItalic(true);
    painter.setFont(f);
    painter.setPen(noteMutedInk());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, texts_.text(QStringLiteral("notes_blank")));
  } else {
    // At most eight lines of 1.5, the last ones fading into the paper when there is more.
    const QFont f = bodyFont(13.5);
    // 20.25 pixels a line; eight lines take 162 and just fit the text box of 196 - 32 = 164.
    const double lineHeight = 13.5 * 1.5;
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    bool more = false;
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      // A ninth line is created only to learn that there is more text. It is not counted, so the
      // drawing loop below never reaches it.
      if (lines == kTileTextLines) {
        more = true;
        break;
      }
      line.setLineWidth(textBox.width());
      // Centres each line within its 20.25 pixels, whatever height the font itself reports.
      line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
      y += lineHeight;
      ++lines;
    }
    layout.endLayout();
    painter.setPen(QColor::fromRgba(noteInk));
    for (int i = 0; i < lines; ++i) layout.lineAt(i).draw(&painter, textBox.topLeft());
    if (more) {
      // Covers the last two lines: y is 162 after eight lines, so the fade runs from 121.5 down to
      // 162.
      const QRectF fade(textBox.left(), textBox.top() + y - lineHeight * 2, textBox.width(), lineHeight * 2);
      QLinearGradient g(fade.topLeft(), fade.bottomLeft());
      QColor clear = colour;
      clear.setAlpha(0);
      g.setColorAt(0, clear);
      g.setColorAt(1, colour);
      painter.fillRect(fade, g);
    }
  }
  painter.restore();
}

void NotesBoardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (int i = 0; i < notes_.size(); ++i) {
    // A copy, so that a drag changes only what is drawn; notes_ keeps the old place until the move
    // is reported and a new list arrives.
    NoteRecord shown = notes_[i];
    const bool dragged = dragging_ && pressed_ == i;
    if (dragged) {
      // Drawn where the pointer holds it, within the board's span.
      const QPointF at = movedNotePlace(shown, dragOffset_, size());
      shown.x = at.x();
      shown.y = at.y();
    }
    paintTile(painter, shown, dragged || hovered_ == i);
  }
}

void NotesBoardView::setHovered(std::optional<int> index) {
  // The pointer sends many moves within one tile; leaving early saves a repaint for each.
  if (index == hovered_) return;
  hovered_ = index;
  setCursor(index ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

// Only remembers what was pressed. Whether it is a tap or a drag is settled by the moves that
// follow and acted on at release.
void NotesBoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = noteTileAt(notes_, event->position(), size());
  pressAt_ = event->position();
  dragOffset_ = {};
  dragging_ = false;
}

void NotesBoardView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ && (event->buttons() & Qt::LeftButton)) {
    dragOffset_ = event->position() - pressAt_;
    // An offset of (3, 4) measures 5 and starts a drag, (2, 2) measures about 2.8 and does not.
    // Once started, the drag goes on even if the pointer returns to where it began.
    if (!dragging_ && std::hypot(dragOffset_.x(), dragOffset_.y()) >= kDragThreshold) dragging_ = true;
    if (dragging_) update();
    // Hovering rests while a note is held, so tiles passed on the way do not light up.
    return;
  }
  setHovered(noteTileAt(notes_, event->position(), size()));
}

void NotesBoardView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressed_) return;
  // Everything needed is copied and the press cleared before a callback runs, because the callback
  // can lead back into setNotes and replace the list.
  const int index = *pressed_;
  const bool moved = dragging_;
  const QPointF offset = event->position() - pressAt_;
  pressed_.reset();
  dragging_ = false;
  dragOffset_ = {};
  update();
  // The list may have become shorter between press and release.
  if (index >= notes_.size()) return;
  // A copy for the same reason: a reference into notes_ could dangle once the callback refreshes
  // it.
  const NoteRecord note = notes_[index];
  if (moved) {
    const QPointF to = movedNotePlace(note, offset, size());
    if (onMoved) onMoved(note.id, to.x(), to.y());
  } else if (onTap) {
    onTap(note.id);
  }
}

void NotesBoardView::leaveEvent(QEvent*) { setHovered(std::nullopt); }

// --- editor card

NoteEditorCard::NoteEditorCard(const UiText& texts, QWidget* parent)
    : QWidget(parent), texts_(texts), max_(int(engineNoteMaxLength())) {
  // Builds a card of fixed width; its height follows from the layout. The buttons call onClose,
  // onColour, onCopy and onDelete when clicked, so the owner can set these after construction and
  // may leave them empty.
  setFixedWidth(int(kNoteEditorWidth));
  setFocusPolicy(Qt::StrongFocus);
  const QColor ink = QColor::fromRgba(noteInk);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(22, 18, 22, 16);
  column->setSpacing(10);

  auto* header = new QHBoxLayout();
  header->setSpacing(10);
  heading_ = plainLabel(texts_.text(QStringLiteral("notes_note")), this);
  heading_->setFont(headingFont(15.5));
  setLabelColour(heading_, ink);
  modified_ = plainLabel(QString(), this);
  modified_->setFont(bodyFont(12));
  setLabelColour(modified_, noteMutedInk());
  modified_->setMinimumWidth(40);
  // The ignored width hint lets the date take the space left over without pushing the close button
  // off the fixed-width card.
  modified_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  close_ = new IconLabelButton({.label = texts_.text(QStringLiteral("close")), .icon = QStringLiteral("fermer"), .iconOnly = true},
                               [this] { if (onClose) onClose(); }, this);
  header->addWidget(heading_);
  header->addWidget(rule(this, true, 14));
  header->addWidget(modified_, 1);
  header->addWidget(close_);
  column->addLayout(header);
  column->addWidget(rule(this));

  text_ = new QPlainTextEdit(this);
  text_->setFixedHeight(int(kNoteEditorTextHeight));
  text_->setFrameShape(QFrame::NoFrame);
  text_->setFont(bodyFont(15.5));
  text_->setPlaceholderText(texts_.text(QStringLiteral("notes_placeholder")));
  QPalette tp = text_->palette();
  tp.setColor(QPalette::Base, Qt::transparent);
  tp.setColor(QPalette::Text, ink);
  tp.setColor(QPalette::PlaceholderText, noteMutedInk());
  text_->setPalette(tp);
  // With the viewport unfilled and the base colour transparent, the paper painted in paintEvent
  // shows behind the text.
  text_->viewport()->setAutoFillBackground(false);
  // Lets the card see Escape before the text field handles it.
  text_->installEventFilter(this);
  connect(text_, &QPlainTextEdit::textChanged, this, &NoteEditorCard::textChanged);
  column->addWidget(text_);
  column->addWidget(rule(this));

  auto* footer = new QHBoxLayout();
  footer->setSpacing(8);
  // A swatch's position is the colour index reported through onColour.
  for (int i = 0; i < int(notePalette.size()); ++i) {
    auto* swatch = new NoteColourSwatch({.index = i, .label = texts_.text(QStringLiteral("notes_colour"))},
                                        [this, i] { if (onColour) onColour(i); }, this);
    swatches_ << swatch;
    footer->addWidget(swatch);
  }
  footer->addStretch(1);
  length_ = plainLabel(QString(), this);
  length_->setFont(bodyFont(12));
  footer->addWidget(length_);
  copy_ = new IconLabelButton({.label = texts_.text(QStringLiteral("notes_copy")), .icon = QStringLiteral("copier")},
                              [this] { if (onCopy) onCopy(); }, this);
  delete_ = new IconLabelButton({.label = texts_.text(QStringLiteral("notes_delete")), .icon = QStringLiteral("vider")},
                                [this] { if (onDelete) onDelete(); }, this);
  footer->addWidget(copy_);
  footer->addWidget(delete_);
  column->addLayout(footer);
}

// Refreshes date, colour and copy button but leaves the text alone. rebuild calls this while the
// user may be typing, and setting the text here would lose what was typed and the cursor's place.
void NoteEditorCard::showNote(const NoteRecord& note, bool copied) {
  note_ = note;
  modified_->setText(texts_.text(QStringLiteral("notes_modified"),
                                 {{QStringLiteral("when"), notesRelativeTime(texts_, note.modified, std::chrono::duration_cast<std::chrono::milliseconds>(appClock().now()).count())}}));
  for (NoteColourSwatch* swatch : swatches_) {
    NoteColourSwatchFace face = swatch->face();
    // The remainder maps a stored index beyond the palette to a swatch that exists: with six
    // colours, 7 marks swatch 1.
    face.selected = quint32(face.index) == note.colour % notePalette.size();
    swatch->setFace(face);
  }
  setCopied(copied);
  update();
}

void NoteEditorCard::setCopied(bool copied) {
  IconLabelButtonFace face = copy_->face();
  face.label = texts_.text(copied ? QStringLiteral("notes_copied") : QStringLiteral("notes_copy"));
  face.icon = copied ? QStringLiteral("valider") : QStringLiteral("copier");
  copy_->setFace(face);
  // The two labels differ in length, so the fixed width is worked out again for each.
  copy_->setFixedWidth(int(std::ceil(iconLabelButtonWidth(face.label, false))));
}

QString NoteEditorCard::text() const { return text_->toPlainText(); }

void NoteEditorCard::setText(const QString& text) {
  // While limiting_ is set, textChanged returns at once, so loading a note is not reported as an
  // edit. The length must then be updated by hand at the end.
  limiting_ = true;
  text_->setPlainText(limitGraphemes(text, max_));
  limiting_ = false;
  QTextCursor end = text_->textCursor();
  end.movePosition(QTextCursor::End);
  text_->setTextCursor(end);
  updateLength();
}

// Runs on each change of the field. The limit counts user-perceived characters, so it can allow
// more UTF-16 units than its number.
void NoteEditorCard::textChanged() {
  if (limiting_) return;
  const QString now = text_->toPlainText();
  if (graphemeCount(now) > max_) {
    // Typing or pasting past the limit keeps the first characters up to it.
    const int cursor = text_->textCursor().position();
    const QString kept = limitGraphemes(now, max_);
    // setPlainText fires textChanged again; the flag stops that second run.
    limiting_ = true;
    text_->setPlainText(kept);
    limiting_ = false;
    QTextCursor c = text_->textCursor();
    // Replacing the text sends the cursor to the start, so its place is put back, capped to the
    // shorter text. With a limit of 5, typing X after the "a" of "abcde" leaves "aXbcd" with the
    // cursor at 2.
    c.setPosition(std::min<int>(cursor, int(kept.size())));
    text_->setTextCursor(c);
  }
  updateLength();
  if (onEdited) onEdited();
}

void NoteEditorCard::updateLength() {
  const int n = graphemeCount(text_->toPlainText());
  // With a limit of 2000 the count would appear from 1600 characters on.
  const bool shown = max_ - n <= kNoteLengthShownBelow;
  length_->setVisible(shown);
  length_->setText(texts_.text(QStringLiteral("notes_length"),
                               {{QStringLiteral("n"), QString::number(n)}, {QStringLiteral("max"), QString::number(max_)}}));
  setLabelColour(length_, n >= max_ ? AppPalette::current().danger : noteMutedInk());
}

void NoteEditorCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect());
  QPainterPath path;
  path.addRoundedRect(card, 3, 3);
  painter.fillPath(path, noteColour(note_.colour));
  painter.setClipPath(path);
  paintPin(painter, card, kCardPinSide, note_.colour);
}

// Returning true ends the key event here, so it does not travel on to keyPressEvent and close the
// editor twice.
bool NoteEditorCard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    if (onClose) onClose();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Serves the case where the card itself has the focus or a child passes Escape on unhandled; the
// filter covers the text field only.
void NoteEditorCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    if (onClose) onClose();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- the page

NotesPanel::NotesPanel(ProjectHandle project, UiText texts, SaveProject save, NotesSyncService* service,
                       std::function<void()> onClose, QWidget* parent)
    : QWidget(parent),
      project_(std::move(project)),
      texts_(std::move(texts)),
      save_(std::move(save)),
      service_(service),
      onClose_(std::move(onClose)) {
  setAttribute(Qt::WA_StyledBackground, false);
  setFocusPolicy(Qt::StrongFocus);
  // Starting a running timer begins its wait anew, so a series of edits leads to one sync, 4000 ms
  // after the last of them.
  syncTimer_.setSingleShot(true);
  syncTimer_.setInterval(kNotesSyncDelayMs);
  connect(&syncTimer_, &QTimer::timeout, this, [this] { startDetached(syncPanelNotes()); });

  const AppPalette& palette = AppPalette::current();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(14);
  auto* back = new IconLabelButton({.label = texts_.text(QStringLiteral("home_back")), .icon = QStringLiteral("retour")},
                                   [this] { leave(); }, bar);
  row->addWidget(back);
  auto* separator = new QWidget(bar);
  separator->setFixedSize(1, 26);
  separator->setAutoFillBackground(true);
  QPalette sp = separator->palette();
  sp.setColor(QPalette::Window, palette.line);
  separator->setPalette(sp);
  row->addWidget(separator);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(1);
  title_ = plainLabel(texts_.text(QStringLiteral("notes_title")), bar);
  title_->setFont(headingFont(19));
  setLabelColour(title_, palette.ink);
  lead_ = plainLabel(texts_.text(QStringLiteral("notes_lead")), bar);
  lead_->setFont(bodyFont(12));
  setLabelColour(lead_, palette.muted);
  lead_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titles->addWidget(title_);
  titles->addWidget(lead_);
  row->addLayout(titles, 1);
  sync_ = new SyncStatusIndicator(bar);
  row->addWidget(sync_);
  count_ = plainLabel(QString(), bar);
  const ThemedLabel countStyle = themedTextLabel(QString(), 11.5);
  count_->setFont(countStyle.style.font());
  setLabelColour(count_, palette.muted);
  row->addWidget(count_);
  auto* add = new IconLabelButton({.label = texts_.text(QStringLiteral("notes_new")), .icon = QStringLiteral("plus")},
                                  [this] { startDetached(addNote()); }, bar);
  row->addWidget(add);
  column->addWidget(bar);

  stack_ = new QStackedWidget(this);
  empty_ = new QWidget(stack_);
  auto* emptyColumn = new QVBoxLayout(empty_);
  emptyColumn->setAlignment(Qt::AlignCenter);
  emptyColumn->setSpacing(10);
  auto* icon = new SvgIcon(QStringLiteral("texte"), 42, palette.faint, empty_);
  auto* emptyLine = plainLabel(texts_.text(QStringLiteral("notes_empty")), empty_);
  emptyLine->setFont(headingFont(17));
  setLabelColour(emptyLine, palette.inkSoft);
  auto* emptyMore = plainLabel(texts_.text(QStringLiteral("notes_empty_more")), empty_);
  emptyMore->setFont(bodyFont(13));
  emptyMore->setWordWrap(true);
  emptyMore->setAlignment(Qt::AlignCenter);
  emptyMore->setMaximumWidth(340);
  setLabelColour(emptyMore, palette.muted);
  auto* emptyAdd = new PrimaryButton({.label = texts_.text(QStringLiteral("notes_new")), .icon = QStringLiteral("plus"),
                                      .action = [this] { startDetached(addNote()); }},
                                     empty_);
  emptyColumn->addWidget(icon, 0, Qt::AlignHCenter);
  emptyColumn->addWidget(emptyLine, 0, Qt::AlignHCenter);
  emptyColumn->addWidget(emptyMore, 0, Qt::AlignHCenter);
  emptyColumn->addWidget(emptyAdd, 0, Qt::AlignHCenter);
  board_ = new NotesBoardView(texts_, stack_);
  // The board reports ids, not positions, so a callback still names the right note after the list
  // has been reread.
  board_->onTap = [this](quint64 id) { selectNote(id); };
  board_->onMoved = [this](quint64 id, double x, double y) { startDetached(moveNote(id, x, y)); };
  stack_->addWidget(empty_);
  stack_->addWidget(board_);
  column->addWidget(stack_, 1);

  // The editor's layer: the scrim (a click closes the editor) and the card centred above it.
  editorLayer_ = new PressableArea(this);
  static_cast<PressableArea*>(editorLayer_)->setLabel(texts_.text(QStringLiteral("close")));
  static_cast<PressableArea*>(editorLayer_)->setFacePainter([](QPainter& painter, const QRectF& box, bool, bool) {
    painter.fillRect(box, dialogBarrierColor());
  });
  static_cast<PressableArea*>(editorLayer_)->setAction([this] { startDetached(closeEditor()); });
  editorLayer_->hide();
  // As a child of the layer, the card is shown, hidden and raised together with it.
  card_ = new NoteEditorCard(texts_, editorLayer_);
  card_->onClose = [this] { startDetached(closeEditor()); };
  card_->onColour = [this](int index) {
    if (selected_) startDetached(setNoteColour(*selected_, index));
  };
  card_->onCopy = [this] {
    if (const auto note = selectedNote()) copyNote(*note);
  };
  card_->onDelete = [this] {
    if (const auto note = selectedNote()) startDetached(deleteNote(*note));
  };
  card_->onEdited = [this] {
    // After an edit the clipboard no longer matches the text, so the "copied" mark goes. Testing
    // the flag first avoids resetting the button at each keystroke.
    if (copied_) {
      copied_ = false;
      card_->setCopied(false);
    }
  };

  // A change in the service affects only what is displayed here; notes that a sync brings in are
  // read by syncPanelNotes.
  if (service_) connect(service_, &NotesSyncService::changed, this, [this] { rebuild(); });
  // Must come after all widgets and callbacks are in place, because rebuild touches the board, the
  // sync button and the editor.
  refreshNotes();
  if (service_ && tokenPresent()) startDetached(syncPanelNotes());
}

NotesPanel::~NotesPanel() { syncTimer_.stop(); }

bool NotesPanel::tokenPresent() const { return service_ && service_->hasToken(); }

// Looks the id up in the current list on each call and returns a copy. It gives none when nothing
// is selected or the selected note has vanished, for instance through a sync.
std::optional<NoteRecord> NotesPanel::selectedNote() const {
  if (!selected_) return std::nullopt;
  for (const NoteRecord& n : notes_)
    if (n.id == *selected_) return n;
  return std::nullopt;
}

// Without a token the state is off, whatever the service says. Anything but synced is shown as it
// stands; synced is lowered to pending while this project still has notes waiting, since the
// service's state is asked for without naming a project.
NotesState NotesPanel::displayedSyncState() const {
  if (!service_ || !tokenPresent()) return NotesState::off;
  if (service_->state() != NotesState::synced) return service_->state();
  return service_->hasUnsyncedNotes(project_) ? NotesState::pending : NotesState::synced;
}

// notes_ is only a copy of the engine's list, so this has to follow each change made through the
// engine.
void NotesPanel::refreshNotes() {
  notes_ = engineNoteList(project_);
  rebuild();
}

// Pushes the page's whole state into its widgets and may be called at any time, also while the
// user is typing. The editor is visible exactly when selectedNote finds a note.
void NotesPanel::rebuild() {
  count_->setText(notesCountText(texts_, int(notes_.size())));
  stack_->setCurrentWidget(notes_.isEmpty() ? empty_ : static_cast<QWidget*>(board_));
  board_->setNotes(notes_);
  const NotesState state = displayedSyncState();
  std::function<void()> action;
  // Without a token the action stays empty, so the sync button has nothing to start.
  if (service_ && tokenPresent()) action = [this] { startDetached(syncPanelNotes()); };
  sync_->setState(state, notesSyncStateText(texts_, state, lastSyncCount_), texts_.text(QStringLiteral("notes_sync_detail")),
                  std::move(action));
  const bool compact = width() < kNotesCompactWidth;
  lead_->setVisible(!compact);
  if (const auto note = selectedNote()) {
    card_->showNote(*note, copied_);
    editorLayer_->show();
    editorLayer_->raise();
    layoutEditor();
  } else {
    editorLayer_->hide();
  }
}

void NotesPanel::layoutEditor() {
  editorLayer_->setGeometry(rect());
  card_->adjustSize();
  const QSize s(card_->width(), card_->sizeHint().height());
  // Centred, but never above the top edge: in a window lower than the card, the header with its
  // close button stays in reach.
  card_->setGeometry(QRect(QPoint((width() - s.width()) / 2, std::max(0, (height() - s.height()) / 2)), s));
}

void NotesPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  lead_->setVisible(width() >= kNotesCompactWidth);
  if (editorLayer_->isVisible()) layoutEditor();
}

void NotesPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), AppPalette::current().background);
}

QCoro::Task<> NotesPanel::saveProject() {
  if (!save_) co_return;
  // On a copy held in this frame: the panel (with save_) may close while the save is suspended.
  const SaveProject save = save_;
  auto saving = save();
  co_await std::move(saving);
}

void NotesPanel::scheduleSync() {
  if (!service_ || !tokenPresent()) return;
  syncTimer_.start();
}

// Follows each change to an existing note. The list, the pending mark and the timer are dealt with
// before the save, because the page may close while the save is suspended; nothing after the wait
// touches the page.
QCoro::Task<> NotesPanel::afterEdit() {
  QPointer<NotesPanel> self(this);
  refreshNotes();
  if (service_) service_->markPending();
  scheduleSync();
  auto saving = saveProject();
  co_await std::move(saving);
  (void)self;
}

QCoro::Task<> NotesPanel::addNote() {
  QPointer<NotesPanel> self(this);
  // The number of notes picks both place and colour: the eighth note (n = 7) gets colour 1 and the
  // place in column 2, row 1.
  const int n = int(notes_.size());
  const QPointF at = newNotePlace(n);
  quint64 id = 0;
  // co_await is not allowed inside a catch block, so the message is kept here and the dialog shown
  // after it.
  std::optional<QString> refused;
  try {
    id = engineAddNote(project_, QString(), n % 6, at.x(), at.y());
  } catch (const std::exception& e) {
    reportError(QStringLiteral("notes.add"), e);
    refused = shownErrorText(texts_, errorText(e));
  }
  if (refused) {
    auto telling = showMessageDialog(this, texts_.text(QStringLiteral("close")), *refused, texts_.text(QStringLiteral("notes_title")));
    co_await std::move(telling);
    co_return;
  }
  // The list must hold the new note before selectNote looks it up, or the editor would stay
  // hidden. No sync is scheduled yet; closing the editor does that through afterEdit.
  refreshNotes();
  selectNote(id);
  auto saving = saveProject();
  co_await std::move(saving);
  (void)self;
}

QCoro::Task<> NotesPanel::moveNote(quint64 id, double x, double y) {
  // Only the place is handed over; text and colour are passed as nullopt because they are not part
  // of the move.
  engineUpdateNote(project_, id, std::nullopt, std::nullopt, x, y);
  auto editing = afterEdit();
  co_await std::move(editing);
}

// Loads the text into the card once, at selection; later rebuilds leave it alone. The focus comes
// last, when rebuild has made the layer visible.
void NotesPanel::selectNote(quint64 id) {
  selected_ = id;
  copied_ = false;
  if (const auto note = selectedNote()) card_->setText(note->text);
  rebuild();
  card_->textArea()->setFocus(Qt::OtherFocusReason);
}

// Typed text reaches the engine here and not with each keystroke; until then it lives only in the
// card.
QCoro::Task<> NotesPanel::closeEditor() {
  const auto note = selectedNote();
  // The note was removed while it was open, so there is nothing to write and the editor just
  // closes.
  if (!note) {
    selected_.reset();
    rebuild();
    co_return;
  }
  const QString text = card_->text();
  // An unchanged text is not written. afterEdit still runs below, which is also how a freshly
  // added note left blank gets its sync scheduled.
  if (text != note->text) engineUpdateNote(project_, note->id, text, std::nullopt, std::nullopt, std::nullopt);
  selected_.reset();
  card_->textArea()->clearFocus();
  setFocus(Qt::OtherFocusReason);
  auto editing = afterEdit();
  co_await std::move(editing);
}

// Text typed but not yet written survives the refresh, since showNote changes the colour and not
// the text field.
QCoro::Task<> NotesPanel::setNoteColour(quint64 id, int index) {
  engineUpdateNote(project_, id, std::nullopt, index, std::nullopt, std::nullopt);
  auto editing = afterEdit();
  co_await std::move(editing);
}

void NotesPanel::copyNote(const NoteRecord& note) {
  // For the open note the card's text is taken, as it may hold edits the engine does not have yet.
  const QString text = selected_ == note.id ? card_->text() : note.text;
  QGuiApplication::clipboard()->setText(text);
  copied_ = true;
  card_->setCopied(true);
}

// Takes the note by value, because the list it came from can be replaced while the question is on
// screen.
QCoro::Task<> NotesPanel::deleteNote(NoteRecord note) {
  QPointer<NotesPanel> self(this);
  // Only the first line is quoted: "Milk" for a note of "Milk" and "Eggs" on two lines. A blank
  // first line leads to the question without a quote.
  const QString line = note.text.section(QLatin1Char('\n'), 0, 0).trimmed();
  const QString message = line.isEmpty() ? texts_.text(QStringLiteral("notes_delete_ask_empty"))
                                         : texts_.text(QStringLiteral("notes_delete_ask"),
                                                       {{QStringLiteral("text"), shortNoteLine(line)}});
  auto asking = showConfirmDialog(this, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  texts_.text(QStringLiteral("delete")), texts_.text(QStringLiteral("notes_delete")),
                                  message, true);
  const bool yes = co_await std::move(asking);
  // The page may have been closed or destroyed behind the dialog. self is tested before left_,
  // since left_ is a member and can only be read while the page exists.
  if (!yes || !self || left_) co_return;
  engineDeleteNote(project_, note.id);
  // Cleared before afterEdit rebuilds the page, so the editor closes in the same step.
  selected_.reset();
  auto editing = afterEdit();
  co_await std::move(editing);
}

QCoro::Task<> NotesPanel::syncPanelNotes() {
  if (!service_) co_return;
  QPointer<NotesPanel> self(this);
  QPointer<NotesSyncService> service(service_);
  auto syncing = service->syncProject(project_, save_);
  const int count = co_await std::move(syncing);
  // The sync can take longer than the page lives; past this point members are used, so a page that
  // is gone or leaving stops here.
  if (!self || left_) co_return;
  lastSyncCount_ = count;
  // The sync may have added, changed or removed notes, so the list is read again. A selection
  // whose note is gone is cleared, so that no stale id stays behind.
  notes_ = engineNoteList(project_);
  if (selected_ && !selectedNote()) selected_.reset();
  rebuild();
}

void NotesPanel::leave() {
  // Leaving can be asked for more than once, by the back button and by the overlay's own callback.
  // Setting the flag first lets the rest run a single time.
  if (left_) return;
  left_ = true;
  syncTimer_.stop();
  if (service_ && tokenPresent() && service_->hasUnsyncedNotes(project_)) {
    // A last sync that outlives the page: it holds only the service, the project and the save.
    QPointer<NotesSyncService> service(service_);
    startDetachedCall([service, project = project_, save = save_]() -> QCoro::Task<> {
      if (!service) co_return;
      auto syncing = service->syncProject(project, save);
      co_await std::move(syncing);
    });
  }
  if (Overlay* overlay = Overlay::find(this); overlay && overlay->contains(this)) overlay->remove(this);
  if (onClose_) onClose_();
  hide();
  // leave can run inside a click on the back button, a child of this page. Deleting at once would
  // destroy the button while its handler is still running, so it waits for the event loop.
  deleteLater();
}

// Gives null when there is no context or overlay; no page is made then and onClose is not called.
// The caller does not own the result, which deletes itself on leaving, so a pointer kept for later
// should be a QPointer.
NotesPanel* showNotesPanel(QWidget* context, ProjectHandle project, const UiText& texts,
                           NotesPanel::SaveProject save, std::function<void()> onClose) {
  Overlay* overlay = context ? Overlay::of(context) : nullptr;
  if (!overlay) return nullptr;
  auto* panel = new NotesPanel(std::move(project), texts, std::move(save), notesSyncService(), std::move(onClose));
  // The overlay may hold its callback longer than the page lives; the QPointer turns null then and
  // the callback does nothing.
  QPointer<NotesPanel> shown(panel);
  overlay->insert(panel, true, {}, [shown] {
    if (shown) shown->leave();
  });
  panel->show();
  panel->setFocus(Qt::OtherFocusReason);
  return panel;
}

}  // namespace quvrel
