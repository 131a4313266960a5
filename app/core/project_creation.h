#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"

namespace quvrel {

class DocumentDialogs;
class UiText;

// Where a new project goes: the path chosen with browse as it stands, or the folder (created
// with its parents) and the title's file name, numbered when taken.
QString newProjectTarget(const QString& title, const std::optional<QString>& chosenPath, const QString& folder);

// What the new-drawing dialog confirms.
struct NewDrawingRequest {
  QString title;  // trimmed here
  std::optional<QString> chosenPath;
  QString folder;
  double widthMm = 210;
  double heightMm = 297;
  int dpi = 300;
  double sheets = 1;
  std::optional<DrawingSession> keepSheet;  // make the project from this free sheet
};

// What the new-project (album) dialog confirms.
struct NewAlbumRequest {
  QString title;
  QString author;
  std::optional<QString> chosenPath;
  QString folder;
  PageFormat format;
  double pages = 1;
  LayoutPreset layout;
  bool cover = false;
};

// The engine creates the file; failures are thrown for the dialog to report ("project.create…")
// and to show with mapOpenError's creation form.
QCoro::Task<ProjectHandle> createNewDrawing(NewDrawingRequest request);
QCoro::Task<ProjectHandle> createNewProject(NewAlbumRequest request);
// The journal tag of a failed creation.
QString creationTag(const NewDrawingRequest& request);

// The browse action of either creation dialog: the save dialog with the project type, the
// suggested name and the folder; the chosen path with the extension, none when cancelled.
QCoro::Task<std::optional<QString>> browseProjectLocation(QString title, QString folder, const UiText& texts,
                                                          DocumentDialogs* dialogs);

}  // namespace quvrel
