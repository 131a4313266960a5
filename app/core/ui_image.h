#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoroTask>

#include "base/errors.h"

namespace quvrel {

// Pictures that come from outside (a file the user picks, a cast sheet, a panel picture) are
// decoded under these caps: a side over kMaxImageSide or a decode that would take more memory
// than kImageAllocationMb is refused before any pixel is allocated.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int kImageAllocationMb = 256;

// A picture that cannot be shown: not an image, truncated, or over the caps. Its text holds the
// user-error phrase "unreadable image" followed by the reason.
class ImageDecodeError : public WrappedError {
 public:
  explicit ImageDecodeError(const QString& reason);
};

// Decodes encoded image bytes (any format the toolkit reads) on the calling thread; throws
// ImageDecodeError. A JPEG or BMP cut short, which the toolkit would fill in silently, is refused.
QImage decodePictureBytes(const QByteArray& bytes);

// decodePictureBytes on a worker thread: the UI thread never decodes an outside picture.
QCoro::Task<QImage> decodeUiImage(QByteArray bytes);

// Reads a picked picture file on a worker; a file larger than the decoding cap allows is refused
// with ImageDecodeError, one that cannot be read with FileSystemError.
QCoro::Task<QByteArray> readPictureFile(QString path);

}  // namespace quvrel
