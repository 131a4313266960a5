#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <map>
#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"

namespace quvrel {

// The thumbnails of a project's panels, keyed by panel id. Given another project object, it reads
// the project's outline, releases the images it holds and asks the engine for each panel's
// thumbnail in turn; an image that arrives after the project changed, or after the holder is gone,
// is dropped. A failing panel is journalled under "project.thumbnail" and the next one follows.
class ProjectThumbnails : public QObject {
  Q_OBJECT
 public:
  explicit ProjectThumbnails(QObject* parent = nullptr);
  ~ProjectThumbnails() override;

  // The view's rebuild: nothing happens for the same project object; a disposed one clears all.
  void setProject(const ProjectHandle& project);
  const std::optional<ProjectInfo>& outline() const { return outline_; }
  const std::map<quint64, QImage>& images() const { return images_; }
  QImage image(quint64 panelId) const;
  // Whether the thumbnails of the current project are still being asked for.
  bool loading() const { return loading_; }

 Q_SIGNALS:
  void thumbnailArrived(quint64 panelId);
  void finished();

 private:
  static QCoro::Task<> load(QPointer<ProjectThumbnails> self, int generation, ProjectHandle project, QList<quint64> panels);
  bool current(int generation) const { return generation == generation_; }

  ProjectHandle project_;
  std::optional<ProjectInfo> outline_;
  std::map<quint64, QImage> images_;
  int generation_ = 0;
  bool loading_ = false;
};

}  // namespace quvrel
