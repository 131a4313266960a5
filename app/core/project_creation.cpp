/*
 * Carries a confirmed creation dialog through to a project file. The target path is settled first,
 * then the engine creates the project, and finishCreation awaits that task, ties the result to the
 * cloud place and turns an exception into text for the dialog. Requests are taken by value, so
 * they live in the coroutine frame while the engine works.
 */
#include "core/project_creation.h"

#include <QDir>

#include <cmath>

#include "bridge/engine_calls.h"
#include "core/cloud_place_picker.h"
#include "core/document_controller.h"
#include "core/error_report.h"
#include "base/errors.h"
#include "core/paths.h"
#include "core/project_files.h"

namespace quvrel {

QString newProjectTarget(const QString& title, const std::optional<QString>& chosenPath, const QString& folder) {
  // A chosen path is neither numbered nor given a folder; only the title's path goes through
  // mkpath and uniqueProjectPath.
  if (chosenPath) return *chosenPath;
  if (!QDir().mkpath(folder)) throw FileSystemError(QStringLiteral("cannot create the folder ") + folder);
  return uniqueProjectPath(joinPath(folder, sanitiseFileName(title)));
}

QCoro::Task<ProjectHandle> createNewDrawing(NewDrawingRequest request) {
  const QString title = request.title.trimmed();
  // A FileSystemError thrown here is kept in the task and comes out where the task is awaited, so
  // finishCreation catches it like an engine failure.
  const QString path = newProjectTarget(title, request.chosenPath, request.folder);
  // With a kept sheet, the request's width, height and sheet count are not used.
  if (request.keepSheet) {
    auto creating = engineCreateFromSheet(path, title, QString(), request.dpi, *request.keepSheet);
    co_return co_await std::move(creating);
  }
  // lround takes the dialog's double to the nearest whole number, halves away from zero: 2.5
  // sheets become 3.
  auto creating = engineCreateDrawing(path, title, QString(), request.widthMm, request.heightMm, request.dpi,
                                      qint32(std::lround(request.sheets)));
  co_return co_await std::move(creating);
}

QCoro::Task<ProjectHandle> createNewProject(NewAlbumRequest request) {
  const QString title = request.title.trimmed();
  const QString path = newProjectTarget(title, request.chosenPath, request.folder);
  auto creating = engineCreateProject(path, title, request.author.trimmed(), request.format,
                                      qint32(std::lround(request.pages)), request.layout, request.cover);
  co_return co_await std::move(creating);
}

QCoro::Task<CreationOutcome> finishCreation(QCoro::Task<ProjectHandle> creating, QString place, QString tag,
                                            UiText texts) {
  std::exception_ptr failure;
  try {
    ProjectHandle created = co_await std::move(creating);
    auto linking = linkNewProject(created, place);
    co_await std::move(linking);
    co_return CreationOutcome{created, QString()};
  } catch (...) {
    // Held past the handler because both the journal and the dialog's text are made from the same
    // exception.
    failure = std::current_exception();
  }
  reportError(tag, failure);
  co_return CreationOutcome{std::nullopt, mapOpenError(texts, errorText(failure), true)};
}

QString creationTag(const NewDrawingRequest& request) {
  return request.keepSheet ? QStringLiteral("project.createFromSheet") : QStringLiteral("project.createDrawing");
}

QCoro::Task<std::optional<QString>> browseProjectLocation(QString title, QString folder, const UiText& texts,
                                                          DocumentDialogs* dialogs) {
  FileTypeGroup group{texts.text(QStringLiteral("project_file")), {projectExtension()}, QStringLiteral("public.data")};
  auto picking = pickProjectSavePath(group, sanitiseFileName(title), folder, texts, dialogs);
  const std::optional<QString> path = co_await std::move(picking);
  if (!path) co_return std::nullopt;
  const QString extension = QStringLiteral(".") + projectExtension();
  // With the extension "qvx", "Fox.QVX" stays, while "Fox.txt" becomes "Fox.txt.qvx".
  co_return path->toLower().endsWith(extension.toLower()) ? *path : *path + extension;
}

}  // namespace quvrel
