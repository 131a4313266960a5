// The application recognises engine failures by their phrases: each phrase it looks for must be
// the one the engine writes.
#include <gtest/gtest.h>

#include <string_view>

#include "app/core/error_phrases.h"
#include "engine/core/engine_errors.h"

namespace quvrel::test {
namespace {

// Compares the application's phrases with the engine's, pair by pair, so that a wording changed on
// one side alone fails here. The table is kept by hand: a new phrase is checked only once it has a
// row.
TEST(EnginePhrases, TheApplicationLooksForWhatTheEngineWrites) {
  namespace app = quvrel::error_phrases;
  namespace engine = quvrel::engine::errors;
  // Views make the comparison go by characters; two char pointers would be compared by address.
  struct Case {
    std::string_view application;
    std::string_view engine;
  };
  // Here engine is the alias declared above, which hides the namespace quvrel::engine inside this
  // test, so the constants are found in its errors namespace.
  const Case cases[] = {
      {app::layerLocked, engine::kLayerLocked},   {app::lastLayer, engine::kLastLayer},
      {app::noLayerBelow, engine::kNoLayerBelow}, {app::notAProject, engine::kNotAProject},
      {app::newerProject, engine::kNewerProject}, {app::damagedProject, engine::kDamagedProject},
      {app::lastPage, engine::kLastPage},         {app::emptyPanel, engine::kEmptyPanel},
      {app::invalidSplit, engine::kInvalidSplit}, {app::invalidPanelCount, engine::kInvalidPanelCount},
      {app::tooManyNotes, engine::kTooManyNotes}, {app::emptyNoteUid, engine::kEmptyNoteUid},
      {app::emptyStyleName, engine::kEmptyStyleName}, {app::tooManyStyles, engine::kTooManyStyles},
      {app::castFull, engine::kCastFull}, {app::castEntrySheetsFull, engine::kCastEntrySheetsFull},
      {app::castNameTooLong, engine::kCastNameTooLong}, {app::castNotesTooLong, engine::kCastNotesTooLong},
      {app::storyFull, engine::kStoryFull}, {app::storyLineTooLong, engine::kStoryLineTooLong},
      {app::invalidHandFontId, engine::kInvalidHandFontId}, {app::noSuchHandFont, engine::kNoSuchHandFont},
      {app::damagedHandFont, engine::kDamagedHandFont}, {app::newerHandFont, engine::kNewerHandFont},
      {app::handFontFileTooLarge, engine::kHandFontFileTooLarge},
      {app::handFontWithoutLetters, engine::kHandFontWithoutLetters},
  };
  // EXPECT_EQ goes on after a mismatch, so one run lists every pair that differs, each with the
  // engine's phrase.
  for (const Case& c : cases) EXPECT_EQ(c.application, c.engine) << c.engine;
  // The shorter form the application also matches stands inside the engine's phrase.
  EXPECT_NE(std::string_view(engine::kNewerProject).find(app::newerQuvrel), std::string_view::npos);
}

}  // namespace
}  // namespace quvrel::test
