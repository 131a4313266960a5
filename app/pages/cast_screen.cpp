/*
 * Shows a project's cast as a filterable list beside an editor for one entry's name, notes, kind
 * and pictures, with a panel that slides in to import entries. The engine owns the data: entries_
 * is a snapshot of it, so a change goes to the engine first, then reloadEntries rereads it and
 * rebuild redraws the list and the detail. Typed text belongs to the entry in selected_, which is
 * why commitEdits has to run before the selection moves and loadFields right after. Pictures come
 * through a cache and a short queue of background loads that fill in rows and tiles when they
 * finish. Work that waits holds the screen through a QPointer and checks it after each wait before
 * touching members.
 */
#include "pages/cast_screen.h"
#include "pages/cast_entry_list.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "core/file_selector.h"
#include "core/ui_image.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_frame.h"
#include "kit/flow_layout.h"
#include "kit/image_box.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/icon_button.h"
#include "kit/panel_texts.h"
#include "kit/popup_menu.h"
#include "kit/quiet_scroll_area.h"
#include "kit/text_block.h"
#include "kit/text_field.h"
#include "kit/text_style.h"
#include "kit/theme.h"
#include "kit/tween.h"
#include "pages/cast_import_dialog.h"
#include "pages/cast_widgets.h"

namespace quvrel {

using castui::clearLayout;
using castui::iconButton;

namespace {

// Typed text reaches the engine at once; only the project save waits this long after a change.
constexpr auto kSaveDelay = std::chrono::milliseconds(900);
// Both limits are compared with the window's width. At 800 px the top bar is compact while list
// and detail still stand side by side; at 700 px only one of them is shown.
constexpr int kCompactWidth = 900;
constexpr int kNarrowWidth = 720;
constexpr int kListWidth = 292;
constexpr int kNotesLimit = 4000;
// Side of a sheet's tile in logical pixels. Thumbnails are requested at this size times the
// screen's pixel ratio.
constexpr int kSheetTile = 168;
constexpr int kRowFace = 46;
constexpr int kDetailTight = 560;
constexpr int kEmptyWidth = 420;
// Sheets are read and decoded a few at a time, so that the faces in view come in first and the
// workers stay free for the rest of the application.
constexpr int kLoadsAtOnce = 4;

// Key of a tile's picture in the caches: entry 12 and sheet 3 give "12-3". The small face of the
// same sheet is kept apart under "12-3/face", because it is decoded at another size.
QString pictureKey(quint64 entry, quint32 sheet) { return QString::number(entry) + u'-' + QString::number(sheet); }

// A sheet's frame: the picture fitted inside it without cropping, or nothing while it loads.
class PictureBox : public QWidget {
 public:
  PictureBox(std::optional<QImage> image, int side, int border, QColor borderColour)
      : image_(std::move(image)), border_(border), borderColour_(borderColour) {
    setFixedSize(side, side);
  }
  // Called by loadSheet when a picture arrives after its tile was built.
  void setImage(std::optional<QImage> image) {
    image_ = std::move(image);
    update();
  }
  // A null image counts as none, so the frame is then painted empty.
  bool hasImage() const { return image_ && !image_->isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Qt centres a stroke on its path, so the box is drawn in by half the border to keep the whole
    // stroke within the widget. With a border of 2 on a 168 px side, the box is 166 px wide.
    const QRectF box = QRectF(rect()).adjusted(border_ / 2.0, border_ / 2.0, -border_ / 2.0, -border_ / 2.0);
    p.setPen(QPen(borderColour_, border_));
    p.setBrush(AppPalette::current().sunken);
    p.drawRoundedRect(box, 6, 6);
    if (!hasImage()) return;
    // The picture keeps 4 px clear of the box. Dividing its size by its pixel ratio gives logical
    // units: 336 pixels at ratio 2 are fitted as 168.
    const QRectF inside = box.adjusted(4, 4, -4, -4);
    p.drawImage(fittedImageRect(QSizeF(image_->size()) / image_->devicePixelRatio(), inside, ImageFit::contain,
                                Qt::AlignCenter),
                *image_);
  }

 private:
  std::optional<QImage> image_;
  int border_;
  QColor borderColour_;
};

// The add tile: an outlined square, highlighted under the pointer, with its icon and text.
class AddSheetTile : public HoverArea {
 public:
  // While busy the tile shows the clock icon and ignores the pointer's highlight. buildSheets also
  // gives it an empty action then, so a press cannot start a second picture.
  AddSheetTile(QString label, bool busy, Action action) : label_(std::move(label)), busy_(busy) {
    setFixedSize(kSheetTile, kSheetTile);
    setLabel(label_);
    setAction(std::move(action));
    connect(this, &PressableArea::faceChanged, this, [this] { update(); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(faceHovered() && !busy_ ? palette.accent : palette.line, 1.5);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(faceHovered() && !busy_ ? palette.accentPale : Qt::transparent);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    const QColor ink = busy_ ? palette.muted : palette.inkSoft;
    // On a 168 px tile the icon's band runs from 50 to 78 and the text starts at 84, just below
    // the middle.
    paintIcon(p, QRectF(0, height() / 2.0 - 34, width(), 28), busy_ ? QStringLiteral("horloge") : QStringLiteral("plus"), 22,
              ink);
    const TextStyle style = appTextStyle({.weight = 500, .size = 12.5, .colour = ink});
    p.setFont(style.font());
    p.setPen(style.colour);
    p.drawText(QRectF(8, height() / 2.0, width() - 16, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, label_);
  }

 private:
  QString label_;
  bool busy_;
};

// The pixels a new sheet travels as: RGBA rows from the top, nothing between them.
struct SheetPixels {
  int width = 0, height = 0;
  QByteArray rgba;
};

// Decodes a picture file and packs it for engineAddCastPicture. It touches no widget, so
// addSheetBytes can run it on a worker; a decoding error travels back to the awaiting coroutine.
SheetPixels sheetPixels(const QByteArray& bytes) {
  QImage picture = decodePictureBytes(bytes).convertToFormat(QImage::Format_RGBA8888);
  SheetPixels out{picture.width(), picture.height(), {}};
  // Computed in qsizetype, so that the product of row and height does not overflow an int on a
  // large picture.
  const qsizetype row = qsizetype(picture.width()) * 4;
  out.rgba.resize(row * picture.height());
  // Copied row by row because a QImage's lines need not be contiguous. A 3 by 2 picture has rows
  // of 12 bytes, so the second one lands at offset 12 of 24.
  for (int y = 0; y < picture.height(); ++y) std::memcpy(out.rgba.data() + row * y, picture.constScanLine(y), size_t(row));
  return out;
}

}  // namespace

// This order is the one used for the top bar's buttons, the new entry menu and the chips. The
// first kind also stands in for an unknown one in rebuildDetail, so a reordering changes that too.
const QStringList& castKinds() {
  static const QStringList kinds = {QStringLiteral("character"), QStringLiteral("object"), QStringLiteral("place")};
  return kinds;
}

// A kind that is neither object nor place takes the character label, in line with what
// rebuildDetail shows for unknown kinds.
QString castKindLabel(const UiText& texts, const QString& kind) {
  if (kind == QLatin1String("object")) return texts.text(QStringLiteral("cast_kind_object"));
  if (kind == QLatin1String("place")) return texts.text(QStringLiteral("cast_kind_place"));
  return texts.text(QStringLiteral("cast_kind_character"));
}

QString castKindIcon(const QString& kind) {
  if (kind == QLatin1String("object")) return QStringLiteral("formes");
  if (kind == QLatin1String("place")) return QStringLiteral("planche");
  return QStringLiteral("personnage");
}

QString castDisplayName(const UiText& texts, const CastEntry& entry) {
  return entry.name.isEmpty() ? texts.text(QStringLiteral("cast_unnamed")) : entry.name;
}

CastScreen::CastScreen(ProjectHandle project, UiText texts, Actions actions, QWidget* parent)
    : QWidget(parent), project_(std::move(project)), texts_(std::move(texts)), actions_(std::move(actions)) {
  const AppPalette& palette = AppPalette::current();
  setAutoFillBackground(true);
  QPalette pal = this->palette();
  pal.setColor(QPalette::Window, palette.background);
  setPalette(pal);

  // What the wide top bar needs must not hold the window wide: below 900 px the compact bar takes
  // its place.
  setMinimumSize(360, 320);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 16, 24, 16);
  outer->setSpacing(14);
  // Both forms of the top bar are built once; the width shows one of them.
  auto* bar = new QHBoxLayout();
  back_ = new SecondaryButton({text("cast_back"), QStringLiteral("retour"), [this] { goBack(); }});
  bar->addWidget(back_);
  backCompact_ = iconButton(QStringLiteral("retour"), text("cast_back"), [this] { goBack(); });
  backCompact_->setObjectName(QStringLiteral("backCompact"));
  bar->addWidget(backCompact_);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  title_ = new TextView(text("cast_title"), appTextStyle({.family = QStringLiteral("Newsreader"), .weight = 500, .size = 22}));
  titles->addWidget(title_);
  lead_ = new TextView(text("cast_lead"), appTextStyle({.size = 12, .colour = palette.muted}));
  titles->addWidget(lead_);
  bar->addSpacing(12);
  bar->addLayout(titles, 1);
  bar->setAlignment(titles, Qt::AlignVCenter);
  count_ = new TextView({}, appTextStyle({.size = 12, .colour = palette.muted}));
  bar->addWidget(count_, 0, Qt::AlignVCenter);
  bar->addSpacing(8);
  importToggle_ = new SecondaryButton({text("lib_import"), QStringLiteral("livre"), [this] { setImportOpen(!importOpen_); }});
  importToggle_->setObjectName(QStringLiteral("importToggle"));
  bar->addWidget(importToggle_);
  // The compact layout's toggle shows whether the panel is open.
  importToggleIcon_ = iconButton(QStringLiteral("livre"), text("lib_import"), [this] { setImportOpen(!importOpen_); });
  importToggleIcon_->setObjectName(QStringLiteral("importToggleIcon"));
  importToggleIcon_->hide();
  bar->addWidget(importToggleIcon_);
  for (const QString& kind : castKinds()) {
    // The kind completes both the text key and the object name: "object" gives cast_new_object and
    // new_object. A new kind therefore needs a text under that key.
    auto* button = new SecondaryButton({text(QStringLiteral("cast_new_") + kind), castKindIcon(kind),
                                        [this, kind] { startDetached(createEntry(kind)); }});
    button->setObjectName(QStringLiteral("new_") + kind);
    bar->addWidget(button);
    newButtons_.append(button);
  }
  newCompact_ = iconButton(QStringLiteral("plus"), text("cast_new_character"), [this] { showNewEntryMenu(); });
  newCompact_->setObjectName(QStringLiteral("newCompact"));
  bar->addWidget(newCompact_);
  outer->addLayout(bar);

  auto* body = new QHBoxLayout();
  body->setSpacing(0);
  importSlot_ = new QWidget();
  importSlot_->setObjectName(QStringLiteral("importSlot"));
  auto* slotLayout = new QVBoxLayout(importSlot_);
  slotLayout->setContentsMargins(0, 0, 16, 0);
  importSlot_->setFixedWidth(0);
  importSlot_->hide();
  body->addWidget(importSlot_);
  // Each step of the slide calls layoutImport, which gives the slot its current width and removes
  // the panel once it has slid shut.
  importWidth_ = new Tween(kImportSlideMs, 0.0, [this] { layoutImport(narrow()); }, this);
  {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts fast and settles slowly. Its last point has to be (1, 1) for the slide to
    // end on its target.
    curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
    importWidth_->setEasing(curve);
  }
  listColumn_ = new QWidget();
  listColumn_->setFixedWidth(kListWidth);
  auto* list = new QVBoxLayout(listColumn_);
  list->setContentsMargins(0, 0, 16, 0);
  chips_ = new QVBoxLayout();
  list->addLayout(chips_);
  QScrollArea* listScroll = quietScrollArea(listColumn_);
  listScroll->setWidgetResizable(true);
  CastEntryList::Host host;
  // Only looks in the cache: drawing a row never starts a load. Loads for faces are started by
  // wantFaces below.
  host.face = [this](const CastEntry& e) { return picture(e.id, quint32(e.value8), true, false); };
  host.wantFaces = [this](const QList<CastEntry>& shown) {
    // Asked from the bottom row up, each to the front: the top row in view loads first.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) picture(it->id, quint32(it->value8), true, true);
  };
  host.select = [this](quint64 id) { selectEntry(id); };
  list_ = new CastEntryList(texts_, std::move(host));
  list_->setObjectName(QStringLiteral("castList"));
  listScroll->setWidget(list_);
  list->addWidget(listScroll, 1);
  body->addWidget(listColumn_);
  auto* divider = new QWidget();
  divider->setObjectName(QStringLiteral("castDivider"));
  divider->setFixedWidth(1);
  divider->setAutoFillBackground(true);
  QPalette line = divider->palette();
  line.setColor(QPalette::Window, palette.line);
  divider->setPalette(line);
  body->addWidget(divider);
  divider_ = divider;

  QScrollArea* detailScroll = quietScrollArea(this);
  detailScroll->setWidgetResizable(true);
  detail_ = detailScroll;
  auto* detailBox = new QWidget();
  auto* d = new QVBoxLayout(detailBox);
  detailLayout_ = d;
  d->setContentsMargins(24, 0, 8, 24);
  d->setSpacing(10);
  detailBar_ = new QHBoxLayout();
  d->addLayout(detailBar_);
  AppTextField::Options no;
  no.placeholder = text("cast_name_placeholder");
  no.large = true;
  // The field takes its length from the engine's own limit, so the two cannot drift apart.
  no.maxLength = static_cast<int>(engineCastNameLimit());
  no.onChange = [this](const QString&) { onFieldsChanged(); };
  name_ = new AppTextField(no);
  name_->setObjectName(QStringLiteral("castName"));
  // Enter completes the name: committed, reread and saved at once.
  if (auto* line = qobject_cast<QLineEdit*>(name_->editor()))
    connect(line, &QLineEdit::returnPressed, this, [this] {
      // The commit comes first, since reloadAndSave rereads the entries from the engine and would
      // otherwise bring back the old name.
      commitEdits();
      startDetached(reloadAndSave());
    });
  d->addWidget(name_);
  kindChips_ = new QHBoxLayout();
  d->addLayout(kindChips_);
  d->addWidget(new PanelText(PanelText::Kind::sectionCaption, text("cast_notes")));
  AppTextField::Options oo;
  oo.maxLines = 6;
  oo.placeholder = text("cast_notes_placeholder");
  oo.maxLength = kNotesLimit;
  oo.onChange = [this](const QString&) { onFieldsChanged(); };
  notes_ = new AppTextField(oo);
  notes_->setObjectName(QStringLiteral("castNotes"));
  d->addWidget(notes_);
  sheets_ = new QVBoxLayout();
  d->addLayout(sheets_);
  d->addStretch(1);
  detailScroll->setWidget(detailBox);
  body->addWidget(detail_, 1);

  empty_ = new QWidget();
  empty_->setObjectName(QStringLiteral("castEmpty"));
  auto* e = new QVBoxLayout(empty_);
  e->addStretch(1);
  e->addWidget(new SvgIcon(QStringLiteral("personnage"), 40, palette.muted), 0, Qt::AlignHCenter);
  emptyTexts_ = new QWidget();
  auto* emptyColumn = new QVBoxLayout(emptyTexts_);
  emptyColumn->setContentsMargins(0, 0, 0, 0);
  auto* emptyTitle = new TextView(text("cast_empty"), appTextStyle({.weight = 600, .size = 17}));
  emptyTitle->setAlignment(Qt::AlignHCenter);
  emptyColumn->addWidget(emptyTitle);
  auto* emptyMore = new TextView(text("cast_empty_more"), appTextStyle({.size = 13, .colour = palette.muted}));
  emptyMore->setAlignment(Qt::AlignHCenter);
  emptyColumn->addWidget(emptyMore);
  e->addWidget(emptyTexts_, 0, Qt::AlignHCenter);
  e->addSpacing(6);
  e->addWidget(new PrimaryButton({text("cast_new_character"), QStringLiteral("personnage"),
                                  [this] { startDetached(createEntry(QStringLiteral("character"))); }}),
               0, Qt::AlignHCenter);
  e->addStretch(2);
  body->addWidget(empty_, 1);
  outer->addLayout(body, 1);

  // The entries are read before one is chosen. selectEntry begins with commitEdits, which does
  // nothing here because no entry is selected yet. An empty cast goes straight to rebuild, which
  // shows the empty state.
  reloadEntries();
  if (!entries_.isEmpty()) selectEntry(entries_.first().id);
  else rebuild();
}

CastScreen::~CastScreen() {
  // Leaving other than by the back button still keeps the last change typed.
  if (saveTimer_.isActive() && actions_.save) {
    // An active timer means that a change still waits for its save. It is stopped and the save
    // started here, since the timer's own callback does nothing once the screen is gone.
    saveTimer_.stop();
    commitEdits();
    startDetached(actions_.save());
  }
}

// The window's width decides, not the screen's own.
bool CastScreen::compact() const { return window()->width() > 0 && window()->width() < kCompactWidth; }
// Narrow implies compact, as 720 lies below 900. A window that has no width yet counts as wide.
bool CastScreen::narrow() const { return window()->width() > 0 && window()->width() < kNarrowWidth; }

// Replaces the whole snapshot. It has to follow every engine change that the screen should show;
// positions taken from the old list no longer hold after it.
void CastScreen::reloadEntries() { entries_ = engineCastList(project_); }

// Returns a copy, so callers may keep it across a reload. Nothing comes back when no entry is
// selected or when the selected id has left the list.
std::optional<CastEntry> CastScreen::selectedEntry() const {
  for (const CastEntry& e : entries_)
    if (selected_ && e.id == *selected_) return e;
  return std::nullopt;
}

// An empty filter means all entries, not none. With a filter set, an entry of an unknown kind is
// left out, because the chips only offer the known kinds.
QList<CastEntry> CastScreen::filteredEntries() const {
  if (filter_.isEmpty()) return entries_;
  QList<CastEntry> shown;
  for (const CastEntry& e : entries_)
    if (filter_.contains(e.kind)) shown.append(e);
  return shown;
}

// Counts the whole cast, not the filtered part. Zero takes the plural text with n = 0.
QString CastScreen::countText() const {
  return entries_.size() == 1 ? text("cast_count_one") : text("cast_count", {{"n", int(entries_.size())}});
}

QString CastScreen::sheetCountText(const CastEntry& entry) const {
  return entry.pictures.size() == 1 ? text("cast_sheet_count_one")
                                    : text("cast_sheet_count", {{"n", int(entry.pictures.size())}});
}

// Sends the fields to the engine if they differ from the snapshot. The text goes to the entry in
// selected_, so this must run before the selection changes, or one entry's text would be written
// into another. The snapshot itself is not updated: callers that go on to use entries_ have to
// reread it.
void CastScreen::commitEdits() {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry) return;
  const QString name = name_->text();
  const QString notes = notes_->text();
  if (name == entry->name && notes == entry->text5) return;
  engineUpdateCastEntry(project_, entry->id, std::nullopt, name, notes, std::nullopt);
}

// Runs on each change of the name or notes. The engine gets the text immediately and the list is
// redrawn from it, while writing the project waits for the timer.
void CastScreen::onFieldsChanged() {
  if (suppress_ || !selected_) return;
  const std::optional<CastEntry> entry = selectedEntry();
  // Text equal to the snapshot is no change, so it starts no save.
  if (entry && name_->text() == entry->name && notes_->text() == entry->text5) return;
  commitEdits();
  reloadEntries();
  // Only the list shows the typed name: the detail, with the field being typed in, stays.
  refreshList();
  QPointer<CastScreen> self(this);
  // The text is already committed when this fires, so the callback only saves. It takes what it
  // needs through the QPointer in case the screen has gone in the meantime.
  saveTimer_.start(kSaveDelay, [self] {
    if (self && self->actions_.save) startDetached(self->actions_.save());
  });
}

// Setting the text of a field can call onFieldsChanged. Without suppress_, filling in the name
// first would be taken for typing, and the previous entry's notes would be committed to the newly
// selected one.
void CastScreen::loadFields(const std::optional<CastEntry>& entry) {
  suppress_ = true;
  name_->setText(entry ? entry->name : QString());
  notes_->setText(entry ? entry->text5 : QString());
  suppress_ = false;
}

// The order matters: commit while selected_ still names the entry being left, reread, move the
// selection, then fill the fields. An id that is no longer in the list ends with no selection and
// empty fields.
void CastScreen::selectEntry(quint64 id) {
  commitEdits();
  reloadEntries();
  selected_ = id;
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry) selected_.reset();
  loadFields(entry);
  rebuild();
}

// Adds an unnamed entry of the given kind, selects it and saves. The fields are committed first,
// because they still belong to the entry selected before.
QCoro::Task<> CastScreen::createEntry(QString kind) {
  commitEdits();
  quint64 id = 0;
  std::optional<QString> refused;
  try {
    id = engineAddCastEntry(project_, kind, QString(), QString());
  } catch (const std::exception& e) {
    reportError(QStringLiteral("cast.add"), e);
    refused = shownErrorText(texts_, QString::fromUtf8(e.what()));
  }
  // The refusal is shown here and not in the handler, since C++ does not allow co_await inside a
  // catch block.
  if (refused) {
    auto telling = showMessageDialog(this, text("close"), *refused, text("cast_title"));
    co_await std::move(telling);
    co_return;
  }
  reloadEntries();
  selected_ = id;
  // A filter on another kind would hide the new entry from the list.
  filter_.clear();
  // The entry was added with an empty name and empty notes, so empty fields match it and nothing
  // needs committing.
  loadFields(std::nullopt);
  rebuild();
  // Comes after rebuild, which makes the detail visible, so that the user can type the name
  // straight away.
  name_->editor()->setFocus();
  if (actions_.save) {
    auto saving = actions_.save();
    co_await std::move(saving);
  }
}

void CastScreen::showNewEntryMenu() {
  // The menu is anchored to the compact button, which needs a place and a size on screen for that.
  if (!newCompact_->isVisible() || newCompact_->width() <= 0) return;
  // The anchor is in window coordinates, not in those of the screen.
  const QRectF anchor(newCompact_->mapTo(window(), QPointF(0, 0)), QSizeF(newCompact_->size()));
  std::vector<MenuItem> items;
  for (const QString& kind : castKinds()) {
    MenuItem item;
    item.label = text(QStringLiteral("cast_new_") + kind);
    item.icon = castKindIcon(kind);
    // The menu item may be pressed after the screen has gone, hence the QPointer instead of a
    // plain this.
    item.action = [self = QPointer<CastScreen>(this), kind] {
      if (self) startDetached(self->createEntry(kind));
    };
    items.push_back(std::move(item));
  }
  popupPlacement(this, anchor, std::move(items), {});
}

// Does nothing if the kind is already stored. An entry of unknown kind is shown as a character,
// yet pressing that chip still writes "character", as the stored kind differs.
void CastScreen::setKind(const QString& kind) {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry || entry->kind == kind) return;
  commitEdits();
  engineUpdateCastEntry(project_, entry->id, kind, std::nullopt, std::nullopt, std::nullopt);
  startDetached(reloadAndSave());
}

// Filters add up: with objects and places switched on, both are listed. Switching off the last one
// empties the set and brings back the whole cast. The selection stays, even if its entry is now
// hidden.
void CastScreen::toggleFilter(const QString& kind) {
  if (filter_.contains(kind)) filter_.remove(kind);
  else filter_.insert(kind);
  rebuild();
}

void CastScreen::clearFilter() {
  filter_.clear();
  rebuild();
}

// Positions count in the whole cast and not in the filtered list. In a cast of three, moving the
// second entry by -1 finds at = 1 and sends target 0; moving the first by -1 gives -1 and is
// dropped.
void CastScreen::moveEntry(const CastEntry& entry, int delta) {
  qsizetype at = -1;
  for (qsizetype i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == entry.id) at = i;
  if (at < 0) return;
  const qsizetype target = at + delta;
  if (target < 0 || target >= entries_.size()) return;
  // Pending text is committed under the same selection before the reread that follows the move.
  commitEdits();
  engineMoveCastEntry(project_, entry.id, qint32(target));
  startDetached(reloadAndSave());
}

// Forgets both sizes of a sheet's picture. facesShown_ goes down only if a face was really cached,
// matching the increment in loadSheet.
void CastScreen::dropPictures(quint64 entryId, quint32 sheet) {
  const QString key = pictureKey(entryId, sheet);
  if (pictures_.remove(key + QStringLiteral("/face"))) --facesShown_;
  pictures_.remove(key);
}

// Takes the entry by value, because the coroutine outlives the call and entries_ may be replaced
// while the question is open.
QCoro::Task<> CastScreen::deleteEntry(CastEntry entry) {
  QPointer<CastScreen> self(this);
  commitEdits();
  auto asking = showConfirmDialog(this, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  text("delete"), text("cast_delete"),
                                  text("cast_delete_ask", {{"name", castDisplayName(texts_, entry)}}), true);
  const bool yes = co_await std::move(asking);
  // The screen may have closed while the question was open, so it is checked along with the
  // answer.
  if (!yes || !self) co_return;
  engineDeleteCastEntry(project_, entry.id);
  for (quint32 sheet : entry.pictures) dropPictures(entry.id, sheet);
  reloadEntries();
  // The fields still hold the deleted entry's text. The selection moves to the first remaining
  // entry without a commit, and loadFields replaces that text before anything can write it there.
  selected_ = entries_.isEmpty() ? std::nullopt : std::optional<quint64>(entries_.first().id);
  loadFields(selectedEntry());
  rebuild();
  if (actions_.save) {
    auto saving = actions_.save();
    co_await std::move(saving);
  }
}

// The common ending of a change already made in the engine: reread, redraw, save. It neither
// commits nor reloads the text fields, so callers commit beforehand and the cursor stays where it
// was.
QCoro::Task<> CastScreen::reloadAndSave() {
  reloadEntries();
  rebuild();
  if (actions_.save) {
    auto saving = actions_.save();
    co_await std::move(saving);
  }
}

// Lets the user pick a file, reads it and hands its bytes to addSheetBytes. adding_ blocks a
// second run and keeps the tile busy from the file dialog until the picture is stored or has
// failed.
QCoro::Task<> CastScreen::addSheetPicture() {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry || adding_) co_return;
  const quint32 most = engineCastSheetLimit();
  // buildSheets leaves the add tile out at the limit; this checks the count again at the moment of
  // the press.
  if (quint32(entry->pictures.size()) >= most) {
    auto telling = showMessageDialog(this, text("close"), text("cast_sheets_full", {{"max", int(most)}}),
                                     text("cast_sheets_full_title"));
    co_await std::move(telling);
    co_return;
  }
  QPointer<CastScreen> self(this);
  adding_ = true;
  // Redraws the add tile in its busy form before the file dialog opens.
  rebuildDetail();
  auto picking = fileSelector().openFile({FileTypeGroup{QStringLiteral("Images"),
                                                        {"png", "jpg", "jpeg", "webp", "gif", "bmp"},
                                                        QStringLiteral("public.image")}});
  const std::optional<QString> path = co_await std::move(picking);
  if (!self) co_return;
  // No path means that the dialog was cancelled: the step is skipped and the tile simply becomes
  // ready again below.
  if (path) {
    QByteArray bytes;
    std::exception_ptr failure;
    try {
      auto reading = readPictureFile(*path);
      bytes = co_await std::move(reading);
    } catch (...) {
      // Kept for after the handler, where the error dialog can be awaited.
      failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
      reportError(QStringLiteral("cast.picture"), failure);
      auto telling = showMessageDialog(this, text("close"), text("cast_picture_unreadable"), text("cast_image_failed"));
      co_await std::move(telling);
    } else {
      auto adding = addSheetBytes(std::move(bytes));
      co_await std::move(adding);
    }
    if (!self) co_return;
  }
  // Reached after success, failure and cancelling alike. The returns since adding_ was set are
  // taken only when the screen is gone, so they leave no tile stuck as busy.
  adding_ = false;
  rebuildDetail();
}

// Decodes the bytes, stores the picture with the entry selected at the start, then saves and
// redraws.
QCoro::Task<> CastScreen::addSheetBytes(QByteArray bytes) {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry) co_return;
  QPointer<CastScreen> self(this);
  const ProjectHandle project = project_;
  // The project and the id are copied before the first wait. If the user selects another entry
  // during the decoding, the picture still goes to the one it was meant for.
  const quint64 id = entry->id;
  QString problem;
  bool unreadable = false;
  try {
    // Decoding and unpacking a full-size picture is worker work: the UI thread only sends it.
    auto unpacking = onWorker([bytes = std::move(bytes)] { return sheetPixels(bytes); });
    SheetPixels pixels = co_await std::move(unpacking);
    // Brings the text fields into the engine too, so that the save below includes them.
    if (self) commitEdits();
    auto adding = engineAddCastPicture(project, id, pixels.width, pixels.height, std::move(pixels.rgba));
    co_await std::move(adding);
    if (self && actions_.save) {
      auto saving = actions_.save();
      co_await std::move(saving);
    }
  } catch (const ImageDecodeError& e) {
    reportError(QStringLiteral("cast.picture"), e);
    // An undecodable picture gets a fixed text, while other failures show their own message. Both
    // are only noted here and shown after the handlers.
    unreadable = true;
  } catch (const std::exception& e) {
    reportError(QStringLiteral("cast.picture"), e);
    problem = shownErrorText(texts_, QString::fromUtf8(e.what()));
  }
  if (!self) co_return;
  // Runs after a failure as well, so the screen shows what the engine actually holds.
  reloadEntries();
  rebuild();
  if (unreadable || !problem.isEmpty()) {
    auto telling = showMessageDialog(this, text("close"), unreadable ? text("cast_picture_unreadable") : problem,
                                     text("cast_image_failed"));
    co_await std::move(telling);
  }
}

// The sheet is named by its number, not by its place in the entry. Its cached pictures are dropped
// before the redraw, so that neither a row nor a tile can take them from the cache.
QCoro::Task<> CastScreen::removeSheet(CastEntry entry, quint32 sheet) {
  QPointer<CastScreen> self(this);
  auto asking = showConfirmDialog(this, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  text("delete"), text("cast_remove_sheet"),
                                  text("cast_remove_sheet_ask", {{"name", castDisplayName(texts_, entry)}}), true);
  const bool yes = co_await std::move(asking);
  if (!yes || !self) co_return;
  engineCastRemoveSheet(project_, entry.id, qint32(sheet));
  dropPictures(entry.id, sheet);
  auto reloading = reloadAndSave();
  co_await std::move(reloading);
}

void CastScreen::setFace(const CastEntry& entry, quint32 sheet) {
  // The engine is given the position within pictures, not the sheet's number: with sheets 4, 7 and
  // 9, choosing 7 sends 1. A sheet that is not in the entry is ignored.
  const qsizetype position = entry.pictures.indexOf(sheet);
  if (position < 0) return;
  commitEdits();
  engineUpdateCastEntry(project_, entry.id, std::nullopt, std::nullopt, std::nullopt, qint32(position));
  startDetached(reloadAndSave());
}

std::optional<QImage> CastScreen::sheetThumbnail(quint64 entryId, quint32 sheet) {
  return picture(entryId, sheet, false, true);
}

// Returns the cached picture, or nothing while it is missing. With start set, a missing one is
// queued unless it is already loading; without it, the call only looks. A load that failed leaves
// no trace in the cache, so a later call can ask for it again.
std::optional<QImage> CastScreen::picture(quint64 entryId, quint32 sheet, bool face, bool start) {
  const QString key = pictureKey(entryId, sheet) + (face ? QStringLiteral("/face") : QString());
  if (const auto it = pictures_.constFind(key); it != pictures_.constEnd()) return *it;
  if (!start || loading_.contains(key)) return std::nullopt;
  // Asked again: to the front of the queue, as what is in view is asked last.
  for (qsizetype i = 0; i < waiting_.size(); ++i)
    if (waiting_[i].key == key) {
      waiting_.move(i, 0);
      return std::nullopt;
    }
  // The size is requested in device pixels, rounded up: a 46 px face at ratio 1.5 is decoded to 69
  // pixels, a 168 px tile at 1.25 to 210.
  const double dpr = std::max(1.0, devicePixelRatioF());
  waiting_.prepend({key, entryId, sheet, int(std::ceil((face ? kRowFace : kSheetTile) * dpr))});
  // Started on the next turn, once everything in view has been asked for.
  if (waiting_.size() == 1) QTimer::singleShot(0, this, [this] { pumpLoads(); });
  return std::nullopt;
}

// Fills the free load slots from the front of the queue. It is called once when a queue begins and
// again at the end of each load, which keeps the queue moving without a timer.
void CastScreen::pumpLoads() {
  while (inFlight_ < kLoadsAtOnce && !waiting_.isEmpty()) {
    PictureRequest request = waiting_.takeFirst();
    // The key moves from waiting_ to loading_ here, so picture() does not queue the same sheet
    // twice. Key and count are entered before the start, because a load that ends at once takes
    // them out again itself.
    loading_.insert(request.key);
    ++inFlight_;
    startDetached(loadSheet(std::move(request)));
  }
}

// Fetches one sheet's bytes, has them decoded at the requested size and puts the result where it
// is shown. A sheet without bytes or with an error just leaves its frame empty, and no dialog
// appears.
QCoro::Task<> CastScreen::loadSheet(PictureRequest request) {
  QPointer<CastScreen> self(this);
  const ProjectHandle project = project_;
  std::optional<QImage> picture;
  try {
    auto asking = engineCastSheet(project, request.entry, qint32(request.sheet));
    std::optional<QByteArray> bytes = co_await std::move(asking);
    // If the screen closed during the fetch, the decoding is spared.
    if (bytes && self) {
      // Decoded and reduced to what a tile or a row shows, off the UI thread.
      auto decoding = decodeCastThumbnail(std::move(*bytes), request.side, Qt::KeepAspectRatio);
      picture = co_await std::move(decoding);
    }
  } catch (const std::exception& e) {
    reportError(QStringLiteral("cast.sheet"), e);
  }
  if (!self) co_return;
  // Done after failures too: a slot not given back would be lost, and four such losses would stop
  // all further loading.
  loading_.remove(request.key);
  --inFlight_;
  if (picture) {
    // Makes the pixels count at the screen's density, so that a picture decoded to 336 pixels at
    // ratio 2 measures 168 in the layout.
    picture->setDevicePixelRatio(std::max(1.0, devicePixelRatioF()));
    pictures_.insert(request.key, *picture);
    if (request.key.endsWith(QStringLiteral("/face"))) {
      ++facesShown_;
      list_->refreshEntry(request.entry);
    } else if (const auto it = tileBoxes_.constFind(request.key); it != tileBoxes_.constEnd() && *it) {
      // The tile is looked up by key only now, since the detail may have been rebuilt during the
      // load. The cast holds because buildSheets puts nothing but PictureBox into tileBoxes_.
      static_cast<PictureBox*>(it->data())->setImage(*picture);
    }
  }
  // The slot just freed goes to the next request in the queue.
  pumpLoads();
}

// The timer is stopped first, so neither its callback nor the destructor saves a second time. The
// back action comes last, as it may bring the screen to its end.
void CastScreen::goBack() {
  saveTimer_.stop();
  commitEdits();
  if (actions_.save) startDetached(actions_.save());
  if (actions_.back) actions_.back();
}

void CastScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The detail is rebuilt only when the width crosses the narrow limit, as its button back to the
  // list exists only on the narrow side. Other resizes need just applyLayout.
  if (narrow() != builtNarrow_) rebuildDetail();
  applyLayout();
}

// Builds the heading, one tile per sheet and the add tile for an entry. Pictures not yet cached
// are requested on the way, and loadSheet finds their frames through tileBoxes_ when they arrive.
QWidget* CastScreen::buildSheets(const CastEntry& entry) {
  const AppPalette& palette = AppPalette::current();
  auto* box = new QWidget();
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 8, 0, 0);
  auto* head = new QHBoxLayout();
  head->addWidget(new PanelText(PanelText::Kind::sectionCaption, text("cast_sheets")));
  head->addStretch(1);
  auto* count = new TextView(sheetCountText(entry), appTextStyle({.size = 12, .colour = palette.muted}));
  count->setObjectName(QStringLiteral("sheetCount"));
  head->addWidget(count);
  v->addLayout(head);
  auto* tiles = new QWidget();
  auto* flow = new FlowLayout(tiles, 12, 12);
  tileBoxes_.clear();
  for (quint32 sheet : entry.pictures) {
    auto* tile = new QWidget();
    auto* t = new QVBoxLayout(tile);
    t->setContentsMargins(0, 0, 0, 0);
    // A negative value8 means no face. It is tested before the cast, since -1 would turn into
    // 4294967295 as an unsigned number.
    const bool isFace = entry.value8 >= 0 && quint32(entry.value8) == sheet;
    auto* frame = new PictureBox(sheetThumbnail(entry.id, sheet), kSheetTile, isFace ? 2 : 1,
                                 isFace ? palette.accent : palette.line);
    frame->setObjectName(isFace ? QStringLiteral("faceSheet") : QStringLiteral("sheet"));
    tileBoxes_.insert(pictureKey(entry.id, sheet), frame);
    t->addWidget(frame);
    auto* buttons = new QHBoxLayout();
    // The sheet that is already the face gets the accent colour and no action.
    auto* face = iconButton(QStringLiteral("etoile"), text("cast_set_face"),
                            isFace ? std::function<void()>() : [this, entry, sheet] { setFace(entry, sheet); },
                            isFace ? std::optional<QColor>(palette.accent) : std::nullopt);
    face->setObjectName(QStringLiteral("setFace"));
    buttons->addWidget(face);
    buttons->addWidget(iconButton(QStringLiteral("vider"), text("cast_remove_sheet"),
                                  [this, entry, sheet] { startDetached(removeSheet(entry, sheet)); }));
    buttons->addStretch(1);
    t->addLayout(buttons);
    flow->addWidget(tile);
  }
  if (quint32(entry.pictures.size()) < engineCastSheetLimit()) {
    auto* add = new AddSheetTile(text("cast_add_sheet"), adding_,
                                 adding_ ? PressableArea::Action() : [this] { startDetached(addSheetPicture()); });
    add->setObjectName(QStringLiteral("addSheet"));
    // In a column as tall as a sheet's, so that the rows' tops line up.
    auto* column = new QWidget();
    auto* c = new QVBoxLayout(column);
    c->setContentsMargins(0, 0, 0, 0);
    c->addWidget(add);
    c->addStretch(1);
    // The height is taken from the first sheet's tile, whose buttons make it taller than the 168
    // px square. Without sheets the column keeps its natural height.
    if (flow->count() > 0) column->setFixedHeight(flow->itemAt(0)->sizeHint().height());
    flow->addWidget(column);
  }
  v->addWidget(tiles);
  return box;
}

// applyLayout runs last, because it decides which parts are visible from the entries and selection
// as they now stand.
void CastScreen::rebuild() {
  refreshList();
  rebuildDetail();
  applyLayout();
}

// Redraws the count, the filter chips and the rows from entries_. It leaves the detail alone, so
// onFieldsChanged can call it while a field is being typed in.
void CastScreen::refreshList() {
  count_->setText(countText());
  clearLayout(chips_);
  // The chips wrap when the column is too narrow for them on one row.
  auto* chipBox = new QWidget();
  auto* chipRow = new FlowLayout(chipBox, 6, 6);
  chipRow->addWidget(new ToggleChip(text("cast_all"), {}, filter_.isEmpty(), [this] { clearFilter(); }));
  for (const QString& kind : castKinds())
    chipRow->addWidget(new ToggleChip(castKindLabel(texts_, kind), {}, filter_.contains(kind),
                                      [this, kind] { toggleFilter(kind); }));
  chips_->addWidget(chipBox);
  list_->setEntries(filteredEntries(), selected_);
}

// Rebuilds the parts of the detail that depend on the entry. The name and notes fields are kept
// and not refilled, which preserves focus and cursor; changing their text is up to loadFields.
void CastScreen::rebuildDetail() {
  // Remembered so that resizeEvent can tell when the width has crossed the limit since this build.
  builtNarrow_ = narrow();
  const std::optional<CastEntry> entry = selectedEntry();
  clearLayout(detailBar_);
  clearLayout(kindChips_);
  clearLayout(sheets_);
  tileBoxes_.clear();
  // With no entry the cleared detail stays empty, and applyLayout hides it.
  if (!entry) return;
  const qsizetype at = entries_.indexOf(*entry);
  if (builtNarrow_) {
    auto* toList = new SecondaryButton({text("cast_title"), QStringLiteral("retour"), [this] {
                                          // Committed while selected_ is still set; after the
                                          // reset commitEdits would find no entry and write
                                          // nothing.
                                          commitEdits();
                                          selected_.reset();
                                          reloadEntries();
                                          rebuild();
                                        }});
    toList->setObjectName(QStringLiteral("backToList"));
    detailBar_->addWidget(toList);
  }
  detailBar_->addStretch(1);
  // The buttons hold their own copy of the entry, as entries_ may have been replaced by the time
  // one is pressed.
  const CastEntry e = *entry;
  // The first entry gets no action for up, and the last none for down.
  auto* up = iconButton(QStringLiteral("monter"), text("cast_move_up"),
                        at > 0 ? std::function<void()>([this, e] { moveEntry(e, -1); }) : nullptr);
  up->setObjectName(QStringLiteral("moveUp"));
  detailBar_->addWidget(up);
  auto* down = iconButton(QStringLiteral("descendre"), text("cast_move_down"),
                          at + 1 < entries_.size() ? std::function<void()>([this, e] { moveEntry(e, 1); }) : nullptr);
  down->setObjectName(QStringLiteral("moveDown"));
  detailBar_->addWidget(down);
  detailBar_->addWidget(new SecondaryButton({text("cast_delete"), QStringLiteral("vider"),
                                             [this, e] { startDetached(deleteEntry(e)); }, true}));
  // An unknown kind counts as a character.
  const QString shownKind = castKinds().contains(e.kind) ? e.kind : castKinds().first();
  for (const QString& kind : castKinds()) {
    auto* chip = new ToggleChip(castKindLabel(texts_, kind), {}, shownKind == kind, [this, kind] { setKind(kind); });
    chip->setObjectName(QStringLiteral("kind_") + kind);
    kindChips_->addWidget(chip);
  }
  kindChips_->addStretch(1);
  sheets_->addWidget(buildSheets(e));
}

// Fits the built widgets to the current width by visibility, widths and margins, without creating
// anything. It may therefore run on each resize.
void CastScreen::applyLayout() {
  const bool isCompact = compact(), isNarrow = narrow();
  back_->setVisible(!isCompact);
  backCompact_->setVisible(isCompact);
  lead_->setVisible(!isCompact);
  count_->setVisible(!isCompact);
  for (QWidget* button : newButtons_) button->setVisible(!isCompact);
  newCompact_->setVisible(isCompact);
  importToggle_->setVisible(!isCompact);
  importToggleIcon_->setVisible(isCompact);
  importToggleIcon_->setSelected(importOpen_);
  TextStyle titleStyle = title_->style();
  titleStyle.size = isCompact ? 18 : 22;
  // Set only if the size really changes, so that a resize within the same form does not restyle
  // the title each time.
  if (!(titleStyle == title_->style())) title_->setStyle(titleStyle);

  const bool entry = selectedEntry().has_value();
  const bool emptyCast = entries_.isEmpty();
  // Narrow shows one part at a time: the detail if an entry is selected, otherwise the list, or
  // the empty state if there is no cast.
  if (isNarrow) {
    listColumn_->setVisible(!entry && !emptyCast);
    // Lifts the fixed width that the wide layout set, so that the list can take the whole body.
    listColumn_->setMinimumWidth(0);
    listColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
    divider_->setVisible(false);
    detail_->setVisible(entry);
    empty_->setVisible(!entry && emptyCast);
  } else {
    listColumn_->setFixedWidth(kListWidth);
    listColumn_->setVisible(true);
    divider_->setVisible(true);
    detail_->setVisible(entry);
    empty_->setVisible(!entry);
  }
  // The empty state's texts wrap at 420 px, or at the width there is.
  const int bodyWidth = std::max(0, width() - 48 - (isNarrow ? 0 : kListWidth + 1));
  emptyTexts_->setFixedWidth(std::min(kEmptyWidth, std::max(160, bodyWidth - 32)));
  // The detail's own width sets its margins.
  const int detailWidth = isNarrow ? width() - 48 : width() - 48 - kListWidth - 1;
  const int side = detailWidth < kDetailTight ? 12 : 24;
  detailLayout_->setContentsMargins(side, 0, side == 12 ? 4 : 8, side);
  if (import_) import_->setHereUids(hereUids());
  // Has to come last: in the narrow form an open import panel hides the parts that were made
  // visible above.
  layoutImport(isNarrow);
}

// The keys of the entries already in this cast, handed to the import panel. Entries without a key
// are left out, since an empty key would identify none of them.
QSet<QString> CastScreen::hereUids() const {
  QSet<QString> uids;
  for (const CastEntry& e : entries_)
    if (!e.key.isEmpty()) uids.insert(e.key);
  return uids;
}

CastImportDialog* CastScreen::importDialog() const { return import_; }

// Opens or closes the panel by giving the slide a new target. The panel is made on opening if
// there is none; if it is reopened while still sliding shut, the same one is used again.
void CastScreen::setImportOpen(bool open) {
  if (open == importOpen_) return;
  importOpen_ = open;
  if (open && !import_) {
    QPointer<CastScreen> self(this);
    CastImportDialog::Host host;
    host.texts = texts_;
    host.projectPath = engineProjectInfo(project_).path;
    // The panel reaches the screen only through these callbacks, each of which checks that the
    // screen is still there.
    host.importFrom = [self](QString path, QList<quint64> ids) -> QCoro::Task<std::optional<CastImportCounts>> {
      if (!self) co_return std::nullopt;
      auto importing = self->importFrom(std::move(path), std::move(ids));
      co_return co_await std::move(importing);
    };
    host.close = [self] {
      if (self) self->setImportOpen(false);
    };
    import_ = new CastImportDialog(std::move(host), hereUids());
    importSlot_->layout()->addWidget(import_);
  }
  importWidth_->setTarget(open ? double(kImportWidth) : 0.0);
  rebuild();
}

// Applies the slide's current width to the slot. It is called for each step of the slide and at
// the end of applyLayout.
void CastScreen::layoutImport(bool narrow) {
  const double shown = importWidth_->value().toDouble();
  if (!importOpen_ && shown <= 0.0 && import_) {
    // Closed and slid out: the panel goes, and its pictures with it.
    import_->hide();
    // Deleted later rather than at once, since this can run within the panel's own close callback.
    import_->deleteLater();
    import_ = nullptr;
  }
  if (narrow) {
    // The panel, when open, is the whole body.
    importSlot_->setMinimumWidth(0);
    importSlot_->setMaximumWidth(QWIDGETSIZE_MAX);
    importSlot_->setVisible(importOpen_);
    if (importOpen_) {
      listColumn_->hide();
      divider_->hide();
      detail_->hide();
      empty_->hide();
    }
    // No slide is drawn in the narrow form: the slot opens and closes at once. The width still
    // runs to zero behind it, and the step that gets there removes the panel.
    return;
  }
  // The fixed width also replaces the open limits left by the narrow form.
  importSlot_->setFixedWidth(int(std::lround(shown)));
  importSlot_->setVisible(shown > 0.0);
}

// Imports the chosen entries from another project's path and returns the counts, or nothing on
// failure. The panel's host callback awaits it.
QCoro::Task<std::optional<CastImportCounts>> CastScreen::importFrom(QString path, QList<quint64> ids) {
  QPointer<CastScreen> self(this);
  // Kept apart from the screen: an import that ends after the screen closed is still saved.
  const std::function<QCoro::Task<>()> save = actions_.save;
  commitEdits();
  std::exception_ptr failure;
  try {
    auto importing = engineImportCast(project_, path, ids);
    const CastImportCounts result = co_await std::move(importing);
    if (self) {
      reloadEntries();
      // Something was imported: the filter is cleared so that it hides none of it, and the last
      // entry of the reread list is selected. The fields are loaded right after, so the old text
      // cannot be written to that entry.
      if (result.imported > 0 && !entries_.isEmpty()) {
        filter_.clear();
        selected_ = entries_.last().id;
        loadFields(selectedEntry());
      }
      rebuild();
    }
    if (save) {
      auto saving = save();
      co_await std::move(saving);
    }
    co_return result;
  } catch (...) {
    failure = std::current_exception();
  }
  reportError(QStringLiteral("cast.import"), failure);
  if (self) {
    QString message;
    try {
      // Thrown again just to sort the failure by type for its message. An exception of another
      // type leaves the message empty, and the dialog waits until the handlers are done.
      std::rethrow_exception(failure);
    } catch (const AppError& e) {
      message = e.message();
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    } catch (...) {
    }
    auto telling = showMessageDialog(this, text("close"), message, text("lib_import_failed"));
    co_await std::move(telling);
  }
  co_return std::nullopt;
}

}  // namespace quvrel
