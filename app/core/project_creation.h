#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

#include "bridge/engine_records.h"
#include "bridge/opaque_handle.h"
#include "core/ui_text.h"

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
// A creation run to its end: the project tied to the cloud place afterwards (a failed link is
// journalled and changes nothing), or the failure journalled under the tag and its text for the
// dialog (mapOpenError's creation form).
struct CreationOutcome {
  std::optional<ProjectHandle> project;
  QString error;
};
QCoro::Task<CreationOutcome> finishCreation(QCoro::Task<ProjectHandle> creating, QString place, QString tag,
                                            UiText texts);
// The journal tag of a failed creation.
QString creationTag(const NewDrawingRequest& request);

// The browse action of either creation dialog: the save dialog with the project type, the
// suggested name and the folder; the chosen path, with the project extension appended unless it
// ends with it already (in any case), or none when cancelled.
QCoro::Task<std::optional<QString>> browseProjectLocation(QString title, QString folder, const UiText& texts,
                                                          DocumentDialogs* dialogs);

}  // namespace quvrel
