/*
 * Captures the current thread's stack as numbered text lines with C++ names demangled where
 * possible; without glibc the result is empty.
 */
#include "core/stack_trace.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#endif

namespace quvrel {

#if defined(__GLIBC__)
namespace {
// "lib.so(_ZN3foo3barEv+0x12) [0x…]": the mangled name sits between "(" and "+".
QString demangledFrame(const char* raw) {
  QString line = QString::fromLocal8Bit(raw);
  const qsizetype open = line.indexOf(QLatin1Char('('));
  const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
  // A frame without a name, such as "lib.so(+0x12)", has "+" right after "(" and is kept as it is.
  if (open < 0 || plus <= open + 1) return line;
  const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
  // Demangling fails for plain C names such as "main", and the line then stays unchanged. A
  // returned name is malloc'ed and must be freed here.
  if (status == 0 && name) {
    line = line.left(open + 1) + QString::fromLocal8Bit(name) + line.mid(plus);
    std::free(name);
  }
  return line;
}
}  // namespace
#endif

QString captureStackTrace(int skip) {
#if defined(__GLIBC__)
  void* frames[64];
  const int count = backtrace(frames, 64);
  char** symbols = backtrace_symbols(frames, count);
  if (!symbols) return {};
  QStringList lines;
  // Frame 0 is this function itself. With skip 1 the output starts at frame 2, numbered 2 - 1 - 1
  // = 0.
  for (int i = 1 + skip; i < count; ++i)
    lines << QStringLiteral("#%1 ").arg(i - 1 - skip) + demangledFrame(symbols[i]);
  // The strings live inside this one block, so it is freed only after the last one was copied.
  std::free(symbols);
  return lines.join(QLatin1Char('\n'));
#else
  Q_UNUSED(skip);
  return {};
#endif
}

}  // namespace quvrel
