/*
 * Shows a text and clears it when the timer fires.
 */
#include "base/status_line.h"

namespace quvrel {

void StatusLine::show(const QString& text) {
  text_ = text;
  timer_.start(kDuration, [this] {
    text_.reset();
    changed_();
  });
  changed_();
}

}  // namespace quvrel
