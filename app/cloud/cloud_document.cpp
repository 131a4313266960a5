/*
 * Lets cloud operations replace a project file that may be open in the editor. DocumentCloudSide
 * adapts the document controller, and replaceWhileClosed saves and closes, runs the replacement
 * and reopens. restoreCloudRevision runs the service's restore through that sequence.
 */
#include "cloud/cloud_document.h"

#include <exception>

#include "bridge/engine_calls.h"
#include "cloud/cloud_sync_service.h"
#include "core/document_controller.h"
#include "core/paths.h"

namespace quvrel {

// The controller is held by a QPointer, so the methods check for its destruction and then act as
// if no project were open.
DocumentCloudSide::DocumentCloudSide(DocumentController& document, std::function<QWidget*()> context)
    : document_(&document), context_(std::move(context)) {}

std::optional<QString> DocumentCloudSide::openProjectPath() const {
  if (!document_ || !document_->project()) return std::nullopt;
  return engineProjectInfo(*document_->project()).path;
}

QCoro::Task<bool> DocumentCloudSide::saveAndClose() {
  if (!document_ || !document_->project()) co_return true;
  // A local copy lets the code after the wait check the controller without touching this object.
  QPointer<DocumentController> document = document_;
  auto closing = document->closeProject();
  co_await std::move(closing);
  // A project still open means it wasn't let go; a controller destroyed meanwhile also gives
  // false.
  co_return document && !document->project();
}

QCoro::Task<> DocumentCloudSide::reopen(QString path) {
  if (!document_) co_return;
  auto opening = document_->open(path);
  co_await std::move(opening);
}

QCoro::Task<> DocumentCloudSide::refreshRecent() {
  if (!document_) co_return;
  auto loading = document_->refreshRecent();
  co_await std::move(loading);
}

std::optional<UiText> DocumentCloudSide::texts() const {
  return document_ ? document_->texts() : std::nullopt;
}

QCoro::Task<> replaceWhileClosed(CloudDocument& document, QString path, std::function<QCoro::Task<>()> replace) {
  const std::optional<QString> open = document.openProjectPath();
  // The same file under another spelling counts as open: the engine holds it either way.
  if (!open || !samePath(*open, path)) {
    auto replacing = replace();
    co_await std::move(replacing);
    co_return;
  }
  auto closing = document.saveAndClose();
  // A failed save ends here without an exception, so callers can't tell it from success.
  if (!co_await std::move(closing)) co_return;
  // The failure is kept for later because co_await isn't allowed inside a catch handler, and
  // reopening must be awaited.
  std::exception_ptr failure;
  try {
    auto replacing = replace();
    co_await std::move(replacing);
  } catch (...) {
    failure = std::current_exception();
  }
  // Reopened whether the file was replaced or not: the user's project comes back either way.
  auto reopening = document.reopen(*open);
  co_await std::move(reopening);
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> restoreCloudRevision(CloudSyncService& service, CloudDocument& document, QString id, QString revision) {
  const CloudProjectEntry* entry = service.state().find(id);
  if (!entry) co_return;
  // The path is copied into the call, so the entry may change during the wait; service and
  // document must outlive it.
  auto restoring = replaceWhileClosed(document, entry->path, [&service, id, revision] { return service.restoreRevision(id, revision); });
  co_await std::move(restoring);
}

}  // namespace quvrel
