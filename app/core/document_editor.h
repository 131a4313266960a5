#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <QByteArray>
#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"

namespace quvrel {

// What is on the canvas when a panel of a project is open.
struct EditPlace {
  quint64 serial = 0;  // tells a place apart from a later one bound to the same panel
  bool drawing = false;
  PageFormat format;
  PageInfo page;
  quint64 panelId = 0;
  QString label;
  QHash<quint64, QImage> imageCache;  // thumbnails of this place's panels
  std::optional<QImage> backdrop;     // the panel before this one in reading order
};

// The operations the document controller installs in the editor while a panel is bound.
struct EditorHooks {
  std::function<QCoro::Task<>()> commitPanel;  // writes the drawing back into the project
  std::function<void(const PageInfo&)> openPage;
  // Saves what is open and moves the page to the index in the album.
  std::function<void(const PageInfo&, int newIndex)> movePage;
  // The encoded picture of a panel of the project, or none when nothing is drawn in it.
  std::function<QCoro::Task<std::optional<QByteArray>>(quint64 panelId)> panelPicture;
  // The project these hooks act on: pictures of another project are not kept.
  std::optional<ProjectHandle> project;
  std::function<void()> backToAlbum;
  std::function<void()> openNotes;
  std::function<void()> openCast;
  std::function<void()> openStory;
  // The story lines the open panel of an album page can letter; unset on a drawing sheet.
  std::function<QList<StoryLine>()> storyLines;
  // The project's kept lettering styles; keeping one stores it and saves the project (a failure is
  // reported and shown as the status), forgetting one removes it and saves the project.
  std::function<QList<TextStyleEntry>()> keptStylesProvider;
  std::function<QCoro::Task<>(TextStyleEntry)> onKeepStyle;
  std::function<QCoro::Task<>(quint64 styleId)> onForgetStyle;
};

// The part of the editor that the document controller drives: which drawing session is on the
// canvas, whether it changed since its last save, and the binding of a project panel (title,
// back label, pages, place and hooks). The editor controller implements it.
class DocumentEditor {
 public:
  virtual ~DocumentEditor() = default;

  virtual DrawingSession session() const = 0;
  // Ends a pending gesture, makes the session current, marks its history position as saved and
  // brings it in line with the editor's settings. Hands back the previous session (a handle that
  // refers to nothing the first time); the caller disposes or keeps it.
  virtual DrawingSession attachSession(DrawingSession session) = 0;

  // The drawing's history position, and the one recorded at the last save.
  virtual std::int64_t historyPosition() const = 0;
  virtual void setSavedPosition(std::int64_t position) = 0;
  virtual bool hasUnsavedChanges() const = 0;

  virtual std::optional<QString> title() const = 0;
  virtual void setTitle(std::optional<QString> title) = 0;
  virtual void setBackLabel(QString label) = 0;
  virtual void setPages(QList<PageInfo> pages) = 0;
  virtual void setHooks(EditorHooks hooks) = 0;
  virtual const EditorHooks& hooks() const = 0;

  // Replaces the place, disposing the replaced place's images; none also turns the backdrop off.
  virtual void setPlace(std::optional<EditPlace> place) = 0;
  virtual EditPlace* place() = 0;
  virtual void dropPanelImage(quint64 panelId) = 0;
  virtual void raiseRepaint() = 0;

  // A status line under the canvas, cleared after a few seconds.
  virtual void showStatus(const QString& text) = 0;
};

}  // namespace quvrel
