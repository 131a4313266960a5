/*
 * Shows tiles for cloud projects without a file on this computer, and restores or downloads one
 * when its button is pressed. shelfItems gathers and sorts the projects; refresh compares them,
 * the running downloads and the last error with the snapshot in shown_, and calls rebuild only on
 * a difference. A press goes through download to the fetch coroutine, which updates downloading_
 * and error_ and refreshes before and after the transfer. The service's signals lead to the same
 * refresh.
 */
#include "cloud/cloud_shelf.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "base/async.h"
#include "base/errors.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_sync_service.h"
#include "cloud/cloud_texts.h"
#include "core/error_report.h"
#include "core/journal.h"
#include "core/project_files.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/box_decoration.h"
#include "kit/buttons.h"
#include "kit/clamped_text.h"
#include "kit/flow_layout.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

bool inkStyle() {
  const WindowStyle style = currentWindowStyle();
  return style == WindowStyle::ink || style == WindowStyle::inkBoard || style == WindowStyle::inkBalloon;
}

QString shelfFont() {
  const WindowStyle style = currentWindowStyle();
  return style == WindowStyle::board || style == WindowStyle::inkBoard ? QStringLiteral("Geist") : QStringLiteral("Newsreader");
}

// A rule of the heading row, as thick as the theme's lines.
class ShelfRule : public QWidget {
 public:
  ShelfRule() { setFixedHeight(inkStyle() ? 2 : 1); setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), inkStyle() ? AppPalette::current().ink : AppPalette::current().line);
  }
};

class ShelfTile : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(p, QRectF(rect()), themedCardDecoration(false));
  }
};

}  // namespace

QList<CloudRemoteProject> shelfProjectsFor(CloudSyncService& service, CloudPlace place) {
  const QString name = cloudPlaceName(place);
  QSet<QString> local;
  // An id counts as local only for an entry of the same place whose file still exists, so a
  // project whose file was removed is offered again at the next refresh.
  for (const CloudProjectEntry& entry : service.state().projects())
    if (entry.place == name && QFileInfo(entry.path).isFile()) local.insert(entry.id);
  QList<CloudRemoteProject> result;
  const auto listed = service.remoteProjects().constFind(place);
  if (listed == service.remoteProjects().constEnd()) return result;
  for (const CloudRemoteProject& project : *listed)
    if (!local.contains(project.id)) result << project;
  return result;
}

std::vector<std::pair<CloudPlace, CloudRemoteProject>> shelfItems(CloudSyncService& service) {
  std::vector<std::pair<CloudPlace, CloudRemoteProject>> items;
  for (const CloudPlace place : {CloudPlace::quvrel, CloudPlace::gdrive, CloudPlace::dropbox})
    for (const CloudRemoteProject& project : shelfProjectsFor(service, place)) items.emplace_back(place, project);
  // When a date is missing, only a dated project facing an undated one goes first; two undated
  // ones compare as equal, which keeps the ordering valid for the sort. Projects dated 3 May,
  // undated and 5 May come out as 5 May, 3 May, undated. Being stable, the sort leaves ties in the
  // order of the places above.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    if (!a.second.modified || !b.second.modified) return a.second.modified.has_value() && !b.second.modified.has_value();
    return *a.second.modified > *b.second.modified;
  });
  return items;
}

CloudShelf::CloudShelf(UiText texts, Open onOpen, CloudSyncService* service, QString folder, QWidget* parent)
    : QWidget(parent), texts_(std::move(texts)), onOpen_(std::move(onOpen)), service_(service), folder_(std::move(folder)) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // Without a service nothing is connected and the shelf stays hidden; refresh and download return
  // early in that case.
  if (!service_) {
    hide();
    return;
  }
  connect(service_, &CloudSyncService::changesChanged, this, [this] { refresh(); });
  connect(service_, &CloudSyncService::remoteProjectsChanged, this, [this] { refresh(); });
  refresh();
}

// The pointer holds only until the next rebuild, which replaces the buttons. Null when no tile
// carries the id.
SecondaryButton* CloudShelf::button(const QString& id) const {
  for (const auto& [key, button] : buttons_)
    if (key == id) return button;
  return nullptr;
}

void CloudShelf::refresh() {
  if (!service_) return;
  Shown now{shelfItems(*service_), downloading_, error_};
  // shown_ is empty at first, so the first call gets past this test even with no projects, and
  // rebuild then hides the shelf.
  if (shown_ == now) return;
  shown_ = now;
  items_ = now.items;
  rebuild();
}

void CloudShelf::rebuild() {
  if (content_) {
    layout_->removeWidget(content_);
    content_->hide();
    // A rebuild can begin with a press on one of these buttons, through fetch and refresh.
    // Deleting at once would destroy the button while its handler is still running, so the old
    // content is hidden now and deleted later by the event loop.
    content_->deleteLater();
    content_ = nullptr;
  }
  // These are plain pointers to children of the old content and must go with it.
  buttons_.clear();
  // Nothing to offer: no heading, no room.
  setVisible(!items_.empty());
  if (items_.empty()) return;
  const AppPalette& palette = AppPalette::current();
  content_ = new QWidget(this);
  auto* v = new QVBoxLayout(content_);
  v->setContentsMargins(0, 48, 0, 0);
  v->setSpacing(0);
  auto* heading = new QHBoxLayout;
  heading->setSpacing(0);
  heading->addWidget(new ShelfRule, 1, Qt::AlignVCenter);
  heading->addSpacing(16);
  heading->addWidget(new SvgIcon(QStringLiteral("nuage"), 17, palette.muted), 0, Qt::AlignVCenter);
  heading->addSpacing(8);
  auto* title = new TextView(texts_.text(QStringLiteral("cloud_shelf")), kitTextStyle(20, 500, palette.ink, shelfFont()));
  title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  heading->addWidget(title, 0, Qt::AlignVCenter);
  heading->addSpacing(16);
  heading->addWidget(new ShelfRule, 1, Qt::AlignVCenter);
  v->addLayout(heading);
  v->addSpacing(6);
  auto* hint = new TextView(texts_.text(QStringLiteral("cloud_shelf_hint")), kitTextStyle(12.5, 400, palette.muted));
  hint->setAlignment(Qt::AlignHCenter);
  v->addWidget(hint);
  v->addSpacing(18);
  auto* tiles = new QWidget;
  // Constructing the layout with the widget as parent installs it there, which is how
  // tiles->layout() finds it on the next line.
  new FlowLayout(tiles, 14, 14, true);
  for (const auto& [place, project] : items_) tiles->layout()->addWidget(buildTile(place, project));
  v->addWidget(tiles);
  if (error_) {
    v->addSpacing(12);
    auto* error = new TextView(*error_, kitTextStyle(12.5, 500, palette.danger));
    error->setAlignment(Qt::AlignHCenter);
    v->addWidget(error);
  }
  layout_->addWidget(content_);
}

QWidget* CloudShelf::buildTile(CloudPlace place, const CloudRemoteProject& project) {
  const AppPalette& palette = AppPalette::current();
  const bool trashed = project.deletedAt.has_value();
  auto* tile = new ShelfTile;
  tile->setFixedWidth(kTileWidth);
  auto* h = new QHBoxLayout(tile);
  h->setContentsMargins(14, 12, 10, 12);
  h->setSpacing(12);
  h->addWidget(new SvgIcon(project.kind == QStringLiteral("drawing") ? QStringLiteral("pinceau") : QStringLiteral("livre"), 20,
                           trashed ? palette.faint : palette.accentStrong),
               0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  // Titles and device names come from the network: painted as plain text.
  words->addWidget(new ClampedTextView(project.title.isEmpty() ? texts_.text(QStringLiteral("untitled")) : project.title,
                                       kitTextStyle(16, 500, palette.ink, shelfFont()), 2));
  QString subtitle;
  if (trashed) {
    subtitle = texts_.text(QStringLiteral("cloud_in_trash"));
  } else {
    QStringList parts{cloudPlaceLabel(texts_, place)};
    if (!project.device.isEmpty()) parts << project.device;
    // Only the part of the formatted date before its first space is kept, which drops whatever
    // follows the day.
    if (project.modified) parts << formatCloudDate(*project.modified).section(u' ', 0, 0);
    subtitle = parts.join(QStringLiteral(" · "));
  }
  words->addWidget(new ClampedTextView(subtitle, kitTextStyle(11.5, 400, trashed ? palette.warning : palette.muted), 2));
  h->addLayout(words, 1);
  SecondaryButton* button = nullptr;
  if (downloading_.contains(project.id)) {
    // The empty action leaves the button without a handler while its project is being fetched.
    button = new SecondaryButton({texts_.text(QStringLiteral("cloud_downloading")), QString(), {}});
  } else {
    QPointer<CloudShelf> self(this);
    button = new SecondaryButton({texts_.text(trashed ? QStringLiteral("cloud_restore") : QStringLiteral("cloud_download")),
                                  QStringLiteral("nuageBas"), [self, place, project] {
                                    if (self) self->download(place, project);
                                  }});
  }
  h->addWidget(button, 0, Qt::AlignVCenter);
  buttons_.emplace_back(project.id, button);
  return tile;
}

void CloudShelf::download(CloudPlace place, CloudRemoteProject project) {
  // One fetch at a time for an id, whereas different projects may be fetched side by side. The id
  // alone is the key, without its place.
  if (!service_ || downloading_.contains(project.id)) return;
  startDetached(fetch(place, std::move(project)));
}

QCoro::Task<> CloudShelf::fetch(CloudPlace place, CloudRemoteProject project) {
  // Both the shelf and the service may be destroyed while the coroutine is suspended, so they are
  // watched through QPointers and tested again after a wait.
  QPointer<CloudShelf> self(this);
  QPointer<CloudSyncService> service = service_;
  const QString id = project.id;
  // Marked before the first co_await, so that a second press is already refused by download and
  // the rebuilt tile shows the running state.
  downloading_.insert(id);
  error_.reset();
  refresh();
  std::optional<QString> failed;
  try {
    if (project.deletedAt) {
      auto restoring = service->restoreCloudProject(place, id);
      co_await std::move(restoring);
    }
    // The service may have gone during the restore; the throw lands in the handler below like any
    // other cloud failure.
    if (!service) throw CloudException(CloudFailure::notConnected);
    const QString folder = folder_.isEmpty() ? projectsFolder() : folder_;
    auto downloading = service->downloadCloudProject(place, project, folder);
    const QString path = co_await std::move(downloading);
    // Opening is awaited inside the same try, so a failure to open is shown in the shelf's error
    // line too, and the tile counts as downloading until the project has opened.
    if (self && self->onOpen_) {
      auto opening = self->onOpen_(path);
      co_await std::move(opening);
    }
  } catch (const CloudException& failure) {
    // Cloud failures are written to the journal as warnings and shown by their kind; any other
    // exception goes through the general error report and is shown with its own text.
    Journal::instance().warn(QStringLiteral("cloud.download"), failure);
    failed = cloudFailureName(failure.kind());
  } catch (...) {
    reportError(QStringLiteral("cloud.download"), std::current_exception());
    failed = errorText(std::current_exception());
  }
  // The logging above needs no widget and runs even when the shelf is gone; from here on its
  // members are written.
  if (!self) co_return;
  if (failed) error_ = texts_.text(QStringLiteral("cloud_download_failed"), {{QStringLiteral("erreur"), *failed}});
  // The error and the finished state are both set before the refresh, so one rebuild shows them
  // together.
  downloading_.remove(id);
  refresh();
}

}  // namespace quvrel
