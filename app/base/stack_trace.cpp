/*
 * Records a thread's return addresses and later turns them into readable lines.
 * captureStackFrames() only walks the stack, while describeStackFrames() does the symbol lookup
 * and demangling, so the naming can wait until it is needed. Without glibc both give empty
 * results.
 */
#include "base/stack_trace.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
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
  // In "app(+0x12)" open is 3 and plus is 4, so no name lies between them and the line is returned
  // unchanged.
  if (open < 0 || plus <= open + 1) return line;
  const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
  if (status == 0 && name) {
    line = line.left(open + 1) + QString::fromLocal8Bit(name) + line.mid(plus);
    std::free(name);
  }
  return line;
}
}  // namespace
#endif

std::vector<void*> captureStackFrames(int skip) {
#if defined(__GLIBC__)
  void* frames[64];
  const int count = backtrace(frames, 64);
  // The 1 drops this function's own frame. The cap covers a skip beyond the depth: with 5 frames
  // and skip 9, first is 5 and the result is empty.
  const int first = std::min(count, 1 + skip);
  return std::vector<void*>(frames + first, frames + count);
#else
  Q_UNUSED(skip);
  return {};
#endif
}

QString describeStackFrames(const std::vector<void*>& frames) {
#if defined(__GLIBC__)
  if (frames.empty()) return {};
  char** symbols = backtrace_symbols(frames.data(), int(frames.size()));
  if (!symbols) return {};
  QStringList lines;
  for (size_t i = 0; i < frames.size(); ++i) lines << QStringLiteral("#%1 ").arg(i) + demangledFrame(symbols[i]);
  std::free(symbols);
  return lines.join(QLatin1Char('\n'));
#else
  Q_UNUSED(frames);
  return {};
#endif
}

QString captureStackTrace(int skip) { return describeStackFrames(captureStackFrames(skip + 1)); }

}  // namespace quvrel
