/*
 * Shows the album's story lines as cards grouped by page and turns taps, typing and menu choices
 * into engine calls. lines_, pages_ and cast_ are copies that reload() fetches, and rebuild()
 * makes the cards anew from them, so a change goes engine, reload, rebuild, save. Typing is the
 * exception: it leaves the cards alone and puts the save on saveTimer_. One text field, field_, is
 * shared by the cards and moves into the one whose line is edited_. The lettering states come from
 * lettered_, which a coroutine fills once after construction.
 */
#include "pages/story_screen.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/dialog_frame.h"
#include "kit/icon_button.h"
#include "kit/popup_menu.h"
#include "kit/pressable_area.h"
#include "kit/quiet_scroll_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/text_style.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

// Counted from the last change: words typed at 0, 500 and 800 ms lead to one save at 1700 ms.
constexpr auto kSaveDelay = std::chrono::milliseconds(900);
// The order is that of the kind menu. Each entry also completes a "line_kind_" text key and goes
// to storyKindIcon, so a new kind needs its text, and a branch there unless it may share the icon
// of speech.
const QStringList kKinds = {"speech", "thought", "caption", "sound", "direction"};

// Words of a line that are not being edited: a tap puts them into the line field.
class LineWords : public TextView {
 public:
  LineWords(const QString& text, const TextStyle& style, std::function<void()> tap, QWidget* parent = nullptr)
      : TextView(text, style, parent), tap_(std::move(tap)) {
    setCursor(Qt::IBeamCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // The tap leads to a rebuild that discards this very widget; it lasts until the handler
    // returns because rebuild() uses deleteLater().
    if (event->button() == Qt::LeftButton && tap_) tap_();
  }

 private:
  std::function<void()> tap_;
};

// A chip of a line card: an optional icon at 13 and its label, on a quiet rounded face that
// darkens under the pointer; a tap opens its menu.
class LineChip : public PressableArea {
 public:
  LineChip(QString icon, QString label, TextStyle style, QString tip) : icon_(std::move(icon)), label_(std::move(label)), style_(std::move(style)) {
    setLabel(label_);
    setTip(tip);
    // Matches paintEvent: 10 before the label and 8 after it, plus 19 for an icon and its gap,
    // with 2 to spare. A label 40.3 wide with an icon gives 79.3, rounded up to 80, which leaves
    // 80 − 29 − 8 = 43 for the words.
    const double width = QFontMetricsF(style_.font()).horizontalAdvance(label_) + (icon_.isEmpty() ? 20 : 39);
    setFixedSize(int(std::ceil(width)), 26);
    connect(this, &PressableArea::faceChanged, this, [this] { update(); });
  }
  const QString& text() const { return label_; }
  const TextStyle& style() const { return style_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette.ink;
    fill.setAlphaF(faceHovered() ? 0.10 : 0.05);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 7, 7);
    double x = 10;
    if (!icon_.isEmpty()) {
      paintIcon(p, QRectF(x, 0, 13, height()), icon_, 13, style_.colour);
      x += 19;
    }
    p.setFont(style_.font());
    p.setPen(style_.colour);
    p.drawText(QRectF(x, 0, width() - x - 8, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
  }

 private:
  QString icon_, label_;
  TextStyle style_;
};

// The title font of the screen: the board themes letter it in the interface face.
QString titleFamily() { return isBoard(currentWindowStyle()) ? QStringLiteral("Geist") : QStringLiteral("Newsreader"); }

QPointF bottomLeftInWindow(QWidget* w) { return w->mapTo(w->window(), QPointF(0, w->height())); }

IconButton* smallIcon(const QString& icon, const QString& tip, std::function<void()> action) {
  IconButton::Options o;
  o.icon = icon;
  o.label = tip;
  o.tipText = tip;
  o.action = std::move(action);
  o.width = 28;
  o.iconSize = 15;
  return new IconButton(o);
}

}  // namespace

QString storyKindIcon(const QString& kind) {
  if (kind == QLatin1String("thought")) return QStringLiteral("nuage");
  if (kind == QLatin1String("caption")) return QStringLiteral("texte");
  if (kind == QLatin1String("sound")) return QStringLiteral("gras");
  if (kind == QLatin1String("direction")) return QStringLiteral("crayon");
  return QStringLiteral("bulle");
}

// The line's text2 is the key into the map; until loadLetteredLines() has finished, the map is
// empty and each line comes out as toLetter. Only the ends are trimmed: " Run! " against "Run!"
// gives lettered, "Run  now" against "Run now" gives changed.
LineLettering lineLettering(const StoryLine& line, const QHash<QString, NamedIdEntry>& lettered) {
  const auto it = lettered.constFind(line.text2);
  if (it == lettered.constEnd()) return LineLettering::toLetter;
  return it->text.trimmed() == line.text.trimmed() ? LineLettering::lettered : LineLettering::changed;
}

// rebuild() uses counts_, blocks_ and field_, so these are made before it. Loading the lettered
// lines comes last, as it copies the pages_ that reload() fetched and ends in a rebuild() of its
// own.
StoryScreen::StoryScreen(ProjectHandle project, UiText texts, Actions actions, QWidget* parent)
    : QWidget(parent), project_(std::move(project)), texts_(std::move(texts)), actions_(std::move(actions)) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, AppPalette::current().background);
  setPalette(pal);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 16, 24, 0);
  outer->setSpacing(12);

  auto* bar = new QHBoxLayout();
  bar->addWidget(new SecondaryButton({text("cast_back"), QStringLiteral("retour"), [this] { goBack(); }}));
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  auto* title = new TextView(text("story_title"), appTextStyle({.family = titleFamily(), .weight = 500, .size = 19}));
  titles->addWidget(title);
  titles->addWidget(new TextView(text("story_lead"), appTextStyle({.size = 11.5, .colour = AppPalette::current().muted})));
  bar->addSpacing(12);
  bar->addLayout(titles, 1);
  counts_ = new TextView({}, appTextStyle({.size = 12, .colour = AppPalette::current().muted}));
  bar->addWidget(counts_, 0, Qt::AlignVCenter);
  outer->addLayout(bar);

  QScrollArea* scroll = quietScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget();
  blocks_ = new QVBoxLayout(body);
  blocks_->setContentsMargins(0, 0, 0, 24);
  blocks_->setSpacing(18);
  scroll->setWidget(body);
  outer->addWidget(scroll, 1);

  AppTextField::Options fo;
  fo.maxLines = 3;
  fo.placeholder = text("line_placeholder");
  fo.maxLength = static_cast<int>(engineStoryLineMaxLength());
  fo.onChange = [this](const QString& t) { onLineTextChanged(t); };
  // Hidden in the scroll body until a line is edited. It remains a descendant of the screen, so
  // its callback does not outlive this.
  field_ = new AppTextField(fo, body);
  field_->hide();

  reload();
  rebuild();
  startDetached(loadLetteredLines());
}

// An active timer marks typed words whose delayed save has not run. The save started here may
// finish after the screen is gone, so it must not touch the screen.
StoryScreen::~StoryScreen() {
  // Leaving other than by the back button still keeps the last words typed.
  if (saveTimer_.isActive() && actions_.save) {
    saveTimer_.stop();
    startDetached(actions_.save());
  }
}

// Replaces the three lists whole, so references and iterators into them end here; callers must
// have read what they need from a line before. lettered_ is not fetched again.
void StoryScreen::reload() {
  lines_ = engineStoryLineList(project_);
  pages_ = engineProjectInfo(project_).pages;
  cast_ = engineCastList(project_);
}

QString StoryScreen::lineCountText() const {
  return lines_.size() == 1 ? text("line_count_one") : text("line_count", {{"n", int(lines_.size())}});
}

// Counts the entries of the map, including those whose words differ from their line's.
QString StoryScreen::letteredCountText() const { return text("story_lettered", {{"n", int(lettered_.size())}}); }

void StoryScreen::rebuild() {
  counts_->setText(lineCountText() + QStringLiteral("  ·  ") + letteredCountText());
  // The shared field survives the rebuild: it moves into the edited line's new card.
  const bool hadFocus = field_->hasInputFocus();
  field_->hide();
  // The field may sit in a card that is about to go, and Qt deletes children with their parent;
  // the scroll body outlasts the cards.
  field_->setParent(blocks_->parentWidget());
  while (QLayoutItem* item = blocks_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      // The caller can be a click handler of a button in these blocks, so they are hidden now and
      // deleted once control is back in the event loop.
      w->deleteLater();
    }
    delete item;
  }
  for (int i = 0; i < pages_.size(); ++i) blocks_->addWidget(buildPage(pages_[i], i));
  blocks_->addStretch(1);
  if (edited_ && field_->isVisible() && hadFocus) field_->editor()->setFocus();
}

// For changes already made in the engine. Words typed so far are there too, so this save covers
// them and the delayed one is dropped.
void StoryScreen::rebuildAndSave() {
  reload();
  rebuild();
  saveTimer_.stop();
  if (actions_.save) startDetached(actions_.save());
}

// Lines keep the order they have in lines_. The heading takes the page's own number, else its
// place: a page at index 2 without a number is headed with 3.
QWidget* StoryScreen::buildPage(const PageInfo& page, int index) {
  auto* block = new QWidget();
  auto* v = new QVBoxLayout(block);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(8);
  QList<StoryLine> mine;
  for (const StoryLine& l : lines_)
    if (l.page == page.id) mine.append(l);

  auto* head = new QHBoxLayout();
  auto* names = new QVBoxLayout();
  const QString heading = page.cover ? text("album_cover")
                                     : text("album_page", {{"n", page.number ? int(*page.number) : index + 1}});
  auto* headingView = new ClampedTextView(heading, appTextStyle({.family = titleFamily(), .weight = 600, .size = 16}), 2);
  headingView->setObjectName(QStringLiteral("pageHeading"));
  names->addWidget(headingView);
  if (!page.title.isEmpty())
    names->addWidget(new ClampedTextView(page.title, appTextStyle({.size = 12.5, .colour = AppPalette::current().muted}), 2));
  auto* count = new TextView(mine.isEmpty() ? text("story_page_empty")
                                            : (mine.size() == 1 ? text("line_count_one") : text("story_page_lines", {{"n", int(mine.size())}})),
                             appTextStyle({.size = 11.5, .colour = AppPalette::current().muted}));
  count->setObjectName(QStringLiteral("pageCount"));
  names->addWidget(count);
  head->addLayout(names, 1);
  // Anything but white space in text4 brings up the split button and changes the note shown on a
  // page without lines.
  const bool imported = !page.text4.trimmed().isEmpty();
  if (imported) {
    // The buttons hold a copy of the page, because typing reloads pages_ without rebuilding the
    // blocks.
    auto* split = new SecondaryButton({text("story_split"), QStringLiteral("ciseaux"), [this, page] { startDetached(splitStory(page)); }});
    split->setObjectName(QStringLiteral("splitStory"));
    head->addWidget(split);
  }
  head->addWidget(new SecondaryButton({text("story_draw"), QStringLiteral("crayon"), [this, page] {
                                         if (actions_.drawPage) actions_.drawPage(page);
                                       }}));
  head->addWidget(new SecondaryButton({text("line_new"), QStringLiteral("plus"), [this, page] { addLine(page); }}));
  v->addLayout(head);
  auto* divider = new QWidget();
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette pal = divider->palette();
  pal.setColor(QPalette::Window, AppPalette::current().line);
  divider->setPalette(pal);
  v->addWidget(divider);
  if (mine.isEmpty()) {
    auto* none = new TextView(text(imported ? "story_page_imported" : "story_page_none"),
                              appTextStyle({.lineHeight = 1.5, .size = 12.5, .colour = AppPalette::current().muted}));
    none->setObjectName(QStringLiteral("pageNoLines"));
    v->addWidget(none);
  }
  for (int i = 0; i < mine.size(); ++i) v->addWidget(buildLine(mine[i], i, int(mine.size())));
  return block;
}

// index and count are the line's place and the number of lines within its page. The callbacks keep
// a copy of the line whose words may fall behind while typing, so they should rely on its id.
QWidget* StoryScreen::buildLine(const StoryLine& line, int index, int count) {
  const AppPalette& palette = AppPalette::current();
  const bool edited = edited_ == line.id;
  auto* card = new QFrame();
  card->setObjectName(QStringLiteral("storyLine"));
  card->setStyleSheet(QStringLiteral("#storyLine { border: %1px solid %2; border-radius: %3px; background: %4; }")
                          .arg(edited ? 1.5 : 1.0)
                          .arg((edited ? palette.accent : palette.line).name())
                          .arg(themeCornerRadius())
                          .arg((edited ? palette.accentPale : palette.surface).name()));
  auto* v = new QVBoxLayout(card);
  v->setContentsMargins(12, 8, 12, 10);
  v->setSpacing(6);
  auto* row = new QHBoxLayout();
  const QString kindLabel = text(QStringLiteral("line_kind_") + line.kind);
  auto* kind = new LineChip(storyKindIcon(line.kind), kindLabel, appTextStyle({.weight = 500, .size = 11, .colour = palette.inkSoft}),
                            kindLabel);
  kind->setObjectName(QStringLiteral("kindChip"));
  kind->setAction([this, kind, line] { openKindMenu(kind, line); });
  row->addWidget(kind);
  // Stays empty for speaker 0 and for an id that cast_ does not hold; both show the text for no
  // speaker in the muted colour. An entry without a name still counts as a speaker.
  QString speakerName;
  for (const CastEntry& e : cast_)
    if (e.id == line.speaker && line.speaker != 0) speakerName = e.name.isEmpty() ? text("cast_unnamed") : e.name;
  auto* speaker = new LineChip({}, speakerName.isEmpty() ? text("line_speaker_none") : speakerName,
                               appTextStyle({.weight = 600, .size = 11.5,
                                             .colour = speakerName.isEmpty() ? palette.muted : palette.accentStrong}),
                               text("line_speaker"));
  speaker->setObjectName(QStringLiteral("speakerChip"));
  speaker->setAction([this, speaker, line] { openSpeakerMenu(speaker, line); });
  row->addWidget(speaker);
  row->addStretch(1);
  const LineLettering state = lineLettering(line, lettered_);
  const QString stateText = state == LineLettering::toLetter  ? text("line_to_letter")
                            : state == LineLettering::lettered ? text("line_lettered")
                                                               : text("line_changed");
  const QColor stateColour = state == LineLettering::changed ? palette.warning : palette.muted;
  if (state != LineLettering::toLetter) {
    auto* mark = new SvgIcon(state == LineLettering::lettered ? QStringLiteral("valider") : QStringLiteral("alerte"), 13, stateColour);
    mark->setObjectName(QStringLiteral("letteringMark"));
    row->addWidget(mark, 0, Qt::AlignVCenter);
  }
  auto* status = new TextView(stateText, appTextStyle({.size = 11, .colour = stateColour}));
  status->setObjectName(QStringLiteral("letteringState"));
  row->addWidget(status, 0, Qt::AlignVCenter);
  // A move with nowhere to go gets no action: index 0 has no way up, and with three lines the last
  // has index 2, where 2 + 1 < 3 fails for the way down.
  row->addWidget(smallIcon(QStringLiteral("monter"), text("line_move_up"),
                           index > 0 ? std::function<void()>([this, line] { moveLine(line, -1); }) : nullptr));
  row->addWidget(smallIcon(QStringLiteral("descendre"), text("line_move_down"),
                           index + 1 < count ? std::function<void()>([this, line] { moveLine(line, 1); }) : nullptr));
  row->addWidget(smallIcon(QStringLiteral("vider"), text("line_delete"),
                           [this, line] { startDetached(confirmDeleteLine(line)); }));
  v->addLayout(row);
  if (edited) {
    field_->setParent(card);
    v->addWidget(field_);
    // rebuild() hid the field explicitly, and such a widget stays hidden when its parent is shown.
    field_->show();
  } else {
    const bool empty = line.text.isEmpty();
    TextStyle style = appTextStyle({.lineHeight = 1.5, .size = 13.5});
    style.italic = line.kind == QLatin1String("direction");
    if (empty) style.colour = palette.muted;
    const quint64 id = line.id;
    v->addWidget(new LineWords(empty ? text("line_placeholder") : line.text, style, [this, id] { selectLine(id); }));
  }
  return card;
}

// An empty id, or one that is not in lines_, ends the editing and clears the field. A new line
// must therefore be reloaded before it can be selected.
void StoryScreen::selectLine(std::optional<quint64> id) {
  QString words;
  bool found = false;
  for (const StoryLine& l : lines_)
    if (id && l.id == *id) {
      words = l.text;
      found = true;
    }
  // Filling the field is not typing: onLineTextChanged() returns at once while this flag is set,
  // even if the callback does not depend on the blocked signals.
  suppress_ = true;
  edited_ = found ? id : std::nullopt;
  {
    const QSignalBlocker block(field_);
    field_->setText(words);
  }
  rebuild();
  suppress_ = false;
}

void StoryScreen::onLineTextChanged(const QString& words) {
  if (suppress_ || !edited_) return;
  const auto line = std::find_if(lines_.cbegin(), lines_.cend(), [&](const StoryLine& l) { return l.id == *edited_; });
  // Unchanged words neither reach the engine nor put off a pending save.
  if (line == lines_.cend() || line->text == words) return;
  engineUpdateStoryLine(project_, *edited_, std::nullopt, words, std::nullopt, std::nullopt);
  reload();
  // The field keeps its place: only the counts change while typing.
  counts_->setText(lineCountText() + QStringLiteral("  ·  ") + letteredCountText());
  QPointer<StoryScreen> self(this);
  saveTimer_.start(kSaveDelay, [self] {
    if (self && self->actions_.save) startDetached(self->actions_.save());
  });
}

void StoryScreen::addLine(const PageInfo& page) {
  quint64 id = 0;
  // When the engine refuses the line, the lists and the edited line stay as they were and only the
  // message appears.
  try {
    id = engineAddStoryLine(project_, page.id, QStringLiteral("speech"), QString());
  } catch (const std::exception& e) {
    startDetached(showMessageDialog(this, text("close"), shownErrorText(texts_, QString::fromUtf8(e.what())), text("story_title")));
    return;
  }
  reload();
  selectLine(id);
  field_->editor()->setFocus();
  if (actions_.save) startDetached(actions_.save());
}

// The engine gets an index among the lines of the same page, not of the album. On a page with the
// ids 4, 7 and 9, moving 7 by 1 gives at = 1 and target = 2; moving 4 by −1 gives target = −1 and
// nothing happens.
void StoryScreen::moveLine(const StoryLine& line, int step) {
  QList<quint64> ofPage;
  for (const StoryLine& l : lines_)
    if (l.page == line.page) ofPage.append(l.id);
  const qsizetype at = ofPage.indexOf(line.id);
  if (at < 0) return;
  const qsizetype target = at + step;
  if (target < 0 || target >= ofPage.size()) return;
  engineMoveStoryLine(project_, line.id, qint32(target));
  rebuildAndSave();
}

// Choosing the kind the line already has still goes through the engine and a save. line may refer
// into lines_, so it is read before rebuildAndSave() replaces that list.
void StoryScreen::setKind(const StoryLine& line, const QString& kind) {
  engineUpdateStoryLine(project_, line.id, kind, std::nullopt, std::nullopt, std::nullopt);
  rebuildAndSave();
}

// speaker is the id of a cast entry; 0 takes the speaker away.
void StoryScreen::setSpeaker(const StoryLine& line, quint64 speaker) {
  engineUpdateStoryLine(project_, line.id, std::nullopt, std::nullopt, std::nullopt, speaker);
  rebuildAndSave();
}

void StoryScreen::openKindMenu(QWidget* anchor, const StoryLine& line) {
  std::vector<MenuItem> items;
  for (const QString& kind : kKinds) {
    MenuItem item;
    item.label = text(QStringLiteral("line_kind_") + kind);
    item.icon = storyKindIcon(kind);
    // The tick takes the icon's place on the current kind; the others keep their icons.
    if (kind == line.kind) item.checked = true;
    // The action runs after this loop has ended, so it holds its own copies of the line and the
    // kind.
    item.action = [this, line, kind] { setKind(line, kind); };
    items.push_back(std::move(item));
  }
  showContextMenuAt(this, bottomLeftInWindow(anchor), std::move(items));
}

void StoryScreen::openSpeakerMenu(QWidget* anchor, const StoryLine& line) {
  std::vector<MenuItem> items;
  MenuItem none;
  none.label = text("line_speaker_none");
  if (line.speaker == 0) none.checked = true;
  none.action = [this, line] { setSpeaker(line, 0); };
  items.push_back(std::move(none));
  for (const CastEntry& e : cast_) {
    MenuItem item;
    item.label = e.name.isEmpty() ? text("cast_unnamed") : e.name;
    item.icon = e.kind == QLatin1String("object")  ? QStringLiteral("formes")
                : e.kind == QLatin1String("place") ? QStringLiteral("planche")
                                                   : QStringLiteral("personnage");
    if (e.id == line.speaker) item.checked = true;
    // e refers into cast_, which reload() replaces, so the action keeps the id alone.
    const quint64 id = e.id;
    item.action = [this, line, id] { setSpeaker(line, id); };
    items.push_back(std::move(item));
  }
  showContextMenuAt(this, bottomLeftInWindow(anchor), std::move(items));
}

// line is taken by value: the coroutine goes on after its caller has returned, and a rebuild
// during the question deletes the button that held the original.
QCoro::Task<> StoryScreen::confirmDeleteLine(StoryLine line) {
  QPointer<StoryScreen> self(this);
  auto asking = showConfirmDialog(this, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  text("delete"), text("line_delete"), text("line_delete_ask"), true);
  const bool yes = co_await std::move(asking);
  // The screen can go while the question is open, so self is tested before any member is used
  // again.
  if (!yes || !self) co_return;
  engineDeleteStoryLine(project_, line.id);
  // selectLine() rebuilds from lines_, so the deleted line has to be out of the list by then.
  reload();
  // The field lets go of the deleted line's words.
  if (edited_ == line.id) selectLine(std::nullopt);
  rebuildAndSave();
}

QCoro::Task<> StoryScreen::splitStory(PageInfo page) {
  QPointer<StoryScreen> self(this);
  quint32 made = 0;
  QString failure;
  try {
    made = engineSplitStory(project_, page.id);
  } catch (const std::exception& e) {
    // Kept for the dialog further down, because C++ does not allow co_await inside a catch
    // handler.
    failure = shownErrorText(texts_, QString::fromUtf8(e.what()));
  }
  // Done before the dialog opens, so the new lines already show behind it and no member is needed
  // after the wait.
  if (failure.isEmpty()) rebuildAndSave();
  const QString message = !failure.isEmpty() ? failure
                          : made            ? text("story_split_done", {{"n", int(made)}})
                                            : text("story_split_none");
  auto telling = showMessageDialog(this, text("close"), message, text("story_split"));
  co_await std::move(telling);
}

// Asks for one page after the other and gathers the answers in a local map, so the cards are
// rebuilt once at the end and not after each page. A key that comes up twice keeps its later
// entry.
QCoro::Task<> StoryScreen::loadLetteredLines() {
  QPointer<StoryScreen> self(this);
  // Copies, because an edit made during the waits replaces pages_ while the loop still runs over
  // it.
  const ProjectHandle project = project_;
  const QList<PageInfo> pages = pages_;
  QHash<QString, NamedIdEntry> map;
  for (const PageInfo& page : pages) {
    try {
      auto asking = engineLetteredLinesOfPage(project, page.id);
      const QList<NamedIdEntry> entries = co_await std::move(asking);
      for (const NamedIdEntry& e : entries) map.insert(e.key, e);
    } catch (...) {
      // A page that cannot be read counts as having no lettered lines.
    }
    // Tested after each page, a failed one included, since the screen can go during any wait and
    // the lines below use its members.
    if (!self) co_return;
  }
  lettered_ = std::move(map);
  rebuild();
}

// The timer is stopped first so that the destructor does not save a second time, and close comes
// last because it makes the document leave this screen. The save is made even with nothing
// pending, and closing does not wait for it to finish.
void StoryScreen::goBack() {
  saveTimer_.stop();
  if (actions_.save) startDetached(actions_.save());
  if (actions_.close) actions_.close();
}

}  // namespace quvrel
