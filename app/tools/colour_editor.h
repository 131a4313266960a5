#pragma once

#include <QList>

#include <functional>

#include "core/side_panels.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

// What the colour picker and the colour chip read of the editor and the commands they send: the
// current colour, the recent colours and the colour panel. The editor controller implements it;
// tests put a fake in its place.
class ColourEditor {
 public:
  virtual ~ColourEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;

  virtual quint32 colour() const = 0;  // opaque 0xAARRGGBB
  // The colour, made opaque, becomes current and goes to the engine with the brush. Remembered, it
  // also goes first in the recent colours and the colour it replaces becomes the previous one.
  virtual void setColour(quint32 argb, bool remember = true) = 0;
  virtual const QList<quint32>& recentColours() const = 0;  // newest first, at most 14

  virtual Panel openPanel() const = 0;
  // The panel becomes the open one, or none when it already was.
  virtual void toggleOpenMenu(Panel panel) = 0;
};

}  // namespace quvrel
