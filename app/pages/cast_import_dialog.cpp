/*
 * Shows the cast of one other album at a time and copies chosen entries from it through the host.
 * What is on screen follows from the members: the list of paths and the index in it, the albums
 * read so far, the faces, the selected ids and the importing flag. A change to them ends in
 * rebuild(), which builds the body anew. Building it also starts what is lacking: albumOf begins
 * to read an album and faceThumbnail to load a face, each as a detached task that stores its
 * result and rebuilds. The sets of reads under way keep repeated rebuilds from starting the same
 * work twice.
 */
#include "pages/cast_import_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "core/file_selector.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/project_files.h"
#include "core/recent_projects.h"
#include "core/ui_image.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/dialog_frame.h"
#include "kit/icon_button.h"
#include "kit/quiet_scroll_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_style.h"
#include "pages/cast_screen.h"
#include "pages/cast_widgets.h"

namespace quvrel {

using castui::clearLayout;
using castui::iconButton;

namespace {

constexpr int kFacesShown = 5;
constexpr int kCardFace = 52;
constexpr int kRowFace = 34;
// Faces are shown at most this large; a smaller copy is all the panel keeps.
constexpr int kKeptFaceSide = 2 * kCardFace;

// The key that pictures_ and loadingPictures_ share. The path is part of it because ids are only
// told apart within one album, and the face number because another face of the same entry is
// another picture.
QString faceKey(const QString& path, quint64 id, qint32 face) {
  return path + u'|' + QString::number(id) + u'-' + QString::number(face);
}

// A face: the picture filling its box, cropped to it, or the kind's icon while there is none.
class FaceBox : public QWidget {
 public:
  FaceBox(std::optional<QImage> image, QString icon, int side) : image_(std::move(image)), icon_(std::move(icon)) {
    setFixedSize(side, side);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 7, 7);
    p.fillPath(box, palette.sunken);
    if (!image_ || image_->isNull()) {
      paintIcon(p, QRectF(rect()), icon_, width() * 0.36, palette.muted);
      return;
    }
    p.setClipPath(box);
    // The picture is scaled until it covers the box and is then centred, so the overhang is cut by
    // the clip path. A 200 × 100 picture in a box of 52 becomes 104 × 52 and starts at x = -26.
    const QSizeF size = QSizeF(image_->size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), *image_);
  }

 private:
  std::optional<QImage> image_;
  QString icon_;
};

// The 17 × 17 check box of an entry row.
class CheckMark : public QWidget {
 public:
  // "here" marks an entry that the open cast already has; it shows the same tick as a selected
  // one, but muted and without the fill.
  enum class State { empty, selected, here };
  explicit CheckMark(State state) : state_(state) { setFixedSize(17, 17); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (state_ == State::selected) {
      p.setPen(Qt::NoPen);
      p.setBrush(palette.accent);
      p.drawRoundedRect(box, 4, 4);
      paintIcon(p, QRectF(rect()), QStringLiteral("valider"), 13, palette.surface);
      return;
    }
    p.setPen(QPen(palette.line, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 4, 4);
    if (state_ == State::here) paintIcon(p, QRectF(rect()), QStringLiteral("valider"), 13, palette.muted);
  }

 private:
  State state_;
};

// A row of an album's entry: highlighted when selected or under the pointer, a tap toggles it.
class AlbumEntryRow : public QFrame {
 public:
  // An empty tap makes the row inert: no hand cursor, no light under the pointer and no reaction
  // to a press.
  AlbumEntryRow(bool selected, std::function<void()> tap) : selected_(selected), tap_(std::move(tap)) {
    if (tap_) setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("libRow"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppPalette& palette = AppPalette::current();
    const bool lit = selected_ || (tap_ && underMouse());
    if (!lit) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(selected_ ? palette.accentPale : palette.sunken);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
  }
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && tap_) tap_();
  }

 private:
  bool selected_;
  std::function<void()> tap_;
};

TextView* mutedText(const QString& text, double size = 12) {
  return new TextView(text, appTextStyle({.size = size, .colour = AppPalette::current().muted}));
}

}  // namespace

// Only the first case that applies is told: with 3 imported, second 2 and third 1, the text is the
// "full" one with n = 3 and k = 1, and the 2 go unmentioned. The singular text is reached only
// when both other counts are 0.
QString castImportReportText(const UiText& texts, const CastImportCounts& counts) {
  const int n = int(counts.imported);
  if (counts.third > 0) return texts.text(QStringLiteral("lib_imported_full"), {{"n", n}, {"k", int(counts.third)}});
  if (counts.second > 0) return texts.text(QStringLiteral("lib_imported_some"), {{"n", n}, {"k", int(counts.second)}});
  if (counts.imported == 1) return texts.text(QStringLiteral("lib_imported_one"));
  return texts.text(QStringLiteral("lib_imported"), {{"n", n}});
}

// The body layout must exist before the first rebuild(). That rebuild shows the reading text, as
// albumPaths_ is still unset, and loadRecentAlbums fills the list afterwards.
CastImportDialog::CastImportDialog(Host host, QSet<QString> hereUids, QWidget* parent)
    : QWidget(parent), host_(std::move(host)), hereUids_(std::move(hereUids)) {
  setObjectName(QStringLiteral("castImport"));
  const AppPalette& palette = AppPalette::current();
  setAutoFillBackground(true);
  QPalette pal = this->palette();
  pal.setColor(QPalette::Window, palette.surface);
  setPalette(pal);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 14, 12, 14);
  outer->setSpacing(10);
  auto* header = new QHBoxLayout();
  header->addWidget(new SvgIcon(QStringLiteral("livre"), 18));
  header->addSpacing(6);
  header->addWidget(new TextView(text("lib_import_title"), appTextStyle({.weight = 600, .size = 14})), 1);
  auto* close = iconButton(QStringLiteral("fermer"), text("close"), [this] {
    if (host_.close) host_.close();
  });
  close->setObjectName(QStringLiteral("libClose"));
  header->addWidget(close);
  outer->addLayout(header);

  QScrollArea* scroll = quietScrollArea(this);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget();
  // Only this inner layout is cleared and refilled by rebuild(); the header with its close button
  // lies outside it and stays.
  body_ = new QVBoxLayout(content);
  body_->setContentsMargins(0, 0, 4, 0);
  body_->setSpacing(8);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);

  rebuild();
  startDetached(loadRecentAlbums());
}

CastImportDialog::~CastImportDialog() = default;

// An unchanged set returns early, which spares a full rebuild of the body.
void CastImportDialog::setHereUids(QSet<QString> uids) {
  if (uids == hereUids_) return;
  hereUids_ = std::move(uids);
  rebuild();
}

// Sets albumPaths_ even when nothing was found. That matters to rebuild(): an unset list means
// still reading, while an empty one means there is no album to offer.
QCoro::Task<> CastImportDialog::loadRecentAlbums() {
  // The task is detached and may outlive the panel, so after each wait the pointer is checked
  // before a member is touched. The other coroutines here do the same.
  QPointer<CastImportDialog> self(this);
  auto loading = loadRecentProjects();
  const QList<RecentProject> recent = co_await std::move(loading);
  if (!self) co_return;
  // Files chosen while the list was read stay first, and the one shown stays shown.
  QStringList paths = albumPaths_.value_or(QStringList());
  // The open project is left out, since it cannot import from itself. The check runs against the
  // growing list, so a path that comes twice among the recent projects is also taken once.
  for (const RecentProject& r : recent)
    if (!samePath(r.path, host_.projectPath) &&
        std::none_of(paths.begin(), paths.end(), [&](const QString& p) { return samePath(p, r.path); }))
      paths.append(r.path);
  albumPaths_ = paths;
  rebuild();
}

// The index is clamped to the list, so any non-empty list yields a path: index 5 in a list of 3
// gives the last one.
std::optional<QString> CastImportDialog::currentPath() const {
  if (!albumPaths_ || albumPaths_->isEmpty()) return std::nullopt;
  return albumPaths_->at(std::clamp(albumIndex_, 0, int(albumPaths_->size()) - 1));
}

// Looks like a getter but starts the reading of a path it does not know. A failed reading is kept
// in albums_ as an empty value, so it is found here and not tried again; isUnreadable tells it
// from one still under way.
std::optional<AlbumLibrary> CastImportDialog::albumOf(const QString& path) {
  if (const auto it = albums_.constFind(path); it != albums_.constEnd()) return *it;
  if (!readingPaths_.contains(path)) {
    readingPaths_.insert(path);
    startDetached(readAlbum(path));
  }
  return std::nullopt;
}

bool CastImportDialog::isUnreadable(const QString& path) const {
  const auto it = albums_.constFind(path);
  return it != albums_.constEnd() && !it->has_value();
}

// The path is taken by value because the task goes on after the caller's reference may be gone.
QCoro::Task<> CastImportDialog::readAlbum(QString path) {
  QPointer<CastImportDialog> self(this);
  std::optional<AlbumLibrary> result;
  try {
    auto reading = engineReadAlbumLibrary(path);
    result = co_await std::move(reading);
  } catch (const std::exception& e) {
    // The error is reported and then swallowed; result stays empty, which is what marks the album
    // as unreadable below.
    Journal::instance().warn(QStringLiteral("library.read"), path + QStringLiteral(": ") + errorText(e));
    reportError(QStringLiteral("library.read"), e);
  }
  if (!self) co_return;
  // Both updates come before rebuild(), which asks albumOf again: with the path in neither place,
  // it would start a second reading.
  readingPaths_.remove(path);
  albums_.insert(path, std::move(result));
  rebuild();
}

// An entry with an empty key never counts as present, so it can be imported again and again.
bool CastImportDialog::isAlreadyHere(const CastEntry& entry) const {
  return !entry.key.isEmpty() && hereUids_.contains(entry.key);
}

QList<CastEntry> CastImportDialog::importableEntries(const AlbumLibrary& album) const {
  QList<CastEntry> entries;
  for (const CastEntry& e : album.entries)
    if (!isAlreadyHere(e)) entries.append(e);
  return entries;
}

// Goes through the album and not the selection, so the entries come in album order, where the set
// has no order of its own. Ids that the current album lacks are passed over, and an album not yet
// read gives an empty list.
QList<CastEntry> CastImportDialog::selectedEntries() const {
  QList<CastEntry> chosen;
  const std::optional<QString> path = currentPath();
  if (!path) return chosen;
  const auto it = albums_.constFind(*path);
  if (it == albums_.constEnd() || !it->has_value()) return chosen;
  for (const CastEntry& e : (*it)->entries)
    if (selection_.contains(e.id)) chosen.append(e);
  return chosen;
}

// Counts from one for the reader: index 0 of 3 gives n = 1 and total = 3. With fewer than two
// albums there is nothing to tell.
QString CastImportDialog::whichText() const {
  if (!albumPaths_ || albumPaths_->size() < 2) return {};
  return text("lib_which", {{"n", albumIndex_ + 1}, {"total", int(albumPaths_->size())}});
}

QString CastImportDialog::importButtonText() const {
  if (importing_) return text("lib_importing");
  const qsizetype n = selectedEntries().size();
  if (n == 0) return text("lib_import_none");
  if (n == 1) return text("lib_import_one");
  return text("lib_import_n", {{"n", int(n)}});
}

void CastImportDialog::toggleEntry(const CastEntry& entry) {
  if (isAlreadyHere(entry)) return;
  // remove() says whether the id was there, so an id is inserted only when it was not selected
  // before.
  if (!selection_.remove(entry.id)) selection_.insert(entry.id);
  rebuild();
}

// Adds to what is selected and leaves out the entries already here, which toggleEntry refuses too.
void CastImportDialog::selectAll() {
  const std::optional<QString> path = currentPath();
  if (!path) return;
  const auto it = albums_.constFind(*path);
  if (it == albums_.constEnd() || !it->has_value()) return;
  for (const CastEntry& e : importableEntries(**it)) selection_.insert(e.id);
  rebuild();
}

void CastImportDialog::selectNone() {
  selection_.clear();
  rebuild();
}

QCoro::Task<> CastImportDialog::chooseFile() {
  QPointer<CastImportDialog> self(this);
  auto picking = fileSelector().openFile(
      {FileTypeGroup{QStringLiteral("Quvrel"), {QStringLiteral("qvx")}, QStringLiteral("public.data")}});
  const std::optional<QString> path = co_await std::move(picking);
  // A cancelled choice and the open project's own file are ignored. The check of self has to stand
  // before the use of host_, which is gone with the panel.
  if (!path || !self || samePath(*path, host_.projectPath)) co_return;
  showAlbumAt(*path);
}

// A path already listed is shown where it stands, and a new one goes to the front: with three
// albums, a fourth file becomes index 0 of 4. The selection is cleared because its ids belong to
// the album shown until now.
void CastImportDialog::showAlbumAt(const QString& path) {
  QStringList paths = albumPaths_.value_or(QStringList());
  qsizetype at = -1;
  for (qsizetype i = 0; i < paths.size() && at < 0; ++i)
    if (samePath(paths[i], path)) at = i;
  if (at < 0) {
    paths.prepend(path);
    at = 0;
  }
  albumPaths_ = paths;
  albumIndex_ = int(at);
  selection_.clear();
  rebuild();
}

void CastImportDialog::stepAlbum(int step) {
  if (!albumPaths_ || albumPaths_->isEmpty()) return;
  const int count = int(albumPaths_->size());
  // The count is added because % keeps the sign in C++: from index 0 of 3, a step of -1 gives -1,
  // then 2, the last album. From index 2, a step of 1 gives 3 % 3 = 0.
  albumIndex_ = ((albumIndex_ + step) % count + count) % count;
  selection_.clear();
  rebuild();
}

// The path and the entries are fixed before the first wait, so stepping to another album meanwhile
// does not change what is copied. An empty result keeps the selection, so the same import can be
// started again.
QCoro::Task<> CastImportDialog::runImport() {
  const std::optional<QString> path = currentPath();
  const QList<CastEntry> chosen = selectedEntries();
  if (importing_ || !path || chosen.isEmpty() || !host_.importFrom) co_return;
  QPointer<CastImportDialog> self(this);
  // Set before the wait, so that a second call returns at the check above and the rebuilt button
  // shows as busy.
  importing_ = true;
  rebuild();
  QList<quint64> ids;
  for (const CastEntry& e : chosen) ids.append(e.id);
  try {
    auto importing = host_.importFrom(*path, ids);
    const std::optional<CastImportCounts> result = co_await std::move(importing);
    if (self && result) {
      selection_.clear();
      rebuild();
      // The importing flag stays set while this message is awaited, so no new import can start
      // until that wait ends.
      auto telling = showMessageDialog(this, text("close"), castImportReportText(host_.texts, *result),
                                       text("lib_imported_title"));
      co_await std::move(telling);
    }
  } catch (...) {
    // The flag must be reset on this way out as well, or the button would stay busy and refuse
    // every later import. The error then goes on to whoever runs the task.
    if (self) {
      importing_ = false;
      rebuild();
    }
    throw;
  }
  if (!self) co_return;
  importing_ = false;
  rebuild();
}

// Works like albumOf: it gives the stored picture, or starts one loading and gives none for now. A
// negative value8 means the entry has no face, and nothing is asked for.
std::optional<QImage> CastImportDialog::faceThumbnail(const QString& path, const CastEntry& entry) {
  if (entry.value8 < 0) return std::nullopt;
  const QString key = faceKey(path, entry.id, entry.value8);
  if (const auto it = pictures_.constFind(key); it != pictures_.constEnd()) return *it;
  if (!loadingPictures_.contains(key)) {
    loadingPictures_.insert(key);
    startDetached(loadFace(path, entry.id, entry.value8));
  }
  return std::nullopt;
}

// Leaves the key in loadingPictures_ until the load ends, whichever way it ends. Only a decoded
// picture is stored and followed by a rebuild; without bytes or after an error the row keeps its
// icon, and the next rebuild asks for the face again.
QCoro::Task<> CastImportDialog::loadFace(QString path, quint64 id, qint32 face) {
  QPointer<CastImportDialog> self(this);
  const QString key = faceKey(path, id, face);
  try {
    auto asking = engineLibrarySheetImage(path, id, face);
    const std::optional<QByteArray> bytes = co_await std::move(asking);
    if (bytes && self) {
      auto decoding = decodeCastThumbnail(*bytes, kKeptFaceSide, Qt::KeepAspectRatioByExpanding);
      const QImage picture = co_await std::move(decoding);
      // Decoding is a second wait, so the panel may have gone since the check before it.
      if (self) {
        self->pictures_.insert(key, picture);
        self->loadingPictures_.remove(key);
        self->rebuild();
      }
      co_return;
    }
  } catch (const std::exception& e) {
    reportError(QStringLiteral("library.sheet"), e);
  }
  if (self) self->loadingPictures_.remove(key);
}

QWidget* CastImportDialog::faceBox(const QString& path, const CastEntry& entry, int side) {
  return new FaceBox(faceThumbnail(path, entry), castKindIcon(entry.kind), side);
}

// Nothing worth keeping may live in the widgets of the body, as they are dropped here on each
// change. Tasks that finish call this too; it settles because their results are stored and found
// the next time.
void CastImportDialog::rebuild() {
  clearLayout(body_);
  const std::optional<QString> path = currentPath();
  if (!path) {
    // An unset list is still being read; a set one without a path is empty.
    body_->addWidget(mutedText(albumPaths_ ? text("lib_no_album") : text("lib_reading"), 13));
    auto* choose = new SecondaryButton({text("lib_choose_file"), QStringLiteral("dossier"),
                                        [this] { startDetached(chooseFile()); }});
    choose->setObjectName(QStringLiteral("libChooseFile"));
    body_->addWidget(choose, 0, Qt::AlignLeft);
    body_->addStretch(1);
    return;
  }
  auto* chooser = new QHBoxLayout();
  // With a single album the arrows get no action, as a step would lead back to the same one.
  const bool several = albumPaths_->size() >= 2;
  auto* previous = iconButton(QStringLiteral("chevronGauche"), text("lib_previous"),
                              several ? std::function<void()>([this] { stepAlbum(-1); }) : nullptr);
  previous->setObjectName(QStringLiteral("libPrevious"));
  chooser->addWidget(previous);
  auto* which = mutedText(whichText());
  which->setAlignment(Qt::AlignHCenter);
  which->setObjectName(QStringLiteral("libWhich"));
  chooser->addWidget(which, 1);
  auto* next = iconButton(QStringLiteral("chevronDroit"), text("lib_next"),
                          several ? std::function<void()>([this] { stepAlbum(1); }) : nullptr);
  next->setObjectName(QStringLiteral("libNext"));
  chooser->addWidget(next);
  body_->addLayout(chooser);
  buildAlbum(body_, *path);
  body_->addStretch(1);
}

void CastImportDialog::buildAlbum(QVBoxLayout* into, const QString& path) {
  const AppPalette& palette = AppPalette::current();
  const std::optional<AlbumLibrary> album = albumOf(path);
  auto* card = new QFrame();
  card->setObjectName(QStringLiteral("libCard"));
  // The style is tied to the object name so that it does not spread to the widgets inside the
  // card.
  card->setStyleSheet(QStringLiteral("#libCard { border-radius: 10px; background: %1; }").arg(palette.sunken.name()));
  auto* c = new QVBoxLayout(card);
  c->setContentsMargins(12, 10, 12, 10);
  c->setSpacing(4);
  QString title, subtitle;
  // This case is asked first because album is empty both for a failed reading and for one still
  // under way.
  if (isUnreadable(path)) {
    title = text("lib_unreadable");
    subtitle = fileNameOfPath(path);
  } else if (album) {
    title = album->text2.isEmpty() ? fileNameOfPath(path) : album->text2;
    const qsizetype n = album->entries.size();
    subtitle = n == 0 ? text("lib_album_empty") : n == 1 ? text("cast_count_one") : text("cast_count", {{"n", int(n)}});
  } else {
    title = fileNameOfPath(path);
    subtitle = text("lib_reading");
  }
  auto* titleView = new TextView(title, appTextStyle({.weight = 600, .size = 14}));
  titleView->setObjectName(QStringLiteral("libTitle"));
  c->addWidget(titleView);
  auto* subtitleView = mutedText(subtitle);
  subtitleView->setObjectName(QStringLiteral("libSubtitle"));
  c->addWidget(subtitleView);
  if (album) {
    QList<CastEntry> withFace;
    // Takes the first five entries that have a face, in album order; those without one are left to
    // the rows below.
    for (const CastEntry& e : album->entries)
      if (e.value8 >= 0 && withFace.size() < kFacesShown) withFace.append(e);
    if (!withFace.isEmpty()) {
      auto* faces = new QHBoxLayout();
      faces->setSpacing(6);
      for (const CastEntry& e : withFace) faces->addWidget(faceBox(path, e, kCardFace));
      // The number covers all entries not pictured, with or without a face: 12 entries with 5
      // faces shown give +7, and 3 entries of which one has a face give +2.
      if (album->entries.size() > withFace.size()) {
        auto* more = new TextView(QStringLiteral("+") + QString::number(album->entries.size() - withFace.size()),
                                  appTextStyle({.family = QStringLiteral("Geist Mono"), .size = 12, .colour = palette.muted}));
        more->setObjectName(QStringLiteral("libMore"));
        faces->addWidget(more);
      }
      faces->addStretch(1);
      c->addLayout(faces);
    }
  }
  into->addWidget(card);

  // An album still being read, unreadable or empty has no rows to choose from, so choosing another
  // file is all that is offered.
  if (!album || album->entries.isEmpty()) {
    auto* choose = new SecondaryButton({text("lib_choose_file"), QStringLiteral("dossier"),
                                        [this] { startDetached(chooseFile()); }});
    choose->setObjectName(QStringLiteral("libChooseFile"));
    into->addWidget(choose, 0, Qt::AlignLeft);
    return;
  }
  for (const CastEntry& e : album->entries) into->addWidget(buildRow(path, e));

  auto* bar = new QHBoxLayout();
  bar->setSpacing(6);
  // A null action stands for nothing to do: here when every entry is already in the open cast, and
  // on the next button when nothing is selected.
  auto* all = new SecondaryButton({text("lib_all"), {},
                                   importableEntries(*album).isEmpty() ? nullptr : std::function<void()>([this] { selectAll(); })});
  all->setObjectName(QStringLiteral("libAll"));
  bar->addWidget(all);
  auto* none = new SecondaryButton({text("lib_none"), {},
                                    selection_.isEmpty() ? nullptr : std::function<void()>([this] { selectNone(); })});
  none->setObjectName(QStringLiteral("libNone"));
  bar->addWidget(none);
  auto* choose = iconButton(QStringLiteral("dossier"), text("lib_choose_file"), [this] { startDetached(chooseFile()); });
  choose->setObjectName(QStringLiteral("libChooseFile"));
  bar->addWidget(choose);
  bar->addStretch(1);
  // Asks selectedEntries() and not the raw set, so the button, its label and runImport() agree on
  // what would be copied.
  const bool can = !selectedEntries().isEmpty() && !importing_;
  PrimaryButton::Options io;
  io.label = importButtonText();
  io.icon = QStringLiteral("nuageBas");
  io.action = can ? std::function<void()>([this] { startDetached(runImport()); }) : nullptr;
  io.busy = importing_;
  io.compact = true;
  auto* import = new PrimaryButton(io);
  import->setObjectName(QStringLiteral("libImport"));
  into->addLayout(bar);
  into->addWidget(import, 0, Qt::AlignRight);
}

// An entry already here gets an empty tap, muted text and a note in place of its kind, so it can
// be seen but not chosen.
QWidget* CastImportDialog::buildRow(const QString& path, const CastEntry& entry) {
  const AppPalette& palette = AppPalette::current();
  const bool here = isAlreadyHere(entry);
  const bool selected = selection_.contains(entry.id);
  // The entry is captured by value, because the album it comes from is a local copy in buildAlbum
  // and is gone when the tap arrives.
  auto* row = new AlbumEntryRow(selected, here ? std::function<void()>() : [this, entry] { toggleEntry(entry); });
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(8, 6, 8, 6);
  h->setSpacing(10);
  // Selected wins over here, should both hold for an entry.
  h->addWidget(new CheckMark(selected ? CheckMark::State::selected
                                      : here ? CheckMark::State::here : CheckMark::State::empty));
  h->addWidget(faceBox(path, entry, kRowFace));
  auto* names = new QVBoxLayout();
  names->setSpacing(1);
  // The name is held to one line, so a long one does not make its row taller than the others.
  auto* name = new ClampedTextView(castDisplayName(host_.texts, entry),
                                   appTextStyle({.weight = 600, .size = 13,
                                                 .colour = here || entry.name.isEmpty() ? palette.muted : palette.ink}),
                                   1);
  name->setObjectName(QStringLiteral("libRowName"));
  names->addWidget(name);
  auto* kind = mutedText(here ? text("lib_already_here") : castKindLabel(host_.texts, entry.kind), 11.5);
  kind->setObjectName(QStringLiteral("libRowKind"));
  names->addWidget(kind);
  h->addLayout(names, 1);
  if (!entry.pictures.isEmpty())
    h->addWidget(new TextView(QString::number(entry.pictures.size()),
                              appTextStyle({.family = QStringLiteral("Geist Mono"), .size = 12, .colour = palette.muted})));
  return row;
}

}  // namespace quvrel
