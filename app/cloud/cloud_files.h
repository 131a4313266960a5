#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QString>

namespace quvrel {

// File helpers of the cloud layer. They block on the disk: the UI thread calls them through
// onWorker (base/async.h). Failures throw FileSystemError unless said otherwise.

enum class FileKind { file, folder, link, notFound };

struct FileStat {
  FileKind kind = FileKind::notFound;
  qint64 size = 0;
  QDateTime modified;  // invalid when not found
  // The modification time as the sync records keep it: milliseconds since 1970, rounded down.
  qint64 modifiedMs() const { return modified.isValid() ? modified.toMSecsSinceEpoch() : 0; }
};

// The file's status; kind notFound when the path does not exist.
FileStat fileStat(const QString& path);

enum class WriteMode { replace, append };

// Writes the text in UTF-8; with flush, the bytes are on the disk when it returns. A text that
// cannot be encoded (a lone surrogate) throws FormatException before the file is touched.
void writeFileBytes(const QString& path, const QString& text, WriteMode mode = WriteMode::replace,
                    bool flush = false);

// Renames the file onto the target, replacing it in one step.
void renameReplacing(const QString& from, const QString& to);

// Deletes the file when it exists; every failure is ignored.
void deleteFileQuietly(const QString& path);

// At most length bytes from the offset; fewer at the end of the file.
QByteArray readFileRange(const QString& path, qint64 offset, qint64 length);

// Copies the file through a sibling (target + tempSuffix) that is flushed and then renamed over
// the target, so the target is always a whole copy. The sibling is removed on failure.
void copyFileThrough(const QString& source, const QString& target, const QString& tempSuffix);

// The image in encoded bytes at its full size; a null image when they cannot be decoded.
QImage decodeImageBytes(const QByteArray& bytes);

}  // namespace quvrel
