/*
 * Manages the engine reference behind a handle and its copies. All copies share one
 * HandleSharedRef, whose optional address tells whether the reference is still held; dispose() or
 * the destructor gives it back, whichever comes first.
 */
#include "bridge/opaque_handle.h"

#include "bridge/engine_library_loader.h"
#include "base/errors.h"

namespace quvrel::bridge {

// These names also end the export names that the loader looks up, so changing one changes the
// symbol.
const char* handleTypeName(HandleKind kind) {
  switch (kind) {
    case HandleKind::drawingSession: return "DrawingSession";
    case HandleKind::project: return "ProjectHandle";
    case HandleKind::exportDocument: return "ExportDocument";
  }
  return "?";
}

namespace detail {

HandleSharedRef::HandleSharedRef(HandleKind k, quint64 addr, qint32 size, std::shared_ptr<EngineLibraryLoader> lib)
    : kind(k), address(addr), externalSize(size), library(std::move(lib)) {
  // Resolving the lower function now means a handle can always be released later, on any thread.
  library->lowerFunction(kind);
}

HandleSharedRef::~HandleSharedRef() {
  if (address) library->lowerFunction(kind)(reinterpret_cast<const void*>(static_cast<quintptr>(*address)));
}

}  // namespace detail

void OpaqueHandle::dispose() {
  if (!ref_ || !ref_->address) return;
  const quint64 old = *ref_->address;
  // Cleared before the release, so the destructor finds no address and every copy counts as
  // disposed.
  ref_->address.reset();
  ref_->library->lowerFunction(ref_->kind)(reinterpret_cast<const void*>(static_cast<quintptr>(old)));
}

quint64 OpaqueHandle::address() const {
  if (isDisposed()) {
    throw HandleDisposedError(
        QStringLiteral("%1 was used after it was disposed").arg(QLatin1String(handleTypeName(kind_))));
  }
  return *ref_->address;
}

std::optional<qint32> OpaqueHandle::nativeSize() const {
  // Zero and negative sizes count as not reported. The size stays readable after dispose().
  if (!ref_ || ref_->externalSize <= 0) return std::nullopt;
  return ref_->externalSize;
}

}  // namespace quvrel::bridge
