/*
 * Exercises four screen helpers with plain inputs and no window: a delayed save, the orientation
 * read from two typed sizes, the choice of recent projects to import from, and the conversion of a
 * colour for the picker. The tests share no state. The save test moves a manual clock by hand, so
 * its delay is checked to the millisecond without real waiting.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/screen_hooks.h"
#include "root_support.h"

namespace quvrel {
namespace {

using namespace std::chrono_literals;

TEST(ScreenHooks, ATimedSaveRunsOnce900MsAfterTheLastRestart) {
  ManualClock clock{test::kStartTime};
  ScopedClock scoped(clock);
  int saves = 0;
  TimedSave save([&saves]() -> QCoro::Task<> {
    ++saves;
    co_return;
  });
  // The restarts fall at 0, 300 and 600 ms and the loop ends at 900 ms. The save is due at 600 +
  // 900 = 1500 ms: after 599 ms more the clock stands at 1499, and the last millisecond reaches
  // it.
  for (int key = 0; key < 3; ++key) {  // three keystrokes, 300 ms apart
    save.restart();
    test::advance(clock, 300ms);
  }
  EXPECT_EQ(saves, 0);
  test::advance(clock, 599ms);
  EXPECT_EQ(saves, 0);
  test::advance(clock, 1ms);
  EXPECT_EQ(saves, 1);
  test::advance(clock, 5s);
  EXPECT_EQ(saves, 1);
  save.restart();
  save.cancel();
  test::advance(clock, 2s);
  EXPECT_EQ(saves, 1) << "a cancelled save does not run";
}

TEST(ScreenHooks, ACustomSizeSetsTheOrientationOnlyWhenItTells) {
  const struct {
    const char* width;
    const char* height;
    bool before, after;
  } cases[] = {{"3000", "2000", false, true}, {"2000", "3000", true, false}, {"2000", "2000", true, true},
               {"2000", "2000", false, false}, {"", "2000", true, true}, {"3000", "abc", false, false},
               {" 3000 ", "2000", false, true}};
  // Equal sides, an empty field and a field that is no number all return the orientation passed
  // in.
  for (const auto& c : cases)
    EXPECT_EQ(customSizeLandscape(QString::fromUtf8(c.width), QString::fromUtf8(c.height), c.before), c.after)
        << c.width << " × " << c.height;
}

TEST(ScreenHooks, TheCastImportOffersEveryRecentProjectButTheOpenOne) {
  QList<RecentProject> recent;
  for (const char* path : {"/albums/b.qvx", "/albums/open.qvx", "/albums/a.qvx"}) {
    RecentProject entry;
    entry.path = QString::fromUtf8(path);
    recent.append(entry);
  }
  QStringList offered;
  // The open project is given with a "./" in its path, so a comparison of raw strings would leave
  // it in the list.
  for (const RecentProject& e : castImportSources(recent, QStringLiteral("/albums/./open.qvx"))) offered << e.path;
  EXPECT_EQ(offered, (QStringList{QStringLiteral("/albums/b.qvx"), QStringLiteral("/albums/a.qvx")}));
}

TEST(ScreenHooks, GreysKeepTheHueChosenBefore) {
  const struct {
    QColor colour;
    PickerHsv shown;
  } cases[] = {{QColor(128, 128, 128), {200, 0, 128 / 255.0}}, {QColor(0, 0, 0), {200, 0, 0}},
               {QColor(255, 0, 0), {0, 1, 1}}, {QColor(0, 0, 255), {240, 1, 1}}};
  for (const auto& c : cases) {
    // The hue passed in, 200, comes back for grey and black; red and blue give their own.
    const PickerHsv shown = pickerHsv(c.colour, 200);
    EXPECT_NEAR(shown.hue, c.shown.hue, 0.5) << c.colour.name().toStdString();
    EXPECT_NEAR(shown.saturation, c.shown.saturation, 1e-3) << c.colour.name().toStdString();
    EXPECT_NEAR(shown.value, c.shown.value, 1e-3) << c.colour.name().toStdString();
  }
}

}  // namespace
}  // namespace quvrel
