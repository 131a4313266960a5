/*
 * Finds the engine library, opens it and resolves its exports by name. A search gathers candidate
 * folders, loadEngineLibrary opens the first one that holds the file, and the bare name is the
 * last resort. The loader then serves each export from an atomic slot that is filled on first use.
 * The description built during the search travels with the loader, so a lookup that fails much
 * later can still tell how the library was opened.
 */
#include "bridge/engine_library_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

#include "bridge/bridge_errors.h"

namespace quvrel::bridge {

namespace {

QString folderOfThisLibrary() {
  Dl_info info{};
  // Asks the dynamic linker which file holds this very function. A relative answer is dropped,
  // because its folder would depend on the current working directory.
  if (dladdr(reinterpret_cast<void*>(&folderOfThisLibrary), &info) == 0 || !info.dli_fname) return QString();
  const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
  return file.isAbsolute() ? file.absolutePath() : QString();
}

}  // namespace

QString engineLibraryFileName() {
#ifdef _WIN32
  return QStringLiteral("quvrel_core.dll");
#else
  return QStringLiteral("libquvrel_core.so");
#endif
}

EngineLibrarySearch EngineLibrarySearch::fromEnvironment() {
  EngineLibrarySearch search;
  const QString own = folderOfThisLibrary();
  if (!own.isEmpty()) search.ownFolders << own;
  // applicationDirPath() needs an application object, so without one only this library's own
  // folder is searched. When both folders are the same, it is listed once.
  if (QCoreApplication::instance()) {
    const QString program = QCoreApplication::applicationDirPath();
    if (!program.isEmpty() && !search.ownFolders.contains(program)) search.ownFolders << program;
  }
  search.folderVariable = qEnvironmentVariable(kEngineFolderVariable);
  return search;
}

std::shared_ptr<EngineLibraryLoader> EngineLibraryLoader::open(const QString& pathOrName, const QString& description) {
  // Clears any older error, so the text read below belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
  // engine's symbols from resolving those of libraries loaded afterwards.
  void* library = dlopen(QFile::encodeName(pathOrName).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw ArgumentError(QStringLiteral("Failed to load dynamic library '%1' %2: %3")
                            .arg(pathOrName, description, QString::fromLocal8Bit(why ? why : "unknown error")));
  }
  return std::shared_ptr<EngineLibraryLoader>(new EngineLibraryLoader(library, description));
}

EngineLibraryLoader::~EngineLibraryLoader() = default;

void* EngineLibraryLoader::lookup(const char* name) {
  dlerror();
  void* symbol = dlsym(library_, name);
  if (!symbol) {
    const char* why = dlerror();
    const QString first = QStringLiteral("Failed to lookup symbol '%1': %2")
                              .arg(QLatin1String(name), QString::fromLocal8Bit(why ? why : "not found"));
    throw ArgumentError(first +
                        QStringLiteral("\nThis usually happens when the engine library was not loaded correctly. "
                                       "The library was opened ") +
                        description_);
  }
  return symbol;
}

QvxCountFn EngineLibraryLoader::raiseFunction(HandleKind kind) {
  const QByteArray name = QByteArray(abi::symbols::raisePrefix) + handleTypeName(kind);
  // The enum value is the index into the slot array, so a new handle kind needs a larger raise_
  // and lower_ as well as a name in handleTypeName.
  return function<QvxCountFn>(raise_[static_cast<int>(kind)], name.constData());
}

QvxCountFn EngineLibraryLoader::lowerFunction(HandleKind kind) {
  const QByteArray name = QByteArray(abi::symbols::lowerPrefix) + handleTypeName(kind);
  return function<QvxCountFn>(lower_[static_cast<int>(kind)], name.constData());
}

std::shared_ptr<EngineLibraryLoader> openEngineLibrary(const QString& folder) {
  const QString path = QDir(folder).absoluteFilePath(engineLibraryFileName());
  if (!QFileInfo(path).isFile())
    throw ArgumentError(QStringLiteral("No engine library at %1").arg(QDir::toNativeSeparators(path)));
  return EngineLibraryLoader::open(path, QStringLiteral("by open(%1)").arg(path));
}

std::shared_ptr<EngineLibraryLoader> loadEngineLibrary(const EngineLibrarySearch& search) {
  QStringList folders = search.ownFolders;
  if (!search.folderVariable.isEmpty()) folders << search.folderVariable;
  QStringList tried;
  for (const QString& folder : folders) {
    // Only absolute folders: a relative one would resolve against the current working directory.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) continue;
    const QString path = QDir(folder).absoluteFilePath(engineLibraryFileName());
    // The first existing file decides: if it cannot be loaded, open() throws and the later folders
    // are not tried.
    if (QFileInfo(path).isFile()) return EngineLibraryLoader::open(path, QStringLiteral("by open(%1)").arg(path));
    tried << path;
  }
  const QString name = engineLibraryFileName();
  QString description = QStringLiteral("by open(%1)").arg(name);
  for (const QString& path : tried) description += QStringLiteral("(after trying %1 but it does not exist)").arg(path);
  return EngineLibraryLoader::open(name, description);
}

}  // namespace quvrel::bridge
