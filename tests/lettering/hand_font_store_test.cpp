/*
 * Checks which font ids the hand font store accepts, how it registers built files with Qt, and the
 * helpers that judge names, rewrite family names and decode previews. Most store tests that expect
 * an engine call start a task, answer that call on the fake engine, then await the task, so the
 * order of those steps matters. Registration tests put real files in the store's folder instead,
 * and read failures back from the journal tags.
 */
#include <QFontDatabase>
#include <QRegularExpression>

#include "bridge/engine_function_ids.h"
#include "hand_font_fixture.h"
#include "lettering/handfont/font_family_name.h"

namespace quvrel::test {
namespace {

using HandFontStoreTest = HandFontTest;

// An id becomes a file name, so the strictest desktop sets the rule for all of them. Windows
// reserves device names in either case and with an extension, hence "com1" and "nul.txt", and
// drops a trailing dot or space, which would let two ids meet in one file. "console" passes
// because only a whole device name counts, not a prefix.
TEST(HandFontIds, OnlyTokensThatNameAFileInTheFontsFolderOnEveryDesktopAreSafe) {
  struct Case {
    const char* name;
    QString id;
    bool safe;
  } cases[] = {
      {"slug with suffix", QStringLiteral("ma-main-3f2a9c"), true},
      {"accented slug", QStringLiteral("élodie_01"), true},
      {"empty", QString(), false},
      {"parent", QStringLiteral("../x"), false},
      {"dots inside", QStringLiteral("a..b"), false},
      {"slash", QStringLiteral("a/b"), false},
      {"backslash", QStringLiteral("a\\b"), false},
      {"nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), false},
      {"device", QStringLiteral("CON"), false},
      {"device lower case", QStringLiteral("com1"), false},
      {"device with extension", QStringLiteral("nul.txt"), false},
      {"device as a prefix only", QStringLiteral("console"), true},
      {"trailing dot", QStringLiteral("a."), false},
      {"trailing space", QStringLiteral("a "), false},
      {"colon", QStringLiteral("c:x"), false},
      {"too long", QString(kMaxHandFontIdLength + 1, u'a'), false},
      {"longest", QString(kMaxHandFontIdLength, u'a'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSafeHandFontId(c.id), c.safe);
  }
}

// Blanks are skipped when the name is compared with the drawn letters: " Ma  main " needs only M,
// a, m, i and n, so "Mamin" covers it. A name with nothing but blanks stays unusable even when a
// blank is among the drawn letters.
TEST(HandFontUsable, ANameShowsInItsOwnLettersOnlyWhenEveryLetterIsDrawn) {
  struct Case {
    const char* name;
    HandFontEntry entry;
    bool usable;
  } cases[] = {
      {"all letters drawn", {QStringLiteral("x"), QStringLiteral("Abc"), 3, QStringLiteral("Abcd"), true}, true},
      {"not built", {QStringLiteral("x"), QStringLiteral("Abc"), 3, QStringLiteral("Abc"), false}, false},
      {"blank name", {QStringLiteral("x"), QStringLiteral("   "), 3, QStringLiteral("Abc "), true}, false},
      {"empty name", {QStringLiteral("x"), QString(), 3, QStringLiteral("Abc"), true}, false},
      {"accent never drawn", {QStringLiteral("x"), QStringLiteral("Élo"), 3, QStringLiteral("Elo"), true}, false},
      {"blanks inside need no glyph", {QStringLiteral("x"), QStringLiteral(" Ma  main "), 5, QStringLiteral("Mamin"), true}, true},
      {"case matters", {QStringLiteral("x"), QStringLiteral("abc"), 3, QStringLiteral("ABC"), true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isUsableHandFont(c.entry), c.usable);
  }
}

TEST_F(HandFontStoreTest, UnsafeIdsAreRefusedBeforeTheEngineIsAsked) {
  const QStringList refused{QStringLiteral("../x"), QStringLiteral("CON"), QStringLiteral("a."), QString()};
  for (const QString& id : refused) {
    SCOPED_TRACE(id.toStdString());
    const qsizetype before = fake().calls().size();
    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it must come
    // from the id check and not from some later failure.
    try {
      awaitTask(store->read(id));
      ADD_FAILURE() << "read was not refused";
    } catch (const AppError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("refused font id"))) << e.message().toStdString();
    }
    EXPECT_THROW(awaitTask(store->remove(id, QStringLiteral("x"))), AppError);
    EXPECT_THROW(awaitTask(store->save(id, {})), AppError);
    EXPECT_THROW(awaitTask(store->build(id, {})), AppError);
    EXPECT_EQ(fake().calls().size(), before) << "nothing reached the engine";
    // Unlike the calls above, intoInterface does not throw for a refused id; it answers false, as
    // it does for a file that cannot be registered.
    EXPECT_FALSE(awaitTask(store->intoInterface(id)));
  }
}

TEST_F(HandFontStoreTest, IdsFromTheEngineAreCheckedToo) {
  // A QCoro task runs as soon as it is created, up to its first suspension, so the request is
  // already waiting when the answer is given on the next line.
  QCoro::Task<QString> making = store->newId(QStringLiteral("Ma main"));
  answer(functionId::engineHandFontFile, okText(QStringLiteral("../../escape")));
  EXPECT_THROW(awaitTask(std::move(making)), AppError);

  // One bad id must not cost the user the whole list: the unsafe entry is dropped and journaled,
  // and the good one still arrives. A single new id has nothing to fall back on, so newId throws
  // instead.
  QCoro::Task<QList<HandFontEntry>> listing = store->list();
  answer(functionId::engineHandFontList, okEntries({{QStringLiteral("CON"), QStringLiteral("bad"), 1, QStringLiteral("a"), false},
                                                    {QStringLiteral("ok-1"), QStringLiteral("good"), 1, QStringLiteral("a"), false}}));
  const QList<HandFontEntry> listed = awaitTask(std::move(listing));
  ASSERT_EQ(listed.size(), 1);
  EXPECT_EQ(listed[0].id, QStringLiteral("ok-1"));
  EXPECT_TRUE(journalTags().contains(QStringLiteral("handfont.list")));
}

TEST_F(HandFontStoreTest, EveryCallNamesTheFolderFirst) {
  QCoro::Task<> saving = store->save(QStringLiteral("f-1"), {});
  const FakeCall call = answer(functionId::engineSaveHandFontSpec, okUnit());
  awaitTask(std::move(saving));
  EXPECT_EQ(folderAndId(call), std::make_pair(folder, QStringLiteral("f-1")));
  QCoro::Task<> loading = store->loadAll();
  answer(functionId::engineLoadHandFonts, ok([](bridge::WireWriter& w) { w.putCount(0); }));
  awaitTask(std::move(loading));
  EXPECT_EQ(handFontFilePath(folder, QStringLiteral("f-1")), folder + QStringLiteral("/fonts/f-1.ttf"));
}

// The family is "hand-", the id, and a number. Qt goes on using what it loaded under a family
// name, so a rebuilt file needs a fresh name before its new letters can show.
TEST_F(HandFontStoreTest, ARegisteredFontHasTheFamilyOfItsIdAndAForcedOneTheNextNumber) {
  placeBuiltFont(QStringLiteral("ma-main-1"));
  ASSERT_TRUE(awaitTask(store->intoInterface(QStringLiteral("ma-main-1"))));
  const std::optional<QString> first = store->familyOf(QStringLiteral("ma-main-1"));
  ASSERT_TRUE(first.has_value());
  // The starting number is read from the result, not assumed. If the first family ends in 4, the
  // forced one below must end in 5.
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^hand-ma-main-1-(\\d+)$")).match(*first);
  ASSERT_TRUE(m.hasMatch()) << first->toStdString();
  EXPECT_TRUE(QFontDatabase::families().contains(*first));

  ASSERT_TRUE(awaitTask(store->intoInterface(QStringLiteral("ma-main-1"))));
  EXPECT_EQ(store->familyOf(QStringLiteral("ma-main-1")), first) << "registered once without force";

  ASSERT_TRUE(awaitTask(store->intoInterface(QStringLiteral("ma-main-1"), true)));
  EXPECT_EQ(store->familyOf(QStringLiteral("ma-main-1")),
            QStringLiteral("hand-ma-main-1-%1").arg(m.captured(1).toInt() + 1));
  EXPECT_TRUE(QFontDatabase::families().contains(*first)) << "the previous family stays loaded";

  store->forget(QStringLiteral("ma-main-1"));
  EXPECT_FALSE(store->familyOf(QStringLiteral("ma-main-1")).has_value());
}

TEST_F(HandFontStoreTest, FilesThatCannotBeRegisteredAnswerFalse) {
  EXPECT_FALSE(awaitTask(store->intoInterface(QStringLiteral("never-built"))));
  EXPECT_FALSE(journalTags().contains(QStringLiteral("handfont.intoInterface"))) << "a missing file is no fault";

  // QFile creates no missing folders, so the fonts folder has to exist before the files are
  // written.
  QDir().mkpath(folder + QStringLiteral("/fonts"));
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"not a font", QByteArray("this is not a font at all")},
      {"a table outside the file", QByteArray::fromHex("00010000" "0001" "0010" "0000" "0000" "6E616D65" "00000000" "0000FFFF" "00001000")},
      {"too large", QByteArray(20 * 1024 * 1024, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own id, for example "bad-not-a-font", so no result can come from an
    // earlier case's file.
    const QString id = QStringLiteral("bad-") + QString::fromLatin1(c.name).replace(u' ', u'-');
    QFile file(handFontFilePath(folder, id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    // Closing flushes the bytes, so the store reads the complete file.
    file.close();
    EXPECT_FALSE(awaitTask(store->intoInterface(id)));
    EXPECT_FALSE(store->familyOf(id).has_value());
  }
  // One entry for each of the three bad files, and still none for the missing file at the top.
  EXPECT_EQ(journalTags().count(QStringLiteral("handfont.intoInterface")), 3);
}

TEST(FontFamilyName, TheRewrittenFileNamesOnlyTheNewFamilyAndKeepsItsTables) {
  QFile source(QStringLiteral(":/fonts/geist/dist/fonts/geist-sans/Geist-Regular.ttf"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray original = source.readAll();
  ASSERT_TRUE(fontFamilyNames(original).contains(QStringLiteral("Geist")));
  const QByteArray renamed = fontWithFamilyName(original, QStringLiteral("hand-x-7"));
  // Comparing the whole list shows that the old family name is gone, not merely joined by the new
  // one.
  EXPECT_EQ(fontFamilyNames(renamed), QStringList{QStringLiteral("hand-x-7")});
  // Qt has to parse the rewritten bytes to register them, so a damaged table directory would give
  // -1 here.
  const int id = QFontDatabase::addApplicationFontFromData(renamed);
  ASSERT_GE(id, 0);
  EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("hand-x-7")});
  // Application fonts belong to the whole process; removing this one keeps it out of the other
  // tests' family lists.
  QFontDatabase::removeApplicationFont(id);
  EXPECT_THROW(fontWithFamilyName(QByteArray("OTTO"), QStringLiteral("x")), FormatException);
}

TEST(HandFontPreview, ThePixelsAreReadAsRowsOfRgba) {
  // Two pixels of four bytes each, 8 in all. The second pixel starts at byte 4, so its red is byte
  // 4 and its alpha byte 7; the first stays fully transparent.
  QByteArray pixels(2 * 1 * 4, '\0');
  pixels[4] = char(255);  // the second pixel red
  pixels[7] = char(255);
  const QImage image = decodeHandFontPreview(pixels, 2, 1);
  EXPECT_EQ(image.pixelColor(1, 0), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  // A 3 by 1 image needs 12 bytes and only 8 are there, so the size mismatch must throw before any
  // pixel is read past the end.
  EXPECT_THROW(decodeHandFontPreview(pixels, 3, 1), FormatException);
}

}  // namespace
}  // namespace quvrel::test
