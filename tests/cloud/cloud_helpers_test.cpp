/*
 * Checks the small helpers of the cloud code one by one: path texts, file names, project ids,
 * digests, file access, JSON, dates, error texts and loosely typed answers. Most tests are tables
 * in which a local Case pairs an input with its expected result, and SCOPED_TRACE names the row
 * that failed, so a new case usually means one new row. The tests need no fixture, and those that
 * touch the disk work in a folder from freshDir. Within the file tests the order of steps counts,
 * because later checks read what earlier ones wrote.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <ctime>
#include <functional>

#include "../core/core_test_util.h"
#include "base/errors.h"
#include "cloud/cloud_backend.h"
#include "cloud/cloud_exception.h"
#include "cloud/cloud_files.h"
#include "cloud/cloud_json.h"
#include "cloud/cloud_paths.h"
#include "cloud/cloud_request.h"
#include "core/sha256_stream.h"
#include "core/paths.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

TEST(CloudPaths, WindowsPathTextsSplitAtBothSeparatorsAndChangeNothingElse) {
  // The results are worked out while the table is built, so rows that call different functions can
  // share one loop.
  struct Case {
    const char* name;
    QString got;
    QString expected;
  };
  // Joining only puts a backslash between the parts, so an empty middle part leaves two in a row.
  // A file name starts after the last separator of either kind: D:\bd/x\y/page.qvx is cut after
  // "y/", and a path ending in a separator has an empty name. Only the last dot starts an
  // extension, so a.b.qvx gives a.b, and a dot in first place starts none.
  const Case cases[] = {
      {"join three", joinWindowsPath(QStringLiteral("C:\\a"), QStringLiteral("cloud"), QStringLiteral("sync.json")),
       QStringLiteral("C:\\a\\cloud\\sync.json")},
      {"join without third", joinWindowsPath(QStringLiteral("C:\\a"), QStringLiteral("cloud")), QStringLiteral("C:\\a\\cloud")},
      {"join keeps an empty part", joinWindowsPath(QStringLiteral("C:\\a"), QString(), QStringLiteral("x")),
       QStringLiteral("C:\\a\\\\x")},
      {"join keeps a trailing separator", joinWindowsPath(QStringLiteral("C:\\a\\"), QStringLiteral("b")),
       QStringLiteral("C:\\a\\\\b")},
      {"base name after backslash", pathBaseName(QStringLiteral("D:\\bd\\page.qvx")), QStringLiteral("page.qvx")},
      {"base name after slash", pathBaseName(QStringLiteral("D:\\bd/page.qvx")), QStringLiteral("page.qvx")},
      {"base name of a folder path", pathBaseName(QStringLiteral("D:\\bd\\")), QString()},
      {"base name without separator", pathBaseName(QStringLiteral("page.qvx")), QStringLiteral("page.qvx")},
      {"replace file name", replaceFileName(QStringLiteral("D:\\bd\\page.qvx"), QStringLiteral(".page.qvx.cloud")),
       QStringLiteral("D:\\bd\\.page.qvx.cloud")},
      {"replace after the last of either", replaceFileName(QStringLiteral("D:\\bd/x\\y/page.qvx"), QStringLiteral("n")),
       QStringLiteral("D:\\bd/x\\y/n")},
      {"replace without separator", replaceFileName(QStringLiteral("page.qvx"), QStringLiteral("other.qvx")),
       QStringLiteral("other.qvx")},
      {"without extension", pathBaseNameWithoutExtension(QStringLiteral("D:\\bd\\a.b.qvx")), QStringLiteral("a.b")},
      {"without extension, none", pathBaseNameWithoutExtension(QStringLiteral("D:\\bd\\page")), QStringLiteral("page")},
      {"without extension, leading dot", pathBaseNameWithoutExtension(QStringLiteral("D:\\bd\\.profile")),
       QStringLiteral(".profile")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.expected);
  }
}

TEST(CloudPaths, SanitisedTitlesAreFileNamesOnEverySystem) {
  const QString letters200(200, u'a');
  // The dot is character 120 here, so a plain cut at 120 would leave a name that ends in a dot.
  const QString nearCut = QString(119, u'x') + QStringLiteral(".yyy");
  // The emoji takes two UTF-16 units, the 120th and 121st, so a plain cut at 120 would keep half
  // of a surrogate pair.
  const QString emojiAtCut = QString(119, u'a') + QStringLiteral("\U0001F600");
  struct Case {
    const char* name;
    QString input;
    QString expected;
  };
  // A title with nothing usable left gets a fixed name instead of an empty one. Tabs and line ends
  // are removed, not folded to a space, so "Tab\tand\nline" runs together. The device name test
  // has to see the name without its trailing dots, since "AUX..." must still become "AUX_", and
  // the underscore goes before an extension or a space.
  const Case cases[] = {
      {"forbidden characters, spaces and trailing dot", QStringLiteral("  a:b*c.  "), QStringLiteral("abc")},
      {"nothing left", QStringLiteral("???"), QStringLiteral("Quvrel")},
      {"only dots and spaces", QStringLiteral(" . . "), QStringLiteral("Quvrel")},
      {"long title cut", letters200, QString(120, u'a')},
      {"white space folded", QStringLiteral("a  \u00a0 b"), QStringLiteral("a b")},
      {"control characters removed", QStringLiteral("Tab\tand\nline"), QStringLiteral("Tabandline")},
      {"every forbidden character", QStringLiteral("<a>b:c\"d/e\\f|g?h*i"), QStringLiteral("abcdefghi")},
      {"device name", QStringLiteral("CON"), QStringLiteral("CON_")},
      {"device name with extension", QStringLiteral("nul.txt"), QStringLiteral("nul_.txt")},
      {"device name in any case", QStringLiteral("Com1"), QStringLiteral("Com1_")},
      {"device name before a space", QStringLiteral("lpt9 .qvx"), QStringLiteral("lpt9_ .qvx")},
      {"device name left by the trailing dots", QStringLiteral("AUX..."), QStringLiteral("AUX_")},
      {"not a device name", QStringLiteral("Console"), QStringLiteral("Console")},
      {"COM0 is a name like others", QStringLiteral("COM0"), QStringLiteral("COM0")},
      {"a cut never ends in a dot", nearCut + QString(50, u'z'), QString(119, u'x')},
      {"a cut never splits a character", emojiAtCut, QString(119, u'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sanitizeFileName(c.input), c.expected);
    // The length counts UTF-16 units, and it is checked on the final name, after an underscore or
    // the fixed name may have been put in.
    EXPECT_LE(sanitizeFileName(c.input).size(), kMaxFileNameLength);
  }
}

// The two systems disagree on what one file is, so each build compiles only the expectations that
// hold for it.
TEST(CloudPaths, PathIdentityFollowsTheSystem) {
#ifdef Q_OS_WIN
  EXPECT_TRUE(samePath(QStringLiteral("C:\\Users\\A\\x.qvx"), QStringLiteral("c:\\users\\a\\X.QVX")));
  EXPECT_TRUE(samePath(QStringLiteral("C:\\x"), QStringLiteral("C:/x")));  // one file for Windows
#else
  // Case matters on this system: two files that differ only by case are two projects.
  EXPECT_FALSE(samePath(QStringLiteral("/home/a/x.qvx"), QStringLiteral("/home/a/X.qvx")));
  // The "." segment names the folder itself, so both spellings lead to one file.
  EXPECT_TRUE(samePath(QStringLiteral("/home/a/./x.qvx"), QStringLiteral("/home/a/x.qvx")));
  EXPECT_FALSE(samePath(QStringLiteral("C:\\x"), QStringLiteral("C:/x")));  // "\" is no separator here
#endif
}

TEST(CloudPaths, OnlyLowerCaseUuidsAreProjectIds) {
  struct Case {
    const char* text;
    bool id;
  };
  // An id has exactly the form 8-4-4-4-12 in lower case hex digits, without braces. The row that
  // ends in a line feed stands apart because a regular expression closed with $ accepts such a
  // text in many engines, PCRE included.
  const Case cases[] = {
      {"3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f", true},
      {"3F2B8C1E-9A4D-4C6B-8E2F-1A2B3C4D5E6F", false},
      {"..\\x", false},
      {"../../etc/passwd", false},
      {"x' or name contains '", false},
      {"3f2b8c1e9a4d4c6b8e2f1a2b3c4d5e6f", false},
      {"{3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f}", false},
      {"3f2b8c1e-9a4d-4c6b-8e2f-1a2b3c4d5e6f\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isCloudProjectId(QString::fromUtf8(c.text)), c.id);
  }
}

TEST(CloudFiles, DigestsAreStreamedAndMatchTheWholeContent) {
  const QString dir = freshDir(QStringLiteral("digest"));
  writeFile(dir + QStringLiteral("/abc"), "abc");
  // The digest is written out here, so this check does not lean on the Qt hash that the next one
  // compares with.
  EXPECT_EQ(fileSha256(dir + QStringLiteral("/abc")),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  // Several read chunks, the last one short.
  QByteArray big;
  // 3 MiB and 17 bytes, 3145745 in all. The pattern repeats only after 256 bytes, so a byte lost
  // or read twice between chunks changes the digest.
  for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) big += char(i * 31);
  writeFile(dir + QStringLiteral("/big"), big);
  EXPECT_EQ(fileSha256(dir + QStringLiteral("/big")),
            QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex()));
  EXPECT_THROW(fileSha256(dir + QStringLiteral("/missing")), FileSystemError);

  // Adding "a" and then "bc" must give the digest of "abc", however the content is divided. The
  // checks below call finish() again and again, so it has to return the same text each time.
  Sha256Stream stream;
  stream.add(QByteArrayView("a"));
  stream.add(QByteArrayView("bc"));
  EXPECT_EQ(stream.finish(), fileSha256(dir + QStringLiteral("/abc")));
  EXPECT_EQ(hexToBytes(stream.finish()).toHex(), stream.finish().toLatin1());
  EXPECT_EQ(hexToBytes(stream.finish()).size(), 32);
  // 63 digits do not make whole bytes, and "g" is no hex digit. Both must give an empty array,
  // whereas QByteArray::fromHex alone would skip the bad character and return the rest.
  EXPECT_TRUE(hexToBytes(stream.finish().left(63)).isEmpty());
  EXPECT_TRUE(hexToBytes(stream.finish().left(63) + u'g').isEmpty());
}

TEST(CloudFiles, WritesReadsStatusAndCopies) {
  const QString dir = freshDir(QStringLiteral("files"));
  const QString file = dir + QStringLiteral("/notes.txt");
  writeFileBytes(file, QStringLiteral("été"));
  // Text goes to disk as UTF-8: "été" takes five bytes and the appended "+1" two, so seven are
  // read back.
  writeFileBytes(file, QStringLiteral("+1"), WriteMode::append, true);
  EXPECT_EQ(readFile(file), QByteArray("\xc3\xa9t\xc3\xa9+1"));
  writeFileBytes(file, QStringLiteral("new"), WriteMode::replace, true);
  EXPECT_EQ(readFile(file), QByteArray("new"));
  // A lone surrogate cannot be written: the failure comes before the file is touched.
  EXPECT_THROW(writeFileBytes(file, QString(QChar(0xD800))), FormatException);
  EXPECT_EQ(readFile(file), QByteArray("new"));

  const FileStat stat = fileStat(file);
  EXPECT_EQ(stat.kind, FileKind::file);
  EXPECT_EQ(stat.size, 3);
  EXPECT_EQ(stat.modifiedMs(), QFileInfo(file).lastModified().toMSecsSinceEpoch());
  EXPECT_EQ(fileStat(dir).kind, FileKind::folder);
  // A path with nothing behind it is a normal result with its own kind and a time of 0, not an
  // exception.
  EXPECT_EQ(fileStat(dir + QStringLiteral("/none")).kind, FileKind::notFound);
  EXPECT_EQ(fileStat(dir + QStringLiteral("/none")).modifiedMs(), 0);

  writeFile(file, "0123456789");
  // The numbers are a start and a length. Of the ten bytes in the file, a range from 8 has only
  // two left and comes back short, and one from 12 starts past the end and comes back empty.
  EXPECT_EQ(readFileRange(file, 3, 4), QByteArray("3456"));
  EXPECT_EQ(readFileRange(file, 8, 10), QByteArray("89"));
  EXPECT_EQ(readFileRange(file, 12, 4), QByteArray());

  const QString copy = dir + QStringLiteral("/copy.qvx");
  writeFile(copy, "old copy");
  // The suffix is added to the target's name, which makes copy.qvx.copying beside it. A finished
  // copy must leave no such file behind.
  copyFileThrough(file, copy, QStringLiteral(".copying"));
  EXPECT_EQ(readFile(copy), QByteArray("0123456789"));
  EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".copying")));
  // A copy that fails must leave the older target whole, so the same ten bytes are read again
  // afterwards.
  EXPECT_THROW(copyFileThrough(dir + QStringLiteral("/none"), copy, QStringLiteral(".copying")), FileSystemError);
  EXPECT_EQ(readFile(copy), QByteArray("0123456789"));

  deleteFileQuietly(copy);
  // The second call finds no file and must still return without throwing.
  deleteFileQuietly(copy);
  EXPECT_FALSE(QFile::exists(copy));
}

TEST(CloudJson, AnswerBodiesReadAsObjectsOrEmpty) {
  struct Case {
    const char* name;
    const char* body;
    const char* expected;
  };
  // Whatever is not a JSON object reads as an empty one, so a caller can look up keys without
  // first asking what kind of body came.
  const Case cases[] = {
      {"object, order kept", R"({"b":1,"a":[true,null]})", R"({"b":1,"a":[true,null]})"},
      {"list", "[1,2]", "{}"},
      {"number", "12", "{}"},
      {"html error page", "<html><body>502 Bad Gateway</body></html>", "{}"},
      {"empty", "", "{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The status is 500 in each row, which shows that an object is read from an error answer as
    // well.
    CloudResponse response{500, QString::fromUtf8(c.body), HttpHeaders{}};
    EXPECT_EQ(encodeJson(parseJsonObjectOrEmpty(response)), QByteArray(c.expected));
  }
  // Only the white space goes. "z" stays before "a", and 1.0 keeps its decimal, which a plain
  // number conversion could turn into 1.
  EXPECT_EQ(encodeJson(OrderedJson::parse(R"({ "z" : 1.0, "a" : [ 1 , "x" ] })")), QByteArray(R"({"z":1.0,"a":[1,"x"]})"));
}

TEST(CloudJson, DatesReadTolerantlyAndWriteWithSixDecimals) {
  const QDateTime local(QDate(2025, 3, 7), QTime(9, 5, 4, 123), Qt::LocalTime);
  const QDateTime utc(QDate(2025, 3, 7), QTime(9, 5, 4, 123), QTimeZone::utc());
  struct Case {
    const char* text;
    std::optional<QDateTime> expected;
  };
  // Text without a zone is local time, and text with "Z" or an offset ends up as UTC:
  // 11:05:04.123+02:00 and 04:35:04.123-0430 are both 09:05:04.123 there. QDateTime holds
  // milliseconds, so .123456 reads as .123. Dates and times that do not exist, such as 30
  // February, give nothing instead of rolling over.
  const Case cases[] = {
      {"2025-03-07T09:05:04.123456", local},
      {"2025-03-07T09:05:04.123Z", utc},
      {"2025-03-07T11:05:04.123+02:00", utc},
      {"2025-03-07T04:35:04.123-0430", utc},
      {"2025-03-07 09:05:04.123456", local},
      {"2025-03-07", QDateTime(QDate(2025, 3, 7), QTime(0, 0), Qt::LocalTime)},
      {"", std::nullopt},
      {"null", std::nullopt},
      {"2025-02-30T10:00:00", std::nullopt},
      {"2025-03-07T25:00:00", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<QDateTime> got = parseDateOrNull(QString::fromUtf8(c.text));
    // This has to be an ASSERT, because the lines below dereference the expected value.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.expected);
      // Two QDateTime values are equal when they name the same instant, so on a machine set to UTC
      // a local result would pass for a UTC one without this check.
      EXPECT_EQ(got->timeSpec(), c.expected->timeSpec());
    }
  }
  EXPECT_FALSE(parseDateOrNull(OrderedJson(17)).has_value());
  EXPECT_FALSE(parseDateOrNull(OrderedJson(nullptr)).has_value());
  // The milliseconds are padded with zeros to six decimals. Only UTC gets the "Z", so the text
  // reads back as the same kind of time.
  EXPECT_EQ(isoDateText(local), QStringLiteral("2025-03-07T09:05:04.123000"));
  EXPECT_EQ(isoDateText(utc), QStringLiteral("2025-03-07T09:05:04.123000Z"));
  EXPECT_EQ(parseDateOrNull(isoDateText(local)), local);
  EXPECT_EQ(parseDateOrNull(isoDateText(utc)), utc);
}

TEST(CloudJson, CloudDatesShowInLocalTime) {
  {
    ScopedEnv zone("TZ", "UTC-03:00");  // three hours east of UTC
    // The C library takes a changed TZ into account for certain only once tzset has run.
    tzset();
    EXPECT_EQ(formatCloudDate(QDateTime(QDate(2025, 3, 7), QTime(9, 5), Qt::LocalTime)),
              QStringLiteral("07.03.2025 09:05"));
    // Three hours after 22:30 is 01:30 of the next day, so the date has to move along with the
    // time.
    EXPECT_EQ(formatCloudDate(QDateTime(QDate(2025, 3, 7), QTime(22, 30), QTimeZone::utc())),
              QStringLiteral("08.03.2025 01:30"));
  }
  // Stands outside the block so that ScopedEnv has ended first. Called inside, it would leave the
  // C library with the zone of this test.
  tzset();
}

TEST(CloudException, TextFormsLeaveOutAZeroStatusAndAnEmptyMessage) {
  struct Case {
    CloudException error;
    const char* text;
  };
  const Case cases[] = {
      {CloudException(CloudFailure::offline), "CloudException(offline)"},
      {CloudException(CloudFailure::unauthorized, 401), "CloudException(unauthorized, 401)"},
      {CloudException(CloudFailure::server, 0, QStringLiteral("upload did not finish")),
       "CloudException(server, upload did not finish)"},
      {CloudException(CloudFailure::server, 403, QStringLiteral("rateLimitExceeded")),
       "CloudException(server, 403, rateLimitExceeded)"},
      {CloudException(CloudFailure::notConnected), "CloudException(notConnected)"},
  };
  // textForm(), what() and errorText() must agree, since a general handler for std::exception sees
  // only what().
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.textForm(), QString::fromUtf8(c.text));
    EXPECT_STREQ(c.error.what(), c.text);
    EXPECT_EQ(errorText(c.error), QString::fromUtf8(c.text));
  }
  // Each name goes to its kind and back. The list is kept by hand, so a new kind is covered only
  // once its name is added here.
  for (const char* name : {"offline", "unauthorized", "notConnected", "quota", "tooMany", "notFound", "unavailable",
                           "server", "conflict", "checksum", "disabled", "invalid"}) {
    SCOPED_TRACE(name);
    const std::optional<CloudFailure> kind = cloudFailureFromName(QString::fromLatin1(name));
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(cloudFailureName(*kind), QString::fromLatin1(name));
  }
  // Names are matched with their case.
  EXPECT_FALSE(cloudFailureFromName(QStringLiteral("Offline")).has_value());
}

TEST(CloudReaders, LooseValuesReadAsTheProvidersMeanThem) {
  struct IntCase {
    const char* name;
    OrderedJson value;
    qint64 expected;
  };
  // Numbers lose their fraction, 12.7 gives 12, but text must be a whole number, so "12.5" gives 0
  // and not 12. 1e300 does not fit into a qint64, and C++ leaves such a conversion undefined, so
  // it has to be caught before the cast.
  const IntCase ints[] = {
      {"text 12", "12", 12},       {"number 12.0", 12.0, 12}, {"number 12.7", 12.7, 12}, {"text 12.5", "12.5", 0},
      {"empty text", "", 0},       {"true", true, 0},         {"none", nullptr, 0},      {"huge", 1e300, 0},
      {"negative text", "-3", -3},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readLooseInt(c.value), c.expected);
  }
  EXPECT_FALSE(readCloudTime(OrderedJson("")).has_value());
  EXPECT_FALSE(readCloudTime(OrderedJson("no date")).has_value());
  EXPECT_FALSE(readCloudTime(OrderedJson(17)).has_value());
  EXPECT_EQ(readCloudTime(OrderedJson("2025-03-07T09:05:00Z")),
            QDateTime(QDate(2025, 3, 7), QTime(9, 5), QTimeZone::utc()));

  // The quota comes as text and the used bytes with a fraction, so both pass through the lenient
  // reading and become 1000 and 250.
  const CloudAccountStatus status = readServiceStatus(OrderedJson::parse(
      R"({"enabled":"true","reason":"payment","read_only_until":"2025-04-01T00:00:00Z","quota_bytes":"1000",)"
      R"("used_bytes":250.9,"chunk_size":8388608})"));
  EXPECT_FALSE(status.enabled);  // only the JSON value true
  EXPECT_EQ(status.reason, QStringLiteral("payment"));
  EXPECT_EQ(status.readOnlyUntil, QDateTime(QDate(2025, 4, 1), QTime(0, 0), QTimeZone::utc()));
  EXPECT_EQ(status.quotaBytes, 1000);
  EXPECT_EQ(status.usedBytes, 250);
  EXPECT_EQ(status.chunkSize, 8388608);
  // The answer has no account, which must stay different from an account with an empty name.
  EXPECT_FALSE(status.account.has_value());
  EXPECT_TRUE(readServiceStatus(OrderedJson::parse(R"({"enabled":true})")).enabled);
}

}  // namespace
}  // namespace quvrel::test
