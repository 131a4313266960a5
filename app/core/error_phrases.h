#pragma once

#include <array>
#include <string_view>

// The phrases by which the application recognises the engine's and the platform's failures in
// their text. The engine writes the same phrases into its messages; keep the two in step.
namespace quvrel::error_phrases {

inline constexpr std::string_view layerLocked = "layer is locked";
inline constexpr std::string_view lastLayer = "cannot delete the last layer";
inline constexpr std::string_view noLayerBelow = "no layer below";
inline constexpr std::string_view notAProject = "not a Quvrel project";
inline constexpr std::string_view newerProject = "made by a newer Quvrel";
inline constexpr std::string_view emptyPanel = "empty panel";
inline constexpr std::string_view invalidSplit = "invalid split";
inline constexpr std::string_view invalidPanelCount = "invalid panel count";
inline constexpr std::string_view lastPage = "last page";
inline constexpr std::string_view damagedProject = "damaged project";
inline constexpr std::string_view newerQuvrel = "newer Quvrel";
// Refusals of the notes board, the kept styles, the cast, the story and the hand-made fonts: the
// user is told them in their own words (engineRefusalText).
inline constexpr std::string_view tooManyNotes = "too many notes";
inline constexpr std::string_view emptyNoteUid = "note uid is empty";
inline constexpr std::string_view emptyStyleName = "style name is empty";
inline constexpr std::string_view tooManyStyles = "too many kept styles";
inline constexpr std::string_view castFull = "the cast is full";
inline constexpr std::string_view castEntrySheetsFull = "the cast entry has its most sheets";
inline constexpr std::string_view castNameTooLong = "cast entry name too long";
inline constexpr std::string_view castNotesTooLong = "cast entry notes too long";
inline constexpr std::string_view storyFull = "the story is full";
inline constexpr std::string_view storyLineTooLong = "story line too long";
inline constexpr std::string_view invalidHandFontId = "invalid hand-made font id";
inline constexpr std::string_view noSuchHandFont = "no such hand-made font";
inline constexpr std::string_view damagedHandFont = "damaged hand-made font";
inline constexpr std::string_view newerHandFont = "hand-made font made by a newer Quvrel";
inline constexpr std::string_view handFontFileTooLarge = "hand-made font file too large";
inline constexpr std::string_view handFontWithoutLetters = "the font has no drawn letter";
// A picture from outside that the application refuses to decode (see core/ui_image.h).
inline constexpr std::string_view unreadableImage = "unreadable image";
// How the engine answers a call it does not offer yet: the phrase, then the function's name.
inline constexpr std::string_view notImplemented = "not implemented: ";

// File errors carry the system codes 2 (file not found) and 3 (path not found) in these forms.
inline constexpr std::string_view osError2 = "(os error 2)";
inline constexpr std::string_view osError3 = "(os error 3)";
inline constexpr std::string_view errno2 = "errno = 2,";
inline constexpr std::string_view errno3 = "errno = 3,";

// Failures the user caused or expects: journalled as warnings without a stack.
inline constexpr std::array<std::string_view, 14> userErrors = {
    layerLocked, lastLayer, noLayerBelow, notAProject, newerProject, emptyPanel, invalidSplit,
    invalidPanelCount, lastPage, osError2, osError3, errno2, errno3, unreadableImage};

}  // namespace quvrel::error_phrases
