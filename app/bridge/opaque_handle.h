#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <optional>

namespace quvrel::bridge {

class EngineLibraryLoader;

enum class HandleKind { drawingSession, project, exportDocument };

// The type name used in symbol names and messages ("DrawingSession", "ProjectHandle", "ExportDocument").
const char* handleTypeName(HandleKind kind);

namespace detail {

// The one strong engine reference that a handle object owns. Copies of a handle share it; it is
// given back once, by dispose() or when the last copy goes away.
struct HandleSharedRef {
  HandleSharedRef(HandleKind kind, quint64 address, qint32 externalSize, std::shared_ptr<EngineLibraryLoader> library);
  ~HandleSharedRef();
  HandleSharedRef(const HandleSharedRef&) = delete;
  HandleSharedRef& operator=(const HandleSharedRef&) = delete;

  HandleKind kind;
  std::optional<quint64> address;
  qint32 externalSize;
  std::shared_ptr<EngineLibraryLoader> library;
};

}  // namespace detail

// Base of the three handle types: identity equality, explicit dispose, release at reclaim.
class OpaqueHandle {
 public:
  bool isDisposed() const { return !ref_ || !ref_->address; }
  // Gives the engine reference back; a second call does nothing.
  void dispose();
  HandleKind kind() const { return kind_; }
  // The engine object's address; throws HandleDisposedError once disposed.
  quint64 address() const;
  // The size the engine reports as held by the object, absent when it reports none.
  std::optional<qint32> nativeSize() const;
  EngineLibraryLoader& library() const { return *ref_->library; }

  friend bool operator==(const OpaqueHandle& a, const OpaqueHandle& b) { return a.ref_ == b.ref_; }
  std::size_t hash() const { return std::hash<const void*>()(ref_.get()); }

 protected:
  explicit OpaqueHandle(HandleKind kind) : kind_(kind) {}
  explicit OpaqueHandle(std::shared_ptr<detail::HandleSharedRef> ref) : kind_(ref->kind), ref_(std::move(ref)) {}

 private:
  HandleKind kind_;
  std::shared_ptr<detail::HandleSharedRef> ref_;
};

template <HandleKind K>
class TypedHandle : public OpaqueHandle {
 public:
  static constexpr HandleKind handleKind = K;
  // A handle that refers to nothing; it behaves as disposed.
  TypedHandle() : OpaqueHandle(K) {}
  static TypedHandle adopt(quint64 address, qint32 externalSize, std::shared_ptr<EngineLibraryLoader> library) {
    return TypedHandle(std::make_shared<detail::HandleSharedRef>(K, address, externalSize, std::move(library)));
  }

 private:
  using OpaqueHandle::OpaqueHandle;
};

}  // namespace quvrel::bridge

namespace quvrel {
using DrawingSession = bridge::TypedHandle<bridge::HandleKind::drawingSession>;
using ProjectHandle = bridge::TypedHandle<bridge::HandleKind::project>;
using ExportDocument = bridge::TypedHandle<bridge::HandleKind::exportDocument>;
}  // namespace quvrel
