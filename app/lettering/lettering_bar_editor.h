#pragma once

#include <QString>

#include <functional>
#include <optional>

#include <QList>

#include "bridge/engine_records.h"

#include "core/side_panels.h"
#include "core/ui_text.h"

class QObject;

namespace quvrel {

class LetteringController;

// What the lettering bar reads of the editor and the commands it sends besides the lettering
// controller's: the tool in hand, the open side panel, the ink, and closing the bar. The editor
// implements it.
class LetteringBarEditor {
 public:
  virtual ~LetteringBarEditor() = default;

  // Calls back on every change the editor notifies, for as long as the receiver lives.
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual const UiText& texts() const = 0;
  virtual LetteringController& lettering() = 0;

  virtual const QString& currentTool() const = 0;
  virtual void selectTool(const QString& id) = 0;
  virtual Panel openPanel() const = 0;
  // Opens the side panel, or closes it when it is the open one.
  virtual void toggleOpenMenu(Panel panel) = 0;
  // The current ink, ARGB.
  virtual quint32 colour() const = 0;
  // Closes the compact bar until a bubble is selected or a lettering tool chosen again; the
  // selected bubble is let go.
  virtual void hideLetteringBar() = 0;
  // Closed, the compact bar stays empty while no bubble is selected.
  virtual bool letteringBarClosed() const = 0;
  // The story lines of the open page that can be lettered, in script order; none when the open
  // sheet is not a panel of an album page.
  virtual std::optional<QList<StoryLine>> storyLines() const { return std::nullopt; }
  // The open project's kept lettering styles, in the project's order; none while no panel of a
  // project is open.
  virtual std::optional<QList<TextStyleEntry>> keptStyles() const { return std::nullopt; }
  // Whether there are kept styles to offer at all, without listing them.
  virtual bool offersKeptStyles() const { return keptStyles().has_value(); }
  // Keeping a style in the project and forgetting one, when the editor has them now.
  virtual bool canKeepStyle() const { return false; }
  virtual void keepStyle(const TextStyleEntry&) {}
  virtual bool canForgetStyle() const { return false; }
  virtual void forgetStyle(quint64) {}
};

}  // namespace quvrel
