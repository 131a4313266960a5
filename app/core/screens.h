#pragma once

#include <functional>

#include "base/enum_names.h"

class QWidget;

namespace quvrel {

class AppRoot;

// The window's screens, one row each: the screen's name, and whether it needs an open project
// (the album and the screens reached from it). Adding a screen takes one row here and the
// screen's folder, whose code registers how its widget is built (a ScreenRegistration); the root
// builds every registered screen into the document frame, in the rows' order.
#define QUVREL_SCREENS(ROW) \
  ROW(home, false)          \
  ROW(studio, false)        \
  ROW(album, true)          \
  ROW(page, true)           \
  ROW(story, true)          \
  ROW(cast, true)           \
  ROW(notes, true)

#define QUVREL_SCREEN_NAME_(name, needsProject) name,
QUVREL_ENUM_LIST(Screen, "_Screen", QUVREL_SCREENS(QUVREL_SCREEN_NAME_))
#undef QUVREL_SCREEN_NAME_

bool screenNeedsProject(Screen screen);

// Builds a screen's widget for the root; none when it cannot be built now.
using ScreenBuilder = std::function<QWidget*(AppRoot& root)>;

// Registers the builder of a screen when its folder's code is loaded:
// `const ScreenRegistration registered{Screen::album, buildAlbumScreen};`.
struct ScreenRegistration {
  ScreenRegistration(Screen screen, ScreenBuilder build);
};

// The screen's builder; none while no folder registered one.
const ScreenBuilder* screenBuilder(Screen screen);

}  // namespace quvrel
