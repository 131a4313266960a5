// The album paper formats and their page settings at a resolution.
#include <gtest/gtest.h>

#include <set>

#include "core/engine_errors.h"
#include "engine_error_text.h"
#include "project/page_layout.h"
#include "project/project_functions.h"

namespace quvrel::engine {
namespace {

// Rebuilds each listed entry through enginePagePreset, so the list and the lookup by id cannot
// drift apart in size, reading direction or validity.
TEST(PageFormats, TheListHoldsTheFormatsTheDialogsNameWithUsableDefaults) {
  const std::vector<PagePreset> formats = enginePagePresets();
  std::set<std::string> ids;
  for (const PagePreset& f : formats) {
    SCOPED_TRACE(f.id);
    EXPECT_TRUE(ids.insert(f.id).second) << "ids are unique";
    EXPECT_LE(f.width, f.height) << "sizes are portrait";
    // These three resolutions must pass checkPageFormat for each listed size; the next test has
    // album refused at 2400.
    for (int dpi : {150, 300, 600}) {
      const PageFormat page = enginePagePreset(f.id, dpi);
      EXPECT_EQ(page.dpi, std::uint32_t(dpi));
      EXPECT_EQ(page.width, f.width);
      EXPECT_EQ(page.height, f.height);
      EXPECT_EQ(page.rightToLeft, f.flag4);
      EXPECT_GT(page.frame, 0.0f) << "panels have a border";
      EXPECT_NO_THROW(checkPageFormat(page));
    }
  }
  // count gives 0 or 1 for a set, so these four literal ids act as a contract: renaming one in the
  // catalogue fails here.
  for (const char* named : {"album", "a4", "b5-manga", "us-comic"}) EXPECT_TRUE(ids.count(named)) << named;
  EXPECT_EQ(formats.front().id, "album") << "the default format comes first";
  EXPECT_TRUE(enginePagePreset("b5-manga", 600).rightToLeft) << "manga reads right to left";
  EXPECT_FALSE(enginePagePreset("album", 300).rightToLeft);
}

// A bad id and a bad resolution must answer different errors. The rows with a known id cover zero,
// a negative value and one that makes the sheet too large.
TEST(PageFormats, AnUnknownFormatOrAnUnusableResolutionFails) {
  const struct {
    const char* name;
    const char* id;
    int dpi;
    const char* error;
  } cases[] = {
      {"unknown id", "letter-xl", 300, errors::kUnknownPageFormat},
      {"empty id", "", 300, errors::kUnknownPageFormat},
      {"no resolution", "a4", 0, errors::kInvalidPageFormat},
      {"negative resolution", "a4", -300, errors::kInvalidPageFormat},
      {"larger than a sheet can be", "album", 2400, errors::kInvalidPageFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf([&] { enginePagePreset(c.id, c.dpi); }), c.error);
  }
}

}  // namespace
}  // namespace quvrel::engine
