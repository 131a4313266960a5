#pragma once

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/json_io.h"
#include "kit/appearance_values.h"

namespace quvrel {

// The ids of the accent colours, in the order the appearance settings show them.
const QStringList& accentIds();

// The appearance settings of the process and their file, "appearance.json". Changes are
// announced through revisionChanged after the palette has been rebuilt, and written in the
// background through "appearance.json.saving", one write after another.
class AppearanceSettings : public QObject {
  Q_OBJECT
 public:
  using PaletteBuilder = std::function<void(const Appearance&)>;

  explicit AppearanceSettings(QString folder, QObject* parent = nullptr);

  static AppearanceSettings& instance();
  static void setInstance(AppearanceSettings* settings);

  QString filePath() const;
  const Appearance& values() const { return values_; }
  int revision() const { return revision_; }

  // The palette owner rebuilds the palette from the appearance; called after loading and
  // before every change is announced.
  void setPaletteBuilder(PaletteBuilder builder);

  // Reads the file tolerantly, then rebuilds the palette; never fails. Errors are reported
  // under "appearance".
  QCoro::Task<> load();
  void applyFileContent(const OrderedJson& object);

  // Stores the values given, rebuilds the palette, raises the revision and queues a write.
  QFuture<void> apply(const AppearanceChange& change);

  OrderedJson toJson() const;

 Q_SIGNALS:
  void revisionChanged(int revision);
  // A write of the file failed (already journalled); the values stay in memory. On the UI thread.
  void writeFailed(const QString& errorText);

 private:
  void rebuildPalette();

  QString folder_;
  Appearance values_;
  int revision_ = 0;
  PaletteBuilder paletteBuilder_;
};

// Reads the process's appearance file, then rebuilds the palette.
QCoro::Task<> loadAppearance();

}  // namespace quvrel
