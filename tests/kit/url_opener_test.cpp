/*
 * Checks which addresses are handed to the browser and what is journalled otherwise. A replaceable
 * launcher records the addresses instead of starting a browser, and the asynchronous opener is
 * waited for before the results are read.
 */
#include <QCoroTask>

#include "kit/url_opener.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class UrlOpenerTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    setBrowserLauncher([this](const QUrl& url, QString*) {
      opened << url.toString();
      return true;
    });
  }
  QStringList opened;
};

TEST_F(UrlOpenerTest, OnlyWebAddressesReachTheBrowser) {
  // Besides foreign schemes, the refused cases cover an address with no scheme, one with a scheme
  // but no host, and an empty one. The upper-case case shows that the scheme's letter case does
  // not matter.
  struct Case {
    const char* address;
    bool opens;
  } cases[] = {
      {"https://quvrel.app/help?lang=fr", true},
      {"http://example.org/", true},
      {"HTTPS://EXAMPLE.ORG/a", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:aide@quvrel.app", false},
      {"quvrel.app/help", false},
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Both lists are emptied per case, so the counts below belong to one address alone.
    opened.clear();
    warnings.clear();
    QCoro::waitFor(openUrlInBrowser(QString::fromLatin1(c.address)));
    EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
    EXPECT_EQ(warnings.size(), c.opens ? 0 : 1);
    if (!c.opens) {
      // value(0) gives an empty string when the list is empty, so a missing warning fails the
      // check instead of reading out of range.
      EXPECT_TRUE(warnings.value(0).startsWith(QStringLiteral("browser: refused")));
    }
  }
}

TEST_F(UrlOpenerTest, AFailedStartIsJournalledAndSwallowed) {
  // Replaces the recording launcher from SetUp. Its error text must come back as the single
  // warning, prefixed with "browser: ".
  setBrowserLauncher([](const QUrl&, QString* error) {
    *error = QStringLiteral("no browser");
    return false;
  });
  EXPECT_NO_THROW(QCoro::waitFor(openUrlInBrowser(QStringLiteral("https://quvrel.app"))));
  EXPECT_EQ(warnings, QStringList{QStringLiteral("browser: no browser")});
}

}  // namespace
}  // namespace quvrel::test
