/*
 * Holds two tables indexed by the screen's enum value: whether it needs a project, and its
 * registered builder.
 */
#include "core/screens.h"

#include <array>

namespace quvrel {

namespace {

// A function-local static, so the table exists even when a registration in another source file's
// static initialisation comes first.
std::array<ScreenBuilder, enumValues<Screen>().size()>& builders() {
  static std::array<ScreenBuilder, enumValues<Screen>().size()> registered;
  return registered;
}

}  // namespace

bool screenNeedsProject(Screen screen) {
#define QUVREL_SCREEN_NEEDS_(name, needsProject) needsProject,
  static constexpr bool needs[] = {QUVREL_SCREENS(QUVREL_SCREEN_NEEDS_)};
#undef QUVREL_SCREEN_NEEDS_
  return needs[int(screen)];
}

// A second registration for the same screen replaces the first.
ScreenRegistration::ScreenRegistration(Screen screen, ScreenBuilder build) { builders()[int(screen)] = std::move(build); }

const ScreenBuilder* screenBuilder(Screen screen) {
  const ScreenBuilder& build = builders()[int(screen)];
  return build ? &build : nullptr;
}

}  // namespace quvrel
