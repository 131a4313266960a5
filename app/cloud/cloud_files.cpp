#include "cloud/cloud_files.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

#include "base/errors.h"
#include "core/atomic_file.h"

namespace quvrel {

namespace {

constexpr qint64 kChunk = 1 << 20;

[[noreturn]] void failOn(const QFile& file, const char* what) {
  throw FileSystemError(QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(what), file.fileName(), file.errorString()));
}

// UTF-16 that has no UTF-8 form: a surrogate without its other half.
bool hasLoneSurrogate(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate()) return true;
  }
  return false;
}

}  // namespace

FileStat fileStat(const QString& path) {
  const QFileInfo info(path);
  FileStat stat;
  if (!info.exists()) return stat;  // also a link whose target is gone
  stat.kind = info.isSymLink() ? FileKind::link : info.isDir() ? FileKind::folder : FileKind::file;
  stat.size = info.size();
  stat.modified = info.lastModified().toUTC();
  return stat;
}

void writeFileBytes(const QString& path, const QString& text, WriteMode mode, bool flush) {
  if (hasLoneSurrogate(text)) throw FormatException(QStringLiteral("text cannot be written as UTF-8"));
  const QByteArray bytes = text.toUtf8();
  QFile file(path);
  const QIODevice::OpenMode how =
      QIODevice::WriteOnly | (mode == WriteMode::append ? QIODevice::Append : QIODevice::Truncate);
  if (!file.open(how)) failOn(file, "write");
  if (file.write(bytes) != bytes.size()) failOn(file, "write");
  if (flush) syncToDisk(file);
  file.close();
  if (file.error() != QFileDevice::NoError) failOn(file, "write");
}

void renameReplacing(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
  if (!MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()), reinterpret_cast<const wchar_t*>(to.utf16()),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw FileSystemError(QStringLiteral("cannot rename %1: system error %2").arg(from).arg(GetLastError()));
#else
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    throw FileSystemError(QStringLiteral("cannot rename %1: %2").arg(from, QString::fromLocal8Bit(strerror(errno))));
#endif
}

void deleteFileQuietly(const QString& path) { QFile::remove(path); }

QByteArray readFileRange(const QString& path, qint64 offset, qint64 length) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) failOn(file, "read");
  if (offset < 0 || length < 0 || !file.seek(offset)) failOn(file, "read");
  QByteArray bytes = file.read(length);
  if (file.error() != QFileDevice::NoError) failOn(file, "read");
  return bytes;
}

void copyFileThrough(const QString& source, const QString& target, const QString& tempSuffix) {
  const QString temp = target + tempSuffix;
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) failOn(in, "read");
  QFile out(temp);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) failOn(out, "write");
  try {
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
      const qint64 n = in.read(chunk.data(), kChunk);
      if (n < 0) failOn(in, "read");
      if (n == 0) break;
      if (out.write(chunk.constData(), n) != n) failOn(out, "write");
    }
    syncToDisk(out);
    out.close();
    renameReplacing(temp, target);
  } catch (...) {
    out.close();
    QFile::remove(temp);
    throw;
  }
}

QImage decodeImageBytes(const QByteArray& bytes) { return QImage::fromData(bytes); }

}  // namespace quvrel
