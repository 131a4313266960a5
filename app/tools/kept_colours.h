#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "core/json_io.h"

namespace quvrel {

// The colours the artist keeps, newest first, opaque ARGB, at most 24 and each once. They stay on
// this device: the list is read from "kept_colours.json" in its folder when made, and written back
// after every change. A missing file is an empty list; a file that cannot be read or is not such a
// list is journalled under "keptColours", set aside as "kept_colours.json.broken", and the list
// starts empty.
class KeptColours : public QObject {
  Q_OBJECT
 public:
  static constexpr qsizetype kMaxColours = 24;

  // Reads the folder's file off the UI thread once the event loop runs; the list is empty until
  // it is read.
  explicit KeptColours(QString folder, QObject* parent = nullptr);

  static QString fileIn(const QString& folder);
  QString filePath() const { return path_; }

  const QList<quint32>& colours() const { return colours_; }
  bool isLoaded() const { return loaded_; }

  // Puts the colour (made opaque) first, dropping the oldest past 24; a colour already kept stays
  // where it is. Answers whether the list changed.
  bool keep(quint32 argb);

 Q_SIGNALS:
  void changed();
  void loaded();

 private:
  // Reads the file; what was kept meanwhile stays first. The list may be gone by then.
  static QCoro::Task<> load(QPointer<KeptColours> self, QString path);
  void save();

  QString path_;
  QList<quint32> colours_;
  bool loaded_ = false;
  bool changedBeforeLoad_ = false;
};

// The file's object as a list, newest first: entries that are not 32-bit colour values are
// skipped, the rest made opaque, repeats dropped, cut to 24. None when the object has no "colours"
// array.
std::optional<QList<quint32>> keptColoursFromJson(const OrderedJson& object);
OrderedJson keptColoursToJson(const QList<quint32>& colours);

}  // namespace quvrel
