/*
 * Loads a project's panel thumbnails one after another without blocking the view. setProject
 * clears the old state, reads the outline and starts a detached load, which fetches, decodes and
 * stores each image and signals its arrival. A generation number ties each load to the project it
 * was started for, so a superseded load stops at its next check.
 */
#include "core/project_thumbnails.h"

#include "base/async.h"
#include "base/errors.h"
#include "bridge/engine_calls.h"
#include "bridge/engine_images.h"
#include "core/error_report.h"
#include "core/ui_image.h"
#include "kit/engine_previews.h"

namespace quvrel {

ProjectThumbnails::ProjectThumbnails(QObject* parent) : QObject(parent) {}

ProjectThumbnails::~ProjectThumbnails() { disposeImageMap(images_); }

QImage ProjectThumbnails::image(quint64 panelId) const {
  const auto found = images_.find(panelId);
  return found == images_.end() ? QImage() : found->second;
}

void ProjectThumbnails::setProject(const ProjectHandle& project) {
  if (project == project_) return;
  project_ = project;
  // Raised even for a disposed project, so that a load still running for the former one becomes
  // stale.
  const int generation = ++generation_;
  disposeImageMap(images_);
  outline_.reset();
  loading_ = false;
  if (project.isDisposed()) return;
  try {
    outline_ = engineProjectInfo(project);
  } catch (...) {
    reportError(QStringLiteral("project.thumbnail"), std::current_exception());
    // No load starts, so finished() is not emitted for this project and loading() stays false.
    return;
  }
  QList<quint64> panels;
  for (const PageInfo& page : outline_->pages)
    for (const PanelInfo& panel : page.panels) panels.append(panel.id);
  // Set before the start, because a load with no panels can run to its end, and clear the flag,
  // before setProject returns.
  loading_ = true;
  startDetached(load(QPointer<ProjectThumbnails>(this), generation, project, std::move(panels)));
}

QCoro::Task<> ProjectThumbnails::load(QPointer<ProjectThumbnails> self, int generation, ProjectHandle project,
                                      QList<quint64> panels) {
  for (const quint64 panel : panels) {
    // The holder may be destroyed or given another project during any co_await, so self is tested
    // before it is used again. The null test must come first.
    if (!self || !self->current(generation)) co_return;
    std::optional<QByteArray> bytes;
    try {
      QCoro::Task<std::optional<QByteArray>> asking = engineProjectThumbnail(project, panel);
      bytes = co_await std::move(asking);
    } catch (...) {
      if (self && self->current(generation)) reportError(QStringLiteral("project.thumbnail"), std::current_exception());
      continue;
    }
    // Having no thumbnail is not a failure: nothing is journalled and no signal is sent.
    if (!bytes) continue;  // nothing drawn in that panel yet
    if (!self || !self->current(generation)) co_return;
    // Decoded on a worker under the picture caps; an image that comes back to a holder that moved
    // on is released here.
    QImage image;
    try {
      auto decoding = decodeUiImage(std::move(*bytes));
      image = co_await std::move(decoding);
    } catch (...) {
      if (self && self->current(generation)) reportError(QStringLiteral("project.thumbnail"), std::current_exception());
      continue;
    }
    if (!self || !self->current(generation)) co_return;
    // Nothing suspends between the check above and this write, so the image cannot land in another
    // project's map.
    self->images_[panel] = std::move(image);
    Q_EMIT self->thumbnailArrived(panel);
  }
  // Reached even when panels failed. A stale load must not clear loading_, which by then belongs
  // to the newer one.
  if (self && self->current(generation)) {
    self->loading_ = false;
    Q_EMIT self->finished();
  }
}

}  // namespace quvrel
