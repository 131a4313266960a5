#pragma once

#include <QSet>
#include <QString>

#include <exception>
#include <optional>

#include "core/ui_text.h"

namespace quvrel {

// The "not implemented: <name>" text of a call the engine does not offer yet, whichever way the
// bridge carried it; none for any other failure.
std::optional<QString> missingEngineCall(const std::exception_ptr& error);

// The status text of a refusal to paint on a locked layer.
QString layerLockedText(const UiText& texts);

// How the editor reports the engine's failures: journalled under their tag (as reportError does),
// except that a call the engine does not offer yet is journalled once for the run, however often
// it is made.
class EngineFailures {
 public:
  void report(const QString& tag, const std::exception_ptr& error);
  // The text the status line shows for a failed command.
  static QString statusText(const std::exception_ptr& error, const UiText& texts);

 private:
  QSet<QString> missingReported_;
};

}  // namespace quvrel
