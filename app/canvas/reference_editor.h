#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/ui_text.h"

class QObject;

namespace quvrel {

// One entry of the album's cast as the reference window offers it: its name, and the loader of
// its picture's encoded bytes (none when it has no picture).
struct CastPick {
  QString name;
  std::function<QCoro::Task<std::optional<QByteArray>>()> picture;
};

// Lists the album's cast entries; the document installs one while a panel of an album is open.
using CastSource = std::function<QCoro::Task<QList<CastPick>>()>;

// What the reference window reads of the editor and the commands it sends. The editor implements
// it; tests put a fake in its place.
class ReferenceEditor {
 public:
  virtual ~ReferenceEditor() = default;
  virtual const UiText& texts() const = 0;
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;

  virtual bool referenceShown() const = 0;
  // Null while no picture was chosen.
  virtual const QImage& referenceImage() const = 0;
  virtual bool referenceMirrored() const = 0;
  virtual QPointF referencePlace() const = 0;
  virtual QSizeF referenceSize() const = 0;
  virtual bool hasCastSource() const = 0;

  virtual void toggleReference() = 0;
  virtual void toggleReferenceMirror() = 0;
  // A drag of the title bar by delta in an area of that size, then of the resize grip; both notify.
  virtual void moveReferenceWindow(QPointF delta, QSizeF area) = 0;
  virtual void resizeReferenceWindow(QPointF delta) = 0;
  virtual void saveWindowLayout() = 0;
  // Asks for a picture file and shows it; a cancelled choice changes nothing.
  virtual QCoro::Task<> pickReferenceImage() = 0;
  // The album's cast entries; none without a cast source.
  virtual QCoro::Task<QList<CastPick>> castEntries() = 0;
  // Decodes the bytes and shows the picture; a picture that cannot be read is reported under
  // "reference.image", its status shown, and the current one stays.
  virtual QCoro::Task<> setReferenceFromBytes(QByteArray bytes) = 0;
};

}  // namespace quvrel
