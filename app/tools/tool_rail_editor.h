#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "core/side_panels.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

// What the tool rail reads of the editor and the commands it sends: the tool in hand, its colour
// and label, the engine's brushes and the side menus the rail opens. The editor implements it
// through the workspace's interface; tests put a fake in its place.
class ToolRailEditor {
 public:
  virtual ~ToolRailEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;

  virtual Panel openPanel() const = 0;
  // The panel becomes the open one, or none when it already was; listeners are notified.
  virtual void toggleOpenMenu(Panel panel) = 0;

  virtual const QString& currentTool() const = 0;
  virtual void selectTool(const QString& id) = 0;
  virtual const QStringList& engineBrushIds() const = 0;
  virtual QString toolLabel(const QString& id) const = 0;
  virtual quint32 colour() const = 0;  // 0xAARRGGBB
};

}  // namespace quvrel
