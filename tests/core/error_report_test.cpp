/*
 * Checks how an error's text decides what is journalled and what the user reads. The tests pass
 * error texts or exceptions to reportError and read the journal back, or call the mapping
 * functions directly with a table of cases. Errors the user can cause become warnings without a
 * stack, while others are logged as errors with one. Most cases rely on the text form
 * EngineError(message), whose wrapper is taken off before the message is shown.
 */
#include <gtest/gtest.h>

#include "core/error_phrases.h"
#include "core/error_report.h"
#include "base/errors.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "core_test_util.h"
#include "test_env.h"

using namespace quvrel;
using namespace std::chrono_literals;

// Pairs of cases show how literal the matching is. "layer is locked" is a warning, but with a
// capital L it is an error; "errno = 2," is a warning, but without the comma it is an error.
// Changing the wording of a message can therefore change its level.
TEST(ErrorReport, UserErrorsAreWarningsWithoutStack) {
  struct Case {
    const char* name;
    QString error;
    const char* level;
  } cases[] = {
      {"engine text form", EngineError("layer is locked").textForm(), "WARN"},
      {"capital letter", EngineError("Layer is locked").textForm(), "ERROR"},
      {"errno 2 with comma", "FileSystemException: Cannot open file (OS Error: errno = 2, No such file)", "WARN"},
      {"errno 2 without comma", "FileSystemException: Cannot open file (errno = 2)", "ERROR"},
      {"os error 3", "EngineError(cannot read C:\\x.qvx (os error 3))", "WARN"},
      {"newer project", EngineError("made by a newer Quvrel (format 9)").textForm(), "WARN"},
      {"last page", EngineError("cannot remove the last page").textForm(), "WARN"},
      {"other", EnginePanic("index out of range").textForm(), "ERROR"},
  };
  ManualClock clock(test::kMarch4);
  ScopedClock scoped(clock);
  Journal journal(test::freshDir("report"));
  ScopedJournal useIt(journal);
  for (const Case& c : cases) {
    // Gives every report a time of its own, so that the repeat window cannot hold one back.
    clock.advance(1s);
    reportError("project.open", c.error, "#0 frame");
  }
  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  ASSERT_EQ(entries.size(), qsizetype(std::size(cases)));
  // Entries are compared by index, so they must come back in the order they were reported.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(entries[i].level, c.level) << c.name;
    EXPECT_EQ(entries[i].tag, "project.open") << c.name;
    const bool warn = QString(c.level) == "WARN";
    // A warning's body is the bare error text. For an error the stack follows on a new line, as in
    // EnginePanic(index out of range), then #0 frame.
    EXPECT_EQ(entries[i].body, warn ? c.error : c.error + "\n#0 frame") << c.name;
    // isUserError must agree with the level that reportError chose.
    EXPECT_EQ(isUserError(c.error), warn) << c.name;
  }
}

// Nine reports go in and five entries come out: one warning for each of the two functions, and the
// panic three times.
TEST(ErrorReport, ACallTheEngineDoesNotOfferIsOneWarningPerFunctionForTheRun) {
  ManualClock clock(test::kMarch4);
  ScopedClock scoped(clock);
  Journal journal(test::freshDir("report-missing"));
  ScopedJournal useIt(journal);
  const QString lettering = EngineError("not implemented: engineLetteringItemList").textForm();
  for (int i = 0; i < 3; ++i) {
    clock.advance(10s);  // beyond the repeat window: only the once-per-run rule holds them back
    reportError("engine.letteringItems", lettering, "#0 frame");
    reportError("handfont.loadAll", EngineError("not implemented: engineLoadHandFonts").textForm());
    // This uses the same tag as the first call. The once-per-run rule goes by the function named
    // in the message, so a real error under that tag still gets through each time.
    reportError("engine.letteringItems", EnginePanic("index out of range").textForm(), "#0 frame");
  }
  journal.waitForPendingWrites();
  QStringList seen;
  for (const JournalEntry& e : journal.readEntries().result()) seen << e.level + " " + e.tag + " " + e.body;
  // The first round yields the two warnings and a panic, the two later rounds a panic each. The
  // warnings have no stack, even where one was passed.
  EXPECT_EQ(seen, QStringList({"WARN engine.letteringItems not implemented: engineLetteringItemList",
                               "WARN handfont.loadAll not implemented: engineLoadHandFonts",
                               "ERROR engine.letteringItems EnginePanic(index out of range)\n#0 frame",
                               "ERROR engine.letteringItems EnginePanic(index out of range)\n#0 frame",
                               "ERROR engine.letteringItems EnginePanic(index out of range)\n#0 frame"}));
  EXPECT_EQ(journal.errorCount(), 3) << "only the real errors count towards a bug report";
  // The words must open the engine's message; further inside it they do not count as a missing
  // call.
  EXPECT_FALSE(missingEngineCall(EngineError("engine said: not implemented: x").textForm()));
}

// Runs over the whole phrase list, so a phrase added there is covered at once. The words put in
// front show that a phrase is found anywhere in the message, not only at its start.
TEST(ErrorReport, EveryUserPhraseIsRecognisedInsideTheEngineWrapper) {
  for (std::string_view phrase : error_phrases::userErrors) {
    // A string_view need not end in a zero byte, so its length is passed along.
    const QString text = QString::fromLatin1(phrase.data(), qsizetype(phrase.size()));
    EXPECT_TRUE(isUserError(EngineError("while saving: " + text).textForm())) << phrase;
  }
}

// Known causes come first and have fixed texts: not a project, then newer project. When both
// apply, as in "damaged project, newer Quvrel", the first wins. What remains gets the general text
// for opening or creating.
TEST(ErrorReport, OpenErrorsMapToTheirTexts) {
  // A small table with short texts, so that each result shows which key was chosen and what
  // replaced {erreur}.
  const UiText texts("en", {},
                     {{"not_a_project", "NOT"}, {"newer_project", "NEWER"}, {"open_failed", "open: {erreur}"},
                      {"np_create_failed", "create: {erreur}"}});
  struct Case {
    const char* name;
    QString error;
    bool creating;
    const char* expected;
  } cases[] = {
      {"not ours", EngineError("not a Quvrel project").textForm(), false, "NOT"},
      {"damaged and newer", EngineError("damaged project, newer Quvrel").textForm(), false, "NOT"},
      {"newer", EngineError("made by a newer Quvrel").textForm(), true, "NEWER"},
      {"two lines", EngineError("disk full\nat sector 7").textForm(), false, "open: disk full"},
      {"creating", EngineError("no space").textForm(), true, "create: no space"},
      {"not the wrapper", "FileSystemException: Cannot open (errno = 13)\nmore", false,
       "open: FileSystemException: Cannot open (errno = 13)"},
      {"wrapper inside a longer text", "x EngineError(a)", false, "open: x EngineError(a)"},
  };
  // Only the first line of the message is shown: "disk full\nat sector 7" gives "open: disk full".
  // The wrapper comes off only when it encloses the whole text, so "x EngineError(a)" stays as it
  // is. The creating flag matters for the general text alone; a newer project reads the same
  // either way.
  for (const Case& c : cases) EXPECT_EQ(mapOpenError(texts, c.error, c.creating), c.expected) << c.name;
  // Taking the wrapper off keeps both lines, so the cut to one line belongs to mapOpenError.
  EXPECT_EQ(engineMessageOf("EngineError(a\nb)"), "a\nb");
}

// The engine's refusals the user meets are told in their language, from the real tables; any
// other failure shows the engine's message without its wrapper.
TEST(ErrorReport, EngineRefusalsAreToldInTheUsersWords) {
  // Uses the shipped tables instead of a small one, so a change to an English text there must be
  // made here as well.
  const UiText english = UiText::load(QLocale("en"));
  struct Case {
    const char* name;
    QString error;
    const char* key;       // none: not a refusal with a text of its own
    const char* expected;  // the English text shown
  } cases[] = {
      {"notes board full", EngineError("too many notes").textForm(), "notes_full",
       "The board holds as many notes as it can: delete one to add another."},
      {"note without uid", EngineError("note uid is empty").textForm(), "notes_without_id",
       "A note without an identifier was left out."},
      {"unnamed style", EngineError("style name is empty").textForm(), "styles_name_empty", "Give the style a name."},
      {"kept styles full", EngineError("too many kept styles").textForm(), "styles_full",
       "No more styles can be kept: forget one to keep another."},
      {"cast full", EngineError("the cast is full").textForm(), "cast_full",
       "The cast is full: delete an entry to add another."},
      {"entry sheets full", EngineError("the cast entry has its most sheets").textForm(), "cast_entry_sheets_full",
       "This entry has no room for another sheet: remove one first."},
      {"cast name too long", EngineError("cast entry name too long").textForm(), "cast_name_too_long",
       "This name is too long."},
      {"cast notes too long", EngineError("cast entry notes too long").textForm(), "cast_notes_too_long",
       "These notes are too long."},
      {"story full", EngineError("the story is full").textForm(), "story_full",
       "The script is full: delete a line to add another."},
      {"story line too long", EngineError("story line too long").textForm(), "story_line_too_long",
       "This line is too long."},
      {"hand-made font id", EngineError("invalid hand-made font id").textForm(), "handfont_bad_id",
       "This hand-made font is not a valid one."},
      {"hand-made font gone", EngineError("no such hand-made font").textForm(), "handfont_missing",
       "This hand-made font no longer exists."},
      {"hand-made font damaged", EngineError("damaged hand-made font: glyph 3").textForm(), "handfont_damaged",
       "This hand-made font is damaged and cannot be read."},
      {"hand-made font newer", EngineError("hand-made font made by a newer Quvrel").textForm(), "handfont_newer",
       "This hand-made font was made with a newer version of Quvrel. Update Quvrel to use it."},
      {"hand-made font too large", EngineError("hand-made font file too large").textForm(), "handfont_too_large",
       "This hand-made font\u2019s file is too large."},
      {"font without letters", EngineError("the font has no drawn letter").textForm(), "handfont_need_letters",
       "Draw at least one letter before building the font."},
      {"bare message", "too many notes", "notes_full",
       "The board holds as many notes as it can: delete one to add another."},
      // Phrases the user never causes keep the engine's words, without the wrapper.
      {"story line kind", EngineError("story line kind too long").textForm(), nullptr, "story line kind too long"},
      {"other failure", EngineError("disk full").textForm(), nullptr, "disk full"},
      {"capital letter", EngineError("Too many notes").textForm(), nullptr, "Too many notes"},
  };
  const UiText french = UiText::load(QLocale("fr"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empty when the message is no refusal with its own text. The "bare message" case shows that
    // the wrapper is not required.
    const std::optional<QString> refusal = engineRefusalText(english, c.error);
    EXPECT_EQ(refusal.has_value(), c.key != nullptr);
    // Without such a text, shownErrorText falls back to the engine's message, so this line holds
    // for every case, with or without a key.
    EXPECT_EQ(shownErrorText(english, c.error), QString::fromUtf8(c.expected));
    // Cases without a key have no refusal to dereference, so they end here.
    if (!c.key) continue;
    EXPECT_EQ(*refusal, english.text(c.key));
    const std::optional<QString> translated = engineRefusalText(french, c.error);
    ASSERT_TRUE(translated);
    // Together with the next check, this catches a French table that would answer with the English
    // words or with the key itself.
    EXPECT_NE(*translated, *refusal) << "the French table has its own words";
    EXPECT_NE(*translated, QString(c.key));
  }
}

// Here no stack is passed in: reportError takes it from the exception, along with the text.
TEST(ErrorReport, ACaughtErrorIsJournalledWithTheStackItCarries) {
  ManualClock clock(test::kMarch4);
  ScopedClock scoped(clock);
  Journal journal(test::freshDir("report-stack"));
  ScopedJournal useIt(journal);
  reportError("export.run", std::make_exception_ptr(EnginePanic("renderer died")));
  clock.advance(1s);
  reportError("engine.setHand", std::make_exception_ptr(EngineError("layer is locked")));
  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  ASSERT_EQ(entries.size(), 2);
#ifdef __GLIBC__
  // Frames are expected only with glibc. The first one directly follows the error text on a new
  // line.
  EXPECT_TRUE(entries[0].body.startsWith("EnginePanic(renderer died)\n#0 ")) << entries[0].body.toStdString();
#endif
  // A locked layer is the user's error, so the stack it carries is left out on every platform.
  EXPECT_EQ(entries[1].body, "EngineError(layer is locked)");
}
