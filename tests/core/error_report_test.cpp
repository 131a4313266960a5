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
    clock.advance(1s);
    reportError("project.open", c.error, "#0 frame");
  }
  journal.waitForPendingWrites();
  const auto entries = journal.readEntries().result();
  ASSERT_EQ(entries.size(), qsizetype(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(entries[i].level, c.level) << c.name;
    EXPECT_EQ(entries[i].tag, "project.open") << c.name;
    const bool warn = QString(c.level) == "WARN";
    EXPECT_EQ(entries[i].body, warn ? c.error : c.error + "\n#0 frame") << c.name;
    EXPECT_EQ(isUserError(c.error), warn) << c.name;
  }
}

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
    reportError("engine.letteringItems", EnginePanic("index out of range").textForm(), "#0 frame");
  }
  journal.waitForPendingWrites();
  QStringList seen;
  for (const JournalEntry& e : journal.readEntries().result()) seen << e.level + " " + e.tag + " " + e.body;
  EXPECT_EQ(seen, QStringList({"WARN engine.letteringItems not implemented: engineLetteringItemList",
                               "WARN handfont.loadAll not implemented: engineLoadHandFonts",
                               "ERROR engine.letteringItems EnginePanic(index out of range)\n#0 frame",
                               "ERROR engine.letteringItems EnginePanic(index out of range)\n#0 frame",
                               "ERROR engine.letteringItems EnginePanic(index out of range)\n#0 frame"}));
  EXPECT_EQ(journal.errorCount(), 3) << "only the real errors count towards a bug report";
  EXPECT_FALSE(missingEngineCall(EngineError("engine said: not implemented: x").textForm()));
}

TEST(ErrorReport, EveryUserPhraseIsRecognisedInsideTheEngineWrapper) {
  for (std::string_view phrase : error_phrases::userErrors) {
    const QString text = QString::fromLatin1(phrase.data(), qsizetype(phrase.size()));
    EXPECT_TRUE(isUserError(EngineError("while saving: " + text).textForm())) << phrase;
  }
}

TEST(ErrorReport, OpenErrorsMapToTheirTexts) {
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
  for (const Case& c : cases) EXPECT_EQ(mapOpenError(texts, c.error, c.creating), c.expected) << c.name;
  EXPECT_EQ(engineMessageOf("EngineError(a\nb)"), "a\nb");
}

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
  EXPECT_TRUE(entries[0].body.startsWith("EnginePanic(renderer died)\n#0 ")) << entries[0].body.toStdString();
#endif
  EXPECT_EQ(entries[1].body, "EngineError(layer is locked)");
}
