/*
 * Holds the wording of engine failures and the exception that carries it. A function throws
 * EngineError with one of these constants, alone or followed by a detail, and the handler reads
 * the text back through what(). The exception has no code beside its text, so changing a phrase
 * changes how its failure is classified. Compare characters rather than pointers, because the
 * exception keeps its own copy of the text.
 */
#pragma once

#include <stdexcept>
#include <string>

namespace quvrel::engine {

// Every message the engine fails with. The application classifies failures by these exact
// phrases (user errors become warnings, open failures become their own messages), so they live
// here and nowhere else.
namespace errors {
inline constexpr const char* kLayerLocked = "layer is locked";
inline constexpr const char* kLastLayer = "cannot delete the last layer";
inline constexpr const char* kNoLayerBelow = "no layer below";
inline constexpr const char* kNoSuchLayer = "no such layer";
inline constexpr const char* kNoSuchGroup = "no such group";
inline constexpr const char* kNothingToMerge = "nothing to merge";
inline constexpr const char* kTooManyLayers = "too many layers";
inline constexpr const char* kEmptyLayerName = "layer name is empty";
inline constexpr const char* kEmptyGroupName = "group name is empty";
inline constexpr const char* kUnknownBlendMode = "unknown blend mode";
inline constexpr const char* kInvalidSheetSize = "invalid sheet size";
inline constexpr const char* kInvalidThumbnailSize = "invalid thumbnail size";
inline constexpr const char* kLayerHidden = "layer is hidden";
inline constexpr const char* kKeepsNoLines = "the layer keeps no lines";
inline constexpr const char* kNoMask = "the layer has no mask";
inline constexpr const char* kNothingSelected = "nothing is selected";
inline constexpr const char* kNoAdjustment = "no adjustment under way";
inline constexpr const char* kUnknownBrush = "unknown brush";
inline constexpr const char* kInvalidPreviewSize = "invalid preview size";

// Project files.
inline constexpr const char* kNotAProject = "not a Quvrel project";
inline constexpr const char* kEmptyStyleName = "style name is empty";
inline constexpr const char* kTooManyStyles = "too many kept styles";
// This phrase is also the tail of kNewerHandFont, so a search for it anywhere in a message finds
// both failures; a test from the first character tells them apart.
inline constexpr const char* kNewerProject = "made by a newer Quvrel";
// damagedProject() puts a colon and a detail after this phrase, so such a message starts with it
// but is not equal to it.
inline constexpr const char* kDamagedProject = "damaged project";
inline constexpr const char* kNoSuchPage = "no such page";
inline constexpr const char* kNoSuchPanel = "no such panel";
inline constexpr const char* kLastPage = "last page";
inline constexpr const char* kInvalidPageCount = "invalid page count";
inline constexpr const char* kInvalidPageFormat = "invalid page format";
inline constexpr const char* kUnknownPageFormat = "unknown page format";
// The advice after the semicolon is part of the constant, so an exact comparison needs the whole
// sentence.
inline constexpr const char* kFileReplaced = "the project file was moved or replaced; save it under a new name";
inline constexpr const char* kProjectClosed = "project is closed";
inline constexpr const char* kInvalidFilePath = "invalid file path";
inline constexpr const char* kTooManyNotes = "too many notes";
inline constexpr const char* kEmptyNoteUid = "note uid is empty";

// The cast and the story script.
inline constexpr const char* kCastFull = "the cast is full";
inline constexpr const char* kCastEntrySheetsFull = "the cast entry has its most sheets";
inline constexpr const char* kCastKindTooLong = "cast entry kind too long";
inline constexpr const char* kCastNameTooLong = "cast entry name too long";
inline constexpr const char* kCastNotesTooLong = "cast entry notes too long";
inline constexpr const char* kStoryFull = "the story is full";
inline constexpr const char* kStoryKindTooLong = "story line kind too long";
inline constexpr const char* kStoryLineTooLong = "story line too long";

// Arguments.
inline constexpr const char* kMalformedText = "malformed UTF-8 in a text argument";

// Page editing.
inline constexpr const char* kEmptyPanel = "empty panel";
inline constexpr const char* kInvalidSplit = "invalid split";
inline constexpr const char* kInvalidPanelCount = "invalid panel count";
inline constexpr const char* kInvalidOutline = "invalid panel outline";

// Exports.
inline constexpr const char* kUnknownExportFormat = "unknown export format";
inline constexpr const char* kInvalidExportDpi = "invalid export resolution";
inline constexpr const char* kUnknownColourMode = "unknown colour mode";
inline constexpr const char* kExportTooLarge = "export too large";
inline constexpr const char* kInvalidStripHeight = "invalid strip height";
// The formats are spelled out in the text, so a change to the formats strips can have must change
// this phrase too.
inline constexpr const char* kStripFormat = "strips are written as png, jpeg or tiff";
inline constexpr const char* kPsdScope = "psd is written for a panel or a sheet";
inline constexpr const char* kNotADocument = "not a document format";
inline constexpr const char* kDocumentFinished = "export document is finished";
// This is also the start of kCannotWriteHandFont: a message about the fonts folder passes a prefix
// test for both, so the longer phrase has to be tried first.
inline constexpr const char* kCannotWriteExport = "cannot write";

// The credential store.
inline constexpr const char* kInvalidCredentialKey = "invalid credential key";
inline constexpr const char* kCredentialTooLong = "credential too long";
// Unavailable, refused and no answer are separate phrases, so that a caller can tell a store it
// cannot use from one that turned the request down.
inline constexpr const char* kCredentialStoreUnavailable = "credential store unavailable";
inline constexpr const char* kCredentialStoreRefused = "credential store refused";
inline constexpr const char* kCredentialStoreNoAnswer = "credential store did not answer";

// Brush files from other programs: every failure begins with its kind and a colon, which the
// import dialog turns into its message; the rest says what was wrong.
inline constexpr const char* kBrushFileNotRecognised = "not_recognised";
inline constexpr const char* kBrushFileUnsupportedVersion = "unsupported_version";
inline constexpr const char* kBrushFileCorrupt = "corrupt";
// Kinds are short words that also occur in other messages: "empty" starts "empty panel", and "io"
// sits inside "unsupported_version". Read the kind as the text before the first colon rather than
// searching for the word.
inline constexpr const char* kBrushFileEmpty = "empty";
inline constexpr const char* kBrushFileIo = "io";
// Complete as it stands, with its own kind, colon and detail. Cutting it at the colon gives
// "empty", the same kind as kBrushFileEmpty, so no other kind may be put in front.
inline constexpr const char* kNoPendingBrushImport = "empty: no brush file is being imported";

// Hand-made fonts.
inline constexpr const char* kInvalidHandFontId = "invalid hand-made font id";
inline constexpr const char* kNoSuchHandFont = "no such hand-made font";
inline constexpr const char* kHandFontFileTooLarge = "hand-made font file too large";
inline constexpr const char* kDamagedHandFont = "damaged hand-made font";
inline constexpr const char* kNewerHandFont = "hand-made font made by a newer Quvrel";
inline constexpr const char* kInvalidHandFontDrawing = "invalid hand-made font drawing";
inline constexpr const char* kHandFontWithoutLetters = "the font has no drawn letter";
inline constexpr const char* kCannotWriteHandFont = "cannot write the hand-made fonts folder";
inline constexpr const char* kCannotReadHandFonts = "cannot read the hand-made fonts folder";

// The update manifest's signature.
inline constexpr const char* kUpdateSignatureRefused = "update signature refused";
// Says that no verdict was reached, where kUpdateSignatureRefused is a verdict; neither means the
// signature was accepted.
inline constexpr const char* kUpdateSignatureUnavailable = "update signature cannot be checked";
}  // namespace errors

// A failure of an engine function; what() is the message the caller shows or classifies.
class EngineError : public std::runtime_error {
 public:
  // Explicit, so a plain string never turns into an EngineError unasked. The base class copies the
  // text, so a message built from temporaries, as in damagedProject(), outlives them.
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

// A project file that cannot be read as it stands, and what was found wrong in it.
[[noreturn]] inline void damagedProject(const std::string& detail) {
  // A detail of "no pages" gives "damaged project: no pages". Because the function is
  // [[noreturn]], a caller may end a value-returning branch with it, and every path here must
  // throw.
  throw EngineError(std::string(errors::kDamagedProject) + ": " + detail);
}

}  // namespace quvrel::engine
