/*
 * Sends kit warnings to one process-wide sink, or to qWarning while that is empty; setting an
 * empty sink brings the printing back.
 */
#include "kit/kit_log.h"

#include <QDebug>

namespace quvrel {

namespace {
KitWarningSink& sinkSlot() {
  static KitWarningSink sink;
  return sink;
}
}  // namespace

void setKitWarningSink(KitWarningSink sink) { sinkSlot() = std::move(sink); }

void kitWarn(const QString& tag, const QString& message) {
  if (const KitWarningSink& sink = sinkSlot())
    sink(tag, message);
  else
    qWarning().noquote() << tag << message;
}

}  // namespace quvrel
