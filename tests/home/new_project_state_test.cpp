// The new-project wizard's values without widgets: step moves, the orientation of custom sizes,
// formats, the layout that Create sends and the summary texts.
#include <QLocale>

#include "core/ui_text.h"
#include "home/new_project_state.h"

#include <gtest/gtest.h>

namespace quvrel {
namespace {

// Tests the values behind the wizard directly, with no widgets and no engine. This helper fills in
// the two lists the engine would supply: formats as id, width, height and right-to-left flag,
// layouts as id, columns, rows and cells. The tests then change the state through its setters, or
// write its values directly, and read back what follows from them, such as the page size, the
// settings, the chosen layout and the summary texts. Values left alone keep their defaults, and
// several tests rely on these: the album format, grid6, 48 pages and 300 dpi.
NewProjectState withFormats() {
  NewProjectState state;
  state.formats = {{"album", 240, 320, false}, {"a4", 210, 297, false}, {"b5-manga", 182, 257, true}};
  state.layouts = {{"splash", 1, 1, {}}, {"grid6", 2, 3, {}}, {"bandes3", 1, 3, {}}};
  return state;
}

TEST(NewProjectState, OnlyLeavingTheFirstStepForwardNeedsATitle) {
  struct Case {
    const char* name;
    int from;
    QString title;
    int target;
    // The expected return value of goToStep(): whether the move was accepted. A target beyond
    // either end is accepted and held to the range, so 5 lands on step 2 and -3 on step 0.
    bool moves;
    int landsOn;
  };
  const Case cases[] = {
      {"next without a title", 0, QString(), 1, false, 0},
      {"a blank title counts as none", 0, QStringLiteral("   "), 2, false, 0},
      {"a title opens every step", 0, QStringLiteral("Fox"), 2, true, 2},
      {"back from the last step", 2, QString(), 1, true, 1},
      {"the first tile from the last step", 2, QString(), 0, true, 0},
      {"forward past the last step stays on it", 1, QString(), 5, true, 2},
      {"back past the first", 1, QString(), -3, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new state for each case, so a title error from one cannot carry over into the next.
    NewProjectState state;
    state.step = c.from;
    EXPECT_EQ(state.goToStep(c.target, c.title), c.moves);
    EXPECT_EQ(state.step, c.landsOn);
    // The error is set exactly when the move is refused, and an accepted move leaves it off.
    EXPECT_EQ(state.titleError, !c.moves);
  }
}

TEST(NewProjectState, CustomSizesTakeTheOrientedPageAndTurnWithIt) {
  NewProjectState state = withFormats();
  state.setOrientation(true);
  EXPECT_EQ(state.pageSizeMm(), QSizeF(320, 240)) << "a format turns with the orientation";
  // Choosing custom copies the page as it is currently turned, so 240 by 320 in landscape starts
  // as 320 by 240.
  state.selectCustom();
  EXPECT_EQ(state.values.formatId, customAlbumFormat);
  EXPECT_EQ(QSizeF(state.values.customWidth, state.values.customHeight), QSizeF(320, 240));
  state.setOrientation(false);
  EXPECT_EQ(state.pageSizeMm(), QSizeF(240, 320)) << "portrait exchanges the custom sides";
  state.selectCustom();
  EXPECT_EQ(state.pageSizeMm(), QSizeF(240, 320)) << "choosing custom again keeps the custom values";

  // From 240 by 320 the height becomes 297 and the width 400. At 400 by 297 the page is wider than
  // high, so landscape switches on. At 400 by 400 it stays on, and at 400 by 500 it goes off.
  state.setCustomHeight(297);
  state.setCustomWidth(400);
  EXPECT_TRUE(state.values.landscape) << "a wider custom size is landscape by itself";
  state.setCustomHeight(400);
  EXPECT_TRUE(state.values.landscape) << "a square keeps the orientation it had";
  state.setCustomHeight(500);
  EXPECT_FALSE(state.values.landscape);

  state.setCustomWidth(800);
  state.setCustomHeight(1000);
  EXPECT_EQ(state.pageSizeMm(), QSizeF(800, 1000));
  state.values.dpi = 600;
  // Each side is limited by itself, so both become 677 and the proportions are lost. The stored
  // 800 by 1000 is kept, and a lower resolution gives it back, as at 300 dpi just before.
  EXPECT_EQ(state.pageSizeMm(), QSizeF(677, 677)) << "held to what 600 dpi allows";
  EXPECT_EQ(QSizeF(state.values.customWidth, state.values.customHeight), QSizeF(800, 1000));
}

TEST(NewProjectState, AFormatBringsItsReadingDirectionButNotAnOrientation) {
  NewProjectState state = withFormats();
  state.setOrientation(true);
  // The entry at index 2 is the right-to-left one, 182 by 257. Landscape stays on, so its sides
  // come out as 257 by 182.
  state.selectFormat(state.formats[2]);
  EXPECT_TRUE(state.values.rightToLeft);
  EXPECT_TRUE(state.values.landscape);
  EXPECT_EQ(state.pageSizeMm(), QSizeF(257, 182));
  state.selectFormat(state.formats[0]);
  EXPECT_FALSE(state.values.rightToLeft);
}

TEST(NewProjectState, SettingsTakeTheChosenValuesAndTheEnginesOwnTwo) {
  NewProjectState state = withFormats();
  EXPECT_EQ(state.defaultsFormatId(), QStringLiteral("album"));
  // Written directly, since an id missing from the list cannot be chosen through selectFormat().
  state.values.formatId = QStringLiteral("letter");
  EXPECT_EQ(state.defaultsFormatId(), QStringLiteral("album")) << "an unknown format is the list's first";
  state.selectCustom();
  EXPECT_EQ(state.defaultsFormatId(), QStringLiteral("a4"));

  PageFormat defaults;
  defaults.frame = 0.6;
  defaults.value9 = 7;
  // A margin that must not come through: the result has to hold the chosen 5.
  defaults.margin = 99;
  state.values.marginMm = 5;
  state.values.rightToLeft = true;
  const PageFormat s = state.settings(defaults);
  EXPECT_EQ(QSizeF(s.width, s.height), QSizeF(240, 320));
  EXPECT_EQ(s.margin, 5) << "the chosen margin, not the format's";
  EXPECT_EQ(s.frame, 0.6);
  EXPECT_EQ(s.value9, 7u);
  EXPECT_TRUE(s.rightToLeft);
  EXPECT_EQ(s.dpi, 300u);
}

TEST(NewProjectState, TheChosenLayoutIsTheListedOneOrTheRoundedGrid) {
  NewProjectState state = withFormats();
  std::vector<std::pair<int, int>> grids;
  // Stands in for the engine's grid request and notes each pair of counts, so the test can tell
  // whether a grid was asked for at all.
  auto grid = [&](int columns, int rows) {
    grids.emplace_back(columns, rows);
    return LayoutPreset{QStringLiteral("grid%1x%2").arg(columns).arg(rows), quint8(columns), quint8(rows), {}};
  };
  EXPECT_EQ(state.chosenLayout(grid)->id, QStringLiteral("grid6"));
  state.values.layoutId = QStringLiteral("bandes3");
  EXPECT_EQ(state.chosenLayout(grid)->id, QStringLiteral("bandes3"));
  state.values.layoutId = QStringLiteral("vanished");
  EXPECT_EQ(state.chosenLayout(grid)->id, QStringLiteral("splash")) << "an unknown id falls back to the first";
  // The three lookups so far were answered from the list, the unknown id included, without a grid
  // request.
  EXPECT_TRUE(grids.empty());
  state.values.layoutId.clear();
  // An empty layout id selects the grid. 2.6 and 4.4 round to 3 columns and 4 rows, and further
  // down 20 and 0 are held to 8 and 1.
  state.setGrid(2.6, 4.4);
  EXPECT_EQ(state.chosenLayout(grid)->id, QStringLiteral("grid3x4"));
  state.setGrid(20, 0);
  EXPECT_EQ(state.chosenLayout(grid)->id, QStringLiteral("grid8x1")) << "counts held to the steppers' range";
  state.layouts.clear();
  state.values.layoutId = QStringLiteral("grid6");
  EXPECT_FALSE(state.chosenLayout(grid)) << "no list, no layout";
}

TEST(NewProjectState, SummariesNameTheFormatOrTheCustomSize) {
  const UiText texts = UiText::load(QLocale(QLocale::English));
  NewProjectState state = withFormats();
  // An upright page is not mentioned in the summary; the landscape check below shows the word
  // being added.
  EXPECT_EQ(albumSummary(state, texts), texts.text(QStringLiteral("pages_other"), {{QStringLiteral("n"), 48}}) +
                                            QStringLiteral(" · ") + texts.text(QStringLiteral("fmt_album")) +
                                            QStringLiteral(" · 300 dpi"));
  state.setOrientation(true);
  EXPECT_EQ(albumSizeSummary(state, texts), texts.text(QStringLiteral("fmt_album")) + QStringLiteral(" · Landscape"));
  // These fields are set directly, so landscape stays on from above. The expected text still gives
  // the sides as stored and names no orientation.
  state.values.formatId = customAlbumFormat;
  state.values.customWidth = 210.5;
  state.values.customHeight = 840;
  // 1.4 rounds to 1, which also needs the singular "page". A width of 210.5 keeps its decimal
  // while 840 is written without one.
  state.setPages(1.4);
  EXPECT_EQ(albumSummary(state, texts), QStringLiteral("1 page · 210.5 × 840 mm · 300 dpi"));
  state.setPages(5000);
  EXPECT_EQ(state.pageCount(), maxAlbumPages);
}

}  // namespace
}  // namespace quvrel
