/*
 * Checks three rules of the page list: where a new page is inserted, which layout it gets and
 * which preset a layout name leads to. The inputs are plain values built in memory, with no engine
 * or files involved. Each rule has a chain of fallbacks, and the cases step through it from the
 * exact match to the empty list.
 */
#include <gtest/gtest.h>

#include "core/page_list.h"

namespace quvrel {
namespace {

// Without a layout argument the page has no layout at all, which is a different input from an
// empty layout name.
PageInfo page(quint64 id, std::optional<QString> layout = std::nullopt) {
  PageInfo p;
  p.id = id;
  p.layout = std::move(layout);
  return p;
}

TEST(PageListRules, WhereANewPageGoes) {
  // The ids differ from the positions on purpose: after page 7 means index 1, so an id mistaken
  // for an index would show.
  const QList<PageInfo> pages{page(7), page(8), page(9)};
  struct Case {
    const char* name;
    QList<PageInfo> pages;
    std::optional<quint64> after;
    int expected;
  } cases[] = {
      {"no page given: at the end", pages, std::nullopt, 3},
      {"after the first", pages, 7, 1},
      {"after the last", pages, 9, 3},
      {"a page gone from the list: at the end", pages, 42, 3},
      {"an empty list", {}, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pageInsertionIndex(c.pages, c.after), c.expected);
  }
}

// A full-page request wins over everything. Otherwise the layout comes from the given page, or
// from the last page if none is given, then from the project's default, then from grid6. A splash
// or empty name counts as missing at both of the middle steps, so splash pages do not spread by
// themselves.
TEST(PageListRules, TheLayoutOfANewPage) {
  const auto project = [](QList<PageInfo> pages, std::optional<QString> layout) {
    ProjectInfo info;
    info.pages = std::move(pages);
    info.layout = std::move(layout);
    return info;
  };
  const QString splash = QStringLiteral("splash"), grid6 = QStringLiteral("grid6"), strip = QStringLiteral("strip3");
  struct Case {
    const char* name;
    ProjectInfo project;
    std::optional<quint64> after;
    bool splash;
    QString expected;
  } cases[] = {
      {"a full-page sheet", project({page(1, strip)}, grid6), 1, true, splash},
      {"the given page's layout", project({page(1, strip), page(2, grid6)}, std::nullopt), 1, false, strip},
      {"no page given: the last page's", project({page(1, grid6), page(2, strip)}, std::nullopt), std::nullopt, false, strip},
      {"after a splash page: the project's default", project({page(1, splash)}, strip), 1, false, strip},
      {"after a splash page without a default: grid6", project({page(1, splash)}, std::nullopt), 1, false, grid6},
      {"a splash default is no default", project({page(1, splash)}, splash), 1, false, grid6},
      {"a page without layout: the project's default", project({page(1)}, strip), 1, false, strip},
      {"an empty project: grid6", project({}, std::nullopt), std::nullopt, false, grid6},
      {"an empty layout name", project({page(1, QString())}, QString()), 1, false, grid6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(newPageLayoutName(c.project, c.after, c.splash), c.expected);
  }
}

TEST(PageListRules, ThePresetOfALayoutName) {
  const auto preset = [](const char* id) {
    LayoutPreset p;
    p.id = QString::fromLatin1(id);
    return p;
  };
  // grid6 stands second, so the fallback for an unknown name cannot be mistaken for taking the
  // first preset. The list without grid6 further down does fall back to its first entry.
  const QList<LayoutPreset> presets{preset("strip3"), preset("grid6"), preset("splash")};
  EXPECT_EQ(pickLayoutPreset(presets, QStringLiteral("splash"))->id, QStringLiteral("splash"));
  EXPECT_EQ(pickLayoutPreset(presets, QStringLiteral("unknown"))->id, QStringLiteral("grid6"));
  EXPECT_EQ(pickLayoutPreset({preset("strip3"), preset("splash")}, QStringLiteral("unknown"))->id, QStringLiteral("strip3"));
  EXPECT_FALSE(pickLayoutPreset({}, QStringLiteral("grid6")));
}

}  // namespace
}  // namespace quvrel
