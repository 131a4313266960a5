/*
 * Keeps a short list of colours in memory and mirrors it to a JSON file. The constructor queues a
 * load, which reads the file in a coroutine, puts its colours behind those kept meanwhile and
 * emits loaded. keep() changes the list at once but saves only when the load has ended, so no
 * write replaces a file that is still unread.
 */
#include "tools/kept_colours.h"

#include <QFile>

#include <utility>

#include "base/async.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/state_file.h"

namespace quvrel {

namespace {

const QString kTag = QStringLiteral("keptColours");

// Puts the file out of the way under its ".broken" name, over an older one; answers the name.
QString setAside(const QString& path) {
  const QString broken = path + QStringLiteral(".broken");
  // QFile::rename does not overwrite, so an older file has to go first. The result is ignored: a
  // missing file is normal, and a failed removal shows as a failed rename.
  QFile::remove(broken);
  if (!QFile::rename(path, broken))
    throw FileSystemError(QStringLiteral("cannot set %1 aside as %2").arg(path, broken));
  return broken;
}

}  // namespace

std::optional<QList<quint32>> keptColoursFromJson(const OrderedJson& object) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find("colours");
  if (it == object.end() || !it->is_array()) return std::nullopt;
  QList<quint32> colours;
  for (const OrderedJson& entry : *it) {
    if (colours.size() == KeptColours::kMaxColours) break;
    if (!entry.is_number_integer()) continue;
    // Read as 64 bits so that a value beyond 32 bits is skipped rather than cut to some other
    // colour.
    const auto value = entry.get<std::int64_t>();
    if (value < 0 || value > 0xFFFFFFFFll) continue;
    // Made opaque before the search for repeats: 0x00102030 and 0xFF102030 count as one colour.
    const quint32 opaque = quint32(value) | 0xFF000000u;
    if (!colours.contains(opaque)) colours.append(opaque);
  }
  return colours;
}

OrderedJson keptColoursToJson(const QList<quint32>& colours) {
  OrderedJson list = OrderedJson::array();
  for (quint32 c : colours) list.push_back(std::uint32_t(c));
  OrderedJson o = OrderedJson::object();
  o["colours"] = std::move(list);
  return o;
}

KeptColours::KeptColours(QString folder, QObject* parent) : QObject(parent), path_(fileIn(folder)) {
  // Read from the event loop, so that the list never loads inside its constructor, before anyone
  // could listen.
  QMetaObject::invokeMethod(
      this, [this] { startDetached(load(QPointer<KeptColours>(this), path_)); }, Qt::QueuedConnection);
}

QString KeptColours::fileIn(const QString& folder) { return joinPath(folder, QStringLiteral("kept_colours.json")); }

bool KeptColours::keep(quint32 argb) {
  const quint32 opaque = argb | 0xFF000000u;
  if (colours_.contains(opaque)) return false;
  colours_.prepend(opaque);
  if (colours_.size() > kMaxColours) colours_.resize(kMaxColours);
  // Before the load ends only a flag is set; load() then saves the merged list.
  if (loaded_)
    save();
  else
    changedBeforeLoad_ = true;
  Q_EMIT changed();
  return true;
}

void KeptColours::save() {
  // The bytes are made here, so later changes do not reach this write, and the error handler
  // captures nothing of the object.
  queueStateWrite(path_, compactJson(keptColoursToJson(colours_)), [](const std::exception_ptr& error) {
    Journal::instance().log(error, kTag, JournalOptions().withLevel(JournalLevel::warn));
  });
}

QCoro::Task<> KeptColours::load(QPointer<KeptColours> self, QString path) {
  QList<quint32> read;
  // Carried out of the catch block because co_await is not allowed inside a handler.
  std::optional<QString> failure;
  try {
    auto reading = readStateFile(path);
    const StateFileContent content = co_await std::move(reading);
    if (content.exists) {
      std::optional<QList<quint32>> parsed = keptColoursFromJson(parseJsonStrict(content.bytes));
      if (parsed)
        read = std::move(*parsed);
      else
        failure = QStringLiteral("%1 holds no list of colours").arg(path);
    }
  } catch (const std::exception& e) {
    failure = Journal::errorTextOf(e);
  }
  if (failure) {
    // Nothing is written to the file before it is read, so setting it aside races no write.
    auto moving = onWorker([path] {
      // A failed move becomes text for the journal, so the load still finishes.
      try {
        return QStringLiteral("set aside as ") + setAside(path);
      } catch (const std::exception& e) {
        return Journal::errorTextOf(e);
      }
    });
    const QString outcome = co_await std::move(moving);
    Journal::instance().warn(kTag, *failure + QStringLiteral("; ") + outcome);
  }
  if (!self) co_return;
  // Colours kept while the file was read are newer than the file's.
  QList<quint32> merged = self->colours_;
  // With 3 colours kept meanwhile and 24 others in the file, the file's first 21 are taken.
  for (quint32 c : std::as_const(read))
    if (merged.size() < kMaxColours && !merged.contains(c)) merged.append(c);
  const bool differs = merged != self->colours_;
  self->colours_ = std::move(merged);
  // Set before the signals, so a listener that keeps a colour gets it saved at once.
  self->loaded_ = true;
  if (self->changedBeforeLoad_) self->save();
  if (differs) Q_EMIT self->changed();
  Q_EMIT self->loaded();
}

}  // namespace quvrel
