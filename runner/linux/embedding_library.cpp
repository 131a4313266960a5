// The embedding interface of the program, forwarded to the application library that
// loadEmbeddingLibrary opened. The program is not linked with that library, so that a program
// without its "data" folder still starts far enough to say what is missing.
#include "embedding_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "embedding/embedding.h"

// Every entry point the program calls: result, name, parameters, arguments.
#define QUVREL_EMBEDDING_CALLS(X)                                                                                  \
  X(QuvrelViewController*, quvrelViewControllerCreate, (int width, int height, const QuvrelProject* project),     \
    (width, height, project))                                                                                      \
  X(void, quvrelViewControllerDestroy, (QuvrelViewController * controller), (controller))                          \
  X(QuvrelEngine*, quvrelViewControllerGetEngine, (QuvrelViewController * controller), (controller))               \
  X(QuvrelView*, quvrelViewControllerGetView, (QuvrelViewController * controller), (controller))                   \
  X(void, quvrelViewControllerForceRedraw, (QuvrelViewController * controller), (controller))                      \
  X(void, quvrelEngineSetNextFrameCallback,                                                                        \
    (QuvrelEngine * engine, QuvrelNextFrameCallback callback, void* userData), (engine, callback, userData))       \
  X(QuvrelPluginRegistrar*, quvrelEngineGetPluginRegistrar, (QuvrelEngine * engine, const char* pluginName),       \
    (engine, pluginName))                                                                                          \
  X(unsigned, quvrelGetDpiForMonitor, (void* monitor), (monitor))                                                  \
  X(void, quvrelFileDropPluginRegister, (QuvrelPluginRegistrar * registrar), (registrar))                          \
  X(void, quvrelFileSelectorPluginRegister, (QuvrelPluginRegistrar * registrar), (registrar))                      \
  X(void, quvrelScreenInfoPluginRegister, (QuvrelPluginRegistrar * registrar), (registrar))                        \
  X(void, quvrelWindowManagerPluginRegister, (QuvrelPluginRegistrar * registrar), (registrar))                     \
  X(QuvrelHostWindow*, quvrelHostWindowCreate, (const char* title, int x, int y, int width, int height),           \
    (title, x, y, width, height))                                                                                  \
  X(void, quvrelHostWindowSetContent, (QuvrelHostWindow * window, QuvrelView * view), (window, view))              \
  X(void, quvrelHostWindowShowMaximized, (QuvrelHostWindow * window), (window))                                    \
  X(void, quvrelHostWindowSetQuitOnClose, (QuvrelHostWindow * window, int quitOnClose), (window, quitOnClose))     \
  X(void, quvrelHostWindowDestroy, (QuvrelHostWindow * window), (window))                                          \
  X(int, quvrelRunEventLoop, (void), ())

namespace {

// Null until loadEmbeddingLibrary has opened the library and found every entry point in it. It is
// not closed after that, because the forwarders keep pointers into it.
void* gLibrary = nullptr;

// Follows the link to the running executable, so neither the working directory nor argv[0]
// matters: "/opt/app/run" gives "/opt/app". An empty result means the link could not be read.
std::string programFolder() {
  char path[PATH_MAX];
  // readlink writes no terminator, so the string below is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.find_last_of('/'));
}

// The lookup goes through the library's own handle. The program defines functions with these same
// names, and a global search could find a forwarder instead of the real function.
void* entryPoint(const char* name) {
  void* symbol = gLibrary ? dlsym(gLibrary, name) : nullptr;
  if (symbol == nullptr) {
    // Checked when the library was opened: reaching this is a call before loadEmbeddingLibrary.
    std::fprintf(stderr, "The application library is not loaded (%s).\n", name);
    // There is no usable value to return, as the forwarder would call through a null pointer.
    std::abort();
  }
  return symbol;
}

// The names come from the same list that generates the forwarders, so an entry added to the list
// is both checked at loading and forwarded.
#define QUVREL_NAME_OF(result, name, parameters, arguments) #name,
constexpr const char* kEntryPoints[] = {QUVREL_EMBEDDING_CALLS(QUVREL_NAME_OF)};
#undef QUVREL_NAME_OF

}  // namespace

// The handle is published as the last step, so a failed attempt leaves gLibrary as it was. A null
// error pointer is allowed and drops the message.
bool loadEmbeddingLibrary(const std::string& relativePath, std::string* error) {
  const std::string folder = programFolder();
  if (folder.empty()) {
    if (error) *error = "Cannot find the folder of the running program.";
    return false;
  }
  const std::string path = folder + "/" + relativePath;
  // RTLD_NOW resolves the library's undefined symbols here, so a missing one is reported now and
  // not at some later call. RTLD_LOCAL keeps its names, which match the forwarders', out of the
  // lookups of libraries loaded later.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror clears the message as it returns it, so it is called once and the result kept.
    const char* why = dlerror();
    if (error) *error = why ? why : path + ": cannot be loaded";
    return false;
  }
  for (const char* name : kEntryPoints) {
    // Finding a gap now lets the caller report it and exit normally; otherwise it would surface as
    // an abort in entryPoint at the first call.
    if (dlsym(library, name) == nullptr) {
      if (error) *error = path + ": no entry point " + name;
      dlclose(library);
      return false;
    }
  }
  gLibrary = library;
  return true;
}

// The declarations in the interface's header check each signature here.
#define QUVREL_FORWARD(result, name, parameters, arguments)                             \
  result name parameters {                                                              \
    static const auto forwarded = reinterpret_cast<decltype(&name)>(entryPoint(#name)); \
    return forwarded arguments;                                                         \
  }
extern "C" {
// Each entry becomes a function with C linkage. For quvrelRunEventLoop, the first call looks up
// the pointer and stores it in a static, and later calls go straight through it. That first call
// must therefore come after loadEmbeddingLibrary has succeeded.
QUVREL_EMBEDDING_CALLS(QUVREL_FORWARD)
}
#undef QUVREL_FORWARD
