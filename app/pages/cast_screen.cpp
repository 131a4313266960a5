#include "pages/cast_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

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

constexpr auto kSaveDelay = std::chrono::milliseconds(900);
constexpr int kCompactWidth = 900;
constexpr int kNarrowWidth = 720;
constexpr int kListWidth = 292;
constexpr int kNotesLimit = 4000;
constexpr int kSheetTile = 168;

QString pictureKey(quint64 entry, quint32 sheet) { return QString::number(entry) + u'-' + QString::number(sheet); }

// A box that runs an action when clicked and paints a picture fitted inside it, or its icon's
// place while there is none.
class PictureBox : public QWidget {
 public:
  PictureBox(std::optional<QImage> image, int side, int border, QColor borderColour, std::function<void()> tap = {})
      : image_(std::move(image)), border_(border), borderColour_(borderColour), tap_(std::move(tap)) {
    setFixedSize(side, side);
    if (tap_) setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(border_ / 2.0, border_ / 2.0, -border_ / 2.0, -border_ / 2.0);
    p.setPen(QPen(borderColour_, border_));
    p.setBrush(AppPalette::current().sunken);
    p.drawRoundedRect(box, 6, 6);
    if (!image_ || image_->isNull()) return;
    const QRectF inside = box.adjusted(4, 4, -4, -4);
    QSizeF size = QSizeF(image_->size()).scaled(inside.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(inside.center() - QPointF(size.width() / 2, size.height() / 2), size), *image_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && tap_) tap_();
  }

 private:
  std::optional<QImage> image_;
  int border_;
  QColor borderColour_;
  std::function<void()> tap_;
};

// A row of the list: a tap selects its entry.
class EntryRow : public QFrame {
 public:
  explicit EntryRow(std::function<void()> tap) : tap_(std::move(tap)) { setCursor(Qt::PointingHandCursor); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && tap_) tap_();
  }

 private:
  std::function<void()> tap_;
};

}  // namespace

const QStringList& castKinds() {
  static const QStringList kinds = {QStringLiteral("character"), QStringLiteral("object"), QStringLiteral("place")};
  return kinds;
}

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

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 16, 24, 16);
  outer->setSpacing(14);
  auto* bar = new QHBoxLayout();
  bar->addWidget(new SecondaryButton({text("cast_back"), QStringLiteral("retour"), [this] { goBack(); }}));
  auto* titles = new QVBoxLayout();
  titles->addWidget(new TextView(text("cast_title"), appTextStyle({.family = QStringLiteral("Newsreader"), .weight = 500, .size = 22})));
  titles->addWidget(new TextView(text("cast_lead"), appTextStyle({.size = 12, .colour = palette.muted})));
  bar->addSpacing(12);
  bar->addLayout(titles, 1);
  count_ = new TextView({}, appTextStyle({.size = 12, .colour = palette.muted}));
  bar->addWidget(count_);
  importToggle_ = new SecondaryButton({text("lib_import"), QStringLiteral("livre"), [this] { setImportOpen(!importOpen_); }});
  importToggle_->setObjectName(QStringLiteral("importToggle"));
  bar->addWidget(importToggle_);
  // The compact layout's toggle shows whether the panel is open.
  importToggleIcon_ = iconButton(QStringLiteral("livre"), text("lib_import"), [this] { setImportOpen(!importOpen_); });
  importToggleIcon_->setObjectName(QStringLiteral("importToggleIcon"));
  importToggleIcon_->hide();
  bar->addWidget(importToggleIcon_);
  for (const QString& kind : castKinds()) {
    auto* button = new SecondaryButton({text(QStringLiteral("cast_new_") + kind), castKindIcon(kind),
                                        [this, kind] { startDetached(createEntry(kind)); }});
    button->setObjectName(QStringLiteral("new_") + kind);
    bar->addWidget(button);
  }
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
  importWidth_ = new Tween(kImportSlideMs, 0.0, [this] { layoutImport(width() > 0 && width() < kNarrowWidth); }, this);
  {
    QEasingCurve curve(QEasingCurve::BezierSpline);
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
  auto* rowsBox = new QWidget();
  rows_ = new QVBoxLayout(rowsBox);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(2);
  listScroll->setWidget(rowsBox);
  list->addWidget(listScroll, 1);
  body->addWidget(listColumn_);

  QScrollArea* detailScroll = quietScrollArea(this);
  detailScroll->setWidgetResizable(true);
  detail_ = detailScroll;
  auto* detailBox = new QWidget();
  auto* d = new QVBoxLayout(detailBox);
  d->setContentsMargins(24, 0, 8, 24);
  d->setSpacing(10);
  detailBar_ = new QHBoxLayout();
  d->addLayout(detailBar_);
  AppTextField::Options no;
  no.placeholder = text("cast_name_placeholder");
  no.large = true;
  no.maxLength = static_cast<int>(engineCastNameLimit());
  no.onChange = [this](const QString&) { onFieldsChanged(); };
  name_ = new AppTextField(no);
  name_->setObjectName(QStringLiteral("castName"));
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
  auto* e = new QVBoxLayout(empty_);
  e->addStretch(1);
  auto* emptyTitle = new TextView(text("cast_empty"), appTextStyle({.weight = 600, .size = 17}));
  emptyTitle->setAlignment(Qt::AlignHCenter);
  e->addWidget(emptyTitle);
  auto* emptyMore = new TextView(text("cast_empty_more"), appTextStyle({.size = 13, .colour = palette.muted}));
  emptyMore->setAlignment(Qt::AlignHCenter);
  emptyMore->setMaximumWidth(420);
  e->addWidget(emptyMore, 0, Qt::AlignHCenter);
  e->addWidget(new PrimaryButton({text("cast_new_character"), QStringLiteral("personnage"),
                                  [this] { startDetached(createEntry(QStringLiteral("character"))); }}),
               0, Qt::AlignHCenter);
  e->addStretch(2);
  body->addWidget(empty_, 1);
  outer->addLayout(body, 1);

  reloadEntries();
  if (!entries_.isEmpty()) selectEntry(entries_.first().id);
  else rebuild();
}

CastScreen::~CastScreen() {
  // Leaving other than by the back button still keeps the last change typed.
  if (saveTimer_.isActive() && actions_.save) {
    saveTimer_.stop();
    commitEdits();
    startDetached(actions_.save());
  }
}

void CastScreen::reloadEntries() { entries_ = engineCastList(project_); }

std::optional<CastEntry> CastScreen::selectedEntry() const {
  for (const CastEntry& e : entries_)
    if (selected_ && e.id == *selected_) return e;
  return std::nullopt;
}

QList<CastEntry> CastScreen::filteredEntries() const {
  if (filter_.isEmpty()) return entries_;
  QList<CastEntry> shown;
  for (const CastEntry& e : entries_)
    if (filter_.contains(e.kind)) shown.append(e);
  return shown;
}

QString CastScreen::countText() const {
  return entries_.size() == 1 ? text("cast_count_one") : text("cast_count", {{"n", int(entries_.size())}});
}

QString CastScreen::sheetCountText(const CastEntry& entry) const {
  return entry.pictures.size() == 1 ? text("cast_sheet_count_one")
                                    : text("cast_sheet_count", {{"n", int(entry.pictures.size())}});
}

void CastScreen::commitEdits() {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry) return;
  const QString name = name_->text();
  const QString notes = notes_->text();
  if (name == entry->name && notes == entry->text5) return;
  engineUpdateCastEntry(project_, entry->id, std::nullopt, name, notes, std::nullopt);
}

void CastScreen::onFieldsChanged() {
  if (suppress_ || !selected_) return;
  const std::optional<CastEntry> entry = selectedEntry();
  if (entry && name_->text() == entry->name && notes_->text() == entry->text5) return;
  commitEdits();
  reloadEntries();
  rebuild();
  QPointer<CastScreen> self(this);
  saveTimer_.start(kSaveDelay, [self] {
    if (self && self->actions_.save) startDetached(self->actions_.save());
  });
}

void CastScreen::loadFields(const std::optional<CastEntry>& entry) {
  suppress_ = true;
  name_->setText(entry ? entry->name : QString());
  notes_->setText(entry ? entry->text5 : QString());
  suppress_ = false;
}

void CastScreen::selectEntry(quint64 id) {
  commitEdits();
  reloadEntries();
  selected_ = id;
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry) selected_.reset();
  loadFields(entry);
  rebuild();
}

QCoro::Task<> CastScreen::createEntry(QString kind) {
  commitEdits();
  const quint64 id = engineAddCastEntry(project_, kind, QString(), QString());
  reloadEntries();
  selected_ = id;
  filter_.clear();
  loadFields(std::nullopt);
  rebuild();
  name_->editor()->setFocus();
  if (actions_.save) {
    auto saving = actions_.save();
    co_await std::move(saving);
  }
}

void CastScreen::setKind(const QString& kind) {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry || entry->kind == kind) return;
  commitEdits();
  engineUpdateCastEntry(project_, entry->id, kind, std::nullopt, std::nullopt, std::nullopt);
  startDetached(reloadAndSave());
}

void CastScreen::toggleFilter(const QString& kind) {
  if (filter_.contains(kind)) filter_.remove(kind);
  else filter_.insert(kind);
  rebuild();
}

void CastScreen::clearFilter() {
  filter_.clear();
  rebuild();
}

void CastScreen::moveEntry(const CastEntry& entry, int delta) {
  qsizetype at = -1;
  for (qsizetype i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == entry.id) at = i;
  if (at < 0) return;
  const qsizetype target = at + delta;
  if (target < 0 || target >= entries_.size()) return;
  commitEdits();
  engineMoveCastEntry(project_, entry.id, qint32(target));
  startDetached(reloadAndSave());
}

QCoro::Task<> CastScreen::deleteEntry(CastEntry entry) {
  QPointer<CastScreen> self(this);
  commitEdits();
  auto asking = showConfirmDialog(this, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  text("delete"), text("cast_delete"),
                                  text("cast_delete_ask", {{"name", castDisplayName(texts_, entry)}}), true);
  const bool yes = co_await std::move(asking);
  if (!yes || !self) co_return;
  engineDeleteCastEntry(project_, entry.id);
  for (quint32 sheet : entry.pictures) pictures_.remove(pictureKey(entry.id, sheet));
  reloadEntries();
  selected_ = entries_.isEmpty() ? std::nullopt : std::optional<quint64>(entries_.first().id);
  loadFields(selectedEntry());
  rebuild();
  if (actions_.save) {
    auto saving = actions_.save();
    co_await std::move(saving);
  }
}

QCoro::Task<> CastScreen::reloadAndSave() {
  reloadEntries();
  rebuild();
  if (actions_.save) {
    auto saving = actions_.save();
    co_await std::move(saving);
  }
}

QCoro::Task<> CastScreen::addSheetPicture() {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry || adding_) co_return;
  const quint32 most = engineCastSheetLimit();
  if (quint32(entry->pictures.size()) >= most) {
    auto telling = showMessageDialog(this, text("close"), text("cast_sheets_full", {{"max", int(most)}}),
                               text("cast_sheets_full_title"));
    co_await std::move(telling);
    co_return;
  }
  QPointer<CastScreen> self(this);
  adding_ = true;
  rebuild();
  auto picking = fileSelector().openFile({FileTypeGroup{QStringLiteral("Images"),
                                                        {"png", "jpg", "jpeg", "webp", "gif", "bmp"},
                                                        QStringLiteral("public.image")}});
  const std::optional<QString> path = co_await std::move(picking);
  if (!self) co_return;
  if (path) {
    QByteArray bytes;
    std::exception_ptr failure;
    try {
      auto reading = readPictureFile(*path);
      bytes = co_await std::move(reading);
    } catch (...) {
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
  adding_ = false;
  rebuild();
}

QCoro::Task<> CastScreen::addSheetBytes(QByteArray bytes) {
  const std::optional<CastEntry> entry = selectedEntry();
  if (!entry) co_return;
  QPointer<CastScreen> self(this);
  const ProjectHandle project = project_;
  const quint64 id = entry->id;
  QString problem;
  bool unreadable = false;
  try {
    auto decoding = decodeUiImage(std::move(bytes));
    QImage picture = co_await std::move(decoding);
    picture = picture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray pixels;
    pixels.reserve(qsizetype(picture.width()) * picture.height() * 4);
    for (int y = 0; y < picture.height(); ++y)
      pixels.append(reinterpret_cast<const char*>(picture.constScanLine(y)), qsizetype(picture.width()) * 4);
    const int width = picture.width(), height = picture.height();
    picture = QImage();
    if (self) commitEdits();
    auto adding = engineAddCastPicture(project, id, width, height, pixels);
    co_await std::move(adding);
    if (self && actions_.save) {
      auto saving = actions_.save();
      co_await std::move(saving);
    }
  } catch (const ImageDecodeError& e) {
    reportError(QStringLiteral("cast.picture"), e);
    unreadable = true;
  } catch (const std::exception& e) {
    reportError(QStringLiteral("cast.picture"), e);
    problem = QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  reloadEntries();
  rebuild();
  if (unreadable || !problem.isEmpty()) {
    auto telling = showMessageDialog(this, text("close"), unreadable ? text("cast_picture_unreadable") : problem,
                               text("cast_image_failed"));
    co_await std::move(telling);
  }
}

QCoro::Task<> CastScreen::removeSheet(CastEntry entry, quint32 sheet) {
  QPointer<CastScreen> self(this);
  auto asking = showConfirmDialog(this, texts_.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  text("delete"), text("cast_remove_sheet"),
                                  text("cast_remove_sheet_ask", {{"name", castDisplayName(texts_, entry)}}), true);
  const bool yes = co_await std::move(asking);
  if (!yes || !self) co_return;
  engineCastRemoveSheet(project_, entry.id, qint32(sheet));
  pictures_.remove(pictureKey(entry.id, sheet));
  auto reloading = reloadAndSave();
  co_await std::move(reloading);
}

void CastScreen::setFace(const CastEntry& entry, quint32 sheet) {
  const qsizetype position = entry.pictures.indexOf(sheet);
  if (position < 0) return;
  commitEdits();
  engineUpdateCastEntry(project_, entry.id, std::nullopt, std::nullopt, std::nullopt, qint32(position));
  startDetached(reloadAndSave());
}

std::optional<QImage> CastScreen::sheetThumbnail(quint64 entryId, quint32 sheet) {
  const QString key = pictureKey(entryId, sheet);
  if (const auto it = pictures_.constFind(key); it != pictures_.constEnd()) return *it;
  if (loading_.contains(key)) return std::nullopt;
  loading_.insert(key);
  startDetached(loadSheet(entryId, sheet));
  return std::nullopt;
}

QCoro::Task<> CastScreen::loadSheet(quint64 entryId, quint32 sheet) {
  QPointer<CastScreen> self(this);
  const QString key = pictureKey(entryId, sheet);
  try {
    auto asking = engineCastSheet(project_, entryId, qint32(sheet));
    const std::optional<QByteArray> bytes = co_await std::move(asking);
    if (bytes && self) {
      // A smaller copy is all the tiles and rows show.
      auto decoding = decodeCastThumbnail(*bytes, 2 * kSheetTile, Qt::KeepAspectRatio);
      const QImage picture = co_await std::move(decoding);
      if (self) {
        self->pictures_.insert(key, picture);
        self->loading_.remove(key);
        self->rebuild();
      }
      co_return;
    }
  } catch (const std::exception& e) {
    reportError(QStringLiteral("cast.sheet"), e);
  }
  if (self) self->loading_.remove(key);
}

void CastScreen::goBack() {
  saveTimer_.stop();
  commitEdits();
  if (actions_.save) startDetached(actions_.save());
  if (actions_.back) actions_.back();
}

void CastScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  rebuild();
}

QWidget* CastScreen::buildRow(const CastEntry& entry) {
  const AppPalette& palette = AppPalette::current();
  const bool selected = selected_ == entry.id;
  const quint64 id = entry.id;
  auto* row = new EntryRow([this, id] { selectEntry(id); });
  row->setObjectName(QStringLiteral("castRow"));
  row->setStyleSheet(QStringLiteral("#castRow { border-radius: 8px; background: %1; }")
                         .arg(selected ? palette.accentPale.name() : QStringLiteral("transparent")));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 6, 8, 6);
  std::optional<QImage> face;
  if (entry.value8 >= 0) face = sheetThumbnail(entry.id, quint32(entry.value8));
  if (entry.value8 >= 0) {
    h->addWidget(new PictureBox(face, 46, 1, palette.line));
  } else {
    auto* icon = iconButton(castKindIcon(entry.kind), castKindLabel(texts_, entry.kind), {});
    h->addWidget(icon);
  }
  auto* names = new QVBoxLayout();
  auto* name = new TextView(castDisplayName(texts_, entry),
                            appTextStyle({.weight = 600, .size = 13.5,
                                          .colour = entry.name.isEmpty() ? palette.muted : palette.ink}));
  name->setObjectName(QStringLiteral("castRowName"));
  names->addWidget(name);
  names->addWidget(new TextView(castKindLabel(texts_, entry.kind), appTextStyle({.size = 11.5, .colour = palette.muted})));
  h->addLayout(names, 1);
  if (!entry.pictures.isEmpty())
    h->addWidget(new TextView(QString::number(entry.pictures.size()),
                              appTextStyle({.family = QStringLiteral("Geist Mono"), .size = 12, .colour = palette.muted})));
  return row;
}

QWidget* CastScreen::buildSheets(const CastEntry& entry) {
  const AppPalette& palette = AppPalette::current();
  auto* box = new QWidget();
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 8, 0, 0);
  auto* head = new QHBoxLayout();
  head->addWidget(new PanelText(PanelText::Kind::sectionCaption, text("cast_sheets")));
  head->addStretch(1);
  head->addWidget(new TextView(sheetCountText(entry), appTextStyle({.size = 12, .colour = palette.muted})));
  v->addLayout(head);
  auto* tiles = new QWidget();
  auto* flow = new FlowLayout(tiles, 12, 12);
  for (quint32 sheet : entry.pictures) {
    auto* tile = new QWidget();
    auto* t = new QVBoxLayout(tile);
    t->setContentsMargins(0, 0, 0, 0);
    const bool isFace = entry.value8 >= 0 && quint32(entry.value8) == sheet;
    t->addWidget(new PictureBox(sheetThumbnail(entry.id, sheet), kSheetTile, isFace ? 2 : 1,
                                isFace ? palette.accent : palette.line));
    auto* buttons = new QHBoxLayout();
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
    auto* add = new SecondaryButton({text("cast_add_sheet"), adding_ ? QStringLiteral("horloge") : QStringLiteral("plus"),
                                     adding_ ? std::function<void()>() : [this] { startDetached(addSheetPicture()); }});
    add->setObjectName(QStringLiteral("addSheet"));
    add->setMinimumSize(kSheetTile, kSheetTile);
    flow->addWidget(add);
  }
  v->addWidget(tiles);
  return box;
}

void CastScreen::rebuild() {
  const bool narrow = width() > 0 && width() < kNarrowWidth;
  count_->setText(countText());
  count_->setVisible(width() >= kCompactWidth || width() == 0);

  clearLayout(chips_);
  auto* chipRow = new QHBoxLayout();
  chipRow->setSpacing(6);
  chipRow->addWidget(new ToggleChip(text("cast_all"), {}, filter_.isEmpty(), [this] { clearFilter(); }));
  for (const QString& kind : castKinds())
    chipRow->addWidget(new ToggleChip(castKindLabel(texts_, kind), {}, filter_.contains(kind),
                                      [this, kind] { toggleFilter(kind); }));
  chipRow->addStretch(1);
  chips_->addLayout(chipRow);

  clearLayout(rows_);
  const QList<CastEntry> shown = filteredEntries();
  if (shown.isEmpty())
    rows_->addWidget(new TextView(text("cast_none_here"), appTextStyle({.size = 12.5, .colour = AppPalette::current().muted})));
  for (const CastEntry& e : shown) rows_->addWidget(buildRow(e));
  rows_->addStretch(1);

  const std::optional<CastEntry> entry = selectedEntry();
  clearLayout(detailBar_);
  clearLayout(kindChips_);
  clearLayout(sheets_);
  if (entry) {
    const qsizetype at = entries_.indexOf(*entry);
    if (narrow)
      detailBar_->addWidget(new SecondaryButton({text("cast_title"), QStringLiteral("retour"), [this] {
                                                   commitEdits();
                                                   selected_.reset();
                                                   reloadEntries();
                                                   rebuild();
                                                 }}));
    detailBar_->addStretch(1);
    const CastEntry e = *entry;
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
    for (const QString& kind : castKinds())
      kindChips_->addWidget(new ToggleChip(castKindLabel(texts_, kind), {}, castKinds().contains(e.kind) ? e.kind == kind
                                                                                                      : kind == castKinds()[0],
                                           [this, kind] { setKind(kind); }));
    kindChips_->addStretch(1);
    sheets_->addWidget(buildSheets(e));
  }
  const bool emptyCast = entries_.isEmpty();
  if (narrow) {
    listColumn_->setVisible(!entry && !emptyCast);
    detail_->setVisible(bool(entry));
    empty_->setVisible(!entry && emptyCast);
    listColumn_->setMaximumWidth(QWIDGETSIZE_MAX);
    listColumn_->setMinimumWidth(0);
  } else {
    listColumn_->setFixedWidth(kListWidth);
    listColumn_->setVisible(true);
    detail_->setVisible(bool(entry));
    empty_->setVisible(!entry);
  }
  const bool compact = width() > 0 && width() < kCompactWidth;
  importToggle_->setVisible(!compact);
  importToggleIcon_->setVisible(compact);
  importToggleIcon_->setSelected(importOpen_);
  if (import_) import_->setHereUids(hereUids());
  layoutImport(narrow);
}

QSet<QString> CastScreen::hereUids() const {
  QSet<QString> uids;
  for (const CastEntry& e : entries_)
    if (!e.key.isEmpty()) uids.insert(e.key);
  return uids;
}

CastImportDialog* CastScreen::importDialog() const { return import_; }

void CastScreen::setImportOpen(bool open) {
  if (open == importOpen_) return;
  importOpen_ = open;
  if (open && !import_) {
    QPointer<CastScreen> self(this);
    CastImportDialog::Host host;
    host.texts = texts_;
    host.projectPath = engineProjectInfo(project_).path;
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

void CastScreen::layoutImport(bool narrow) {
  const double shown = importWidth_->value().toDouble();
  if (!importOpen_ && shown <= 0.0 && import_) {
    // Closed and slid out: the panel goes, and its pictures with it.
    import_->hide();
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
      detail_->hide();
      empty_->hide();
    }
    return;
  }
  importSlot_->setFixedWidth(int(std::lround(shown)));
  importSlot_->setVisible(shown > 0.0);
}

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
