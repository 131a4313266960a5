#pragma once

#include <QString>

#include <exception>
#include <optional>

#include "core/ui_text.h"

namespace quvrel {

// The status text of a refusal to paint on a locked layer.
QString layerLockedText(const UiText& texts);

// How the editor reports the engine's failures: journalled under their tag, as reportError does
// (a call the engine does not offer yet once for the run).
class EngineFailures {
 public:
  void report(const QString& tag, const std::exception_ptr& error);
  // The text the status line shows for a failed command.
  static QString statusText(const std::exception_ptr& error, const UiText& texts);
};

}  // namespace quvrel
