/*
 * Checks the text styles a project keeps: keepStyle stores one under a new id and a key,
 * keptStyles lists them in the order kept, and forgetStyle removes one. Changes reach the file at
 * save, so the main test goes through three openings of the same file. Names are trimmed, cut to
 * 60 user-perceived characters and refused when blank.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/engine_errors.h"
#include "engine_error_text.h"
#include "project/project.h"
#include "test_env.h"

namespace quvrel::engine {
namespace {

std::string tempFile(const char* name) { return (quvrel::test::freshDir("qvx-styles") + "/" + name).toStdString(); }

// Fills the fields with marked values so that the whole-struct comparison after a reopen notices a
// lost or swapped one. The id stays 0 because keepStyle assigns the real one.
TextStyleEntry style(const std::string& name, const std::string& font, float size) {
  TextStyleEntry st;
  st.id = 0;
  st.name = name;
  st.font = font;
  st.size = size;
  st.bold = true;
  st.colour = 0xFF203040u;
  st.align = "center";
  st.measure10 = 1.25f;
  st.measure11 = 0.5f;
  st.uppercase = true;
  return st;
}

// Kept styles survive a save and a reopen with every field, their ids and keys; forgetting one
// is saved too.
TEST(ProjectStyles, KeepListAfterReopenAndForget) {
  const std::string path = tempFile("styles.qvx");
  std::uint64_t shout = 0;
  std::uint64_t caption = 0;
  std::string shoutKey;
  {
    auto p = Project::createDrawing(path, "Styles", "", 210.0f, 297.0f, 150, 1);
    EXPECT_TRUE(p->keptStyles().empty());
    // The spaces around the name are there to be trimmed; the rest of the entry must come back
    // untouched.
    shout = p->keepStyle(style("  Shout  ", "Bangers", 32.0f));
    caption = p->keepStyle(style("Caption", "Newsreader", 14.5f));
    EXPECT_NE(shout, 0u);
    EXPECT_NE(shout, caption);
    const auto kept = p->keptStyles();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "Shout");
    EXPECT_FALSE(kept[0].text2.empty());
    EXPECT_NE(kept[0].text2, kept[1].text2);
    shoutKey = kept[0].text2;
    EXPECT_TRUE(p->isDirty());
    p->save();
  }
  {
    auto p = Project::open(path);
    const auto kept = p->keptStyles();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, shout);
    EXPECT_EQ(kept[0].text2, shoutKey);
    // The project sets just the id and text2 itself, so those two are copied in and the remaining
    // fields must equal what was passed to keepStyle.
    TextStyleEntry expected = style("Shout", "Bangers", 32.0f);
    expected.id = shout;
    expected.text2 = shoutKey;
    EXPECT_EQ(kept[0], expected);
    EXPECT_EQ(kept[1].font, "Newsreader");
    EXPECT_FLOAT_EQ(kept[1].size, 14.5f);
    EXPECT_TRUE(p->forgetStyle(shout));
    EXPECT_FALSE(p->forgetStyle(shout));
    EXPECT_FALSE(p->forgetStyle(9999));
    // A new style never takes the id of one forgotten.
    EXPECT_GT(p->keepStyle(style("Whisper", "Geist", 10.0f)), caption);
    p->save();
  }
  {
    auto p = Project::open(path);
    const auto kept = p->keptStyles();
    // Two kept, one forgotten and one added leave two, with the older Caption still first.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, caption);
    EXPECT_EQ(kept[1].name, "Whisper");
  }
}

TEST(ProjectStyles, NamesAreTrimmedCutAndNeverBlank) {
  auto p = Project::createDrawing(tempFile("names.qvx"), "Styles", "", 210.0f, 297.0f, 150, 1);
  // Names made of spaces, tabs or line breaks are empty after trimming and count as blank too.
  for (const char* blank : {"", "   ", "\t\n"}) {
    SCOPED_TRACE(blank);
    EXPECT_THROW(p->keepStyle(style(blank, "Geist", 12.0f)), EngineError);
  }
  EXPECT_TRUE(p->keptStyles().empty());
  // 61 user-perceived characters, each two code points: cut to 60 whole ones.
  std::string longName;
  for (int i = 0; i < 61; ++i) longName += "e\xCC\x81";
  p->keepStyle(style(longName, "Geist", 12.0f));
  // Markup in a name is plain text: it is neither removed nor escaped.
  p->keepStyle(style("<b>x</b>", "Geist", 12.0f));
  const auto kept = p->keptStyles();
  ASSERT_EQ(kept.size(), 2u);
  // Each character takes 3 bytes, one for the letter and two for the accent, so 60 whole
  // characters are 180 bytes.
  EXPECT_EQ(kept[0].name, longName.substr(0, 60 * 3));
  EXPECT_EQ(kept[1].name, "<b>x</b>");
}

}  // namespace
}  // namespace quvrel::engine
