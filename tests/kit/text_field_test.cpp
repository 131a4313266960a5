/*
 * Checks the text field: the filter on its content, the placeholder, the text style and the
 * labelled block around an input. The pure filter is tested by a table first, then the widget is
 * driven by keys, the clipboard and setText to show that each way in passes through the same rule.
 * Fields are children of a shown window, which each test builds anew.
 */
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "kit/text_field.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using S = WindowStyle;

class TextFieldTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 300);
    window_->show();
  }
  void TearDown() override {
    // Deletes the fields made by field() along with the window, before the base fixture is torn
    // down.
    window_.reset();
    KitTest::TearDown();
  }
  AppTextField* field(AppTextField::Options o) {
    auto* f = new AppTextField(std::move(o), window_.get());
    // The height comes from the field's own hint, so it fits the options and the style in force at
    // that moment.
    f->setGeometry(10, 10, 300, f->sizeHint().height());
    f->show();
    return f;
  }
  std::unique_ptr<QWidget> window_;
};

// A maximum of 0 means no limit. The owl takes two UTF-16 units: after "ab" it ends exactly at 4
// and is kept, after "abc" it would end at 5, and since half a pair is not valid text the whole
// emoji goes.
TEST(FieldFilterTest, DigitsAndLengthInUtf16Units) {
  struct Case {
    const char* name;
    QString text;
    bool numeric;
    int max;
    QString expected;
  } cases[] = {
      {"letters refused", QStringLiteral("12a3"), true, 4, QStringLiteral("123")},
      {"fifth digit refused", QStringLiteral("12345"), true, 4, QStringLiteral("1234")},
      {"no sign or point", QStringLiteral("-1.5"), true, 0, QStringLiteral("15")},
      {"plain text kept", QStringLiteral("Tome 1"), false, 0, QStringLiteral("Tome 1")},
      {"cut to the length", QStringLiteral("abcdef"), false, 4, QStringLiteral("abcd")},
      {"an emoji counts two units", QStringLiteral("ab\U0001F989"), false, 4, QStringLiteral("ab\U0001F989")},
      {"never half a pair", QStringLiteral("abc\U0001F989"), false, 4, QStringLiteral("abc")},
  };
  for (const Case& c : cases) EXPECT_EQ(filterFieldText(c.text, c.numeric, c.max), c.expected) << c.name;
}

TEST_F(TextFieldTest, NumericFieldRefusesLettersAndTheFifthDigit) {
  std::vector<QString> changes;
  AppTextField* f = field({1, true, QStringLiteral("0"), false, false, 4, [&](const QString& t) { changes.push_back(t); }});
  // The cast is not checked: it relies on a one-line field having a QLineEdit as its editor.
  auto* line = static_cast<QLineEdit*>(f->editor());
  QTest::keyClicks(line, QStringLiteral("1x2"));
  EXPECT_EQ(f->text(), QStringLiteral("12"));
  QApplication::clipboard()->setText(QStringLiteral("a3b4c5"));
  // The paste lands after "12": the letters go, 345 is left, and the limit of four lets only 3 and
  // 4 in.
  line->paste();
  EXPECT_EQ(f->text(), QStringLiteral("1234"));
  // The listener gets the filtered text and never needs to filter again.
  EXPECT_EQ(changes.back(), QStringLiteral("1234"));
  f->setText(QStringLiteral("98a7"));
  EXPECT_EQ(f->text(), QStringLiteral("987"));
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileEmpty) {
  AppTextField* f = field({1, false, QStringLiteral("Titre de l’album"), false, false, 120, {}});
  EXPECT_TRUE(f->showsPlaceholder());
  auto* line = static_cast<QLineEdit*>(f->editor());
  QTest::keyClick(line, Qt::Key_A);
  EXPECT_FALSE(f->showsPlaceholder());
  // The placeholder depends on the text alone; the field still has its cursor when it comes back.
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_TRUE(f->showsPlaceholder());
}

TEST_F(TextFieldTest, LargeStyleByKind) {
  // fieldTextStyle reads the current window style, so the style has to be set before each call.
  // The flag asks for the large variant, 22 or 26 here against 14.
  style(S::inkBoard);
  EXPECT_EQ(fieldTextStyle(true).family, QStringLiteral("Geist"));
  EXPECT_DOUBLE_EQ(fieldTextStyle(true).size, 22);
  style(S::balloon);
  EXPECT_EQ(fieldTextStyle(true).family, QStringLiteral("Newsreader"));
  EXPECT_DOUBLE_EQ(fieldTextStyle(true).size, 26);
  EXPECT_DOUBLE_EQ(fieldTextStyle(false).size, 14);
}

TEST_F(TextFieldTest, FieldBlockIsLabelGapInputAndSpaceBelow) {
  auto* input = new QWidget;
  input->setFixedHeight(40);
  FieldBlock block(QStringLiteral("Titre"), input);
  block.resize(300, block.sizeHint().height());
  block.show();
  // Lets the layout run; before that the input's position would not be settled.
  QCoreApplication::processEvents();
  // What is left under the input is the fixed space below the block, 22, measured from the input's
  // lower edge.
  EXPECT_EQ(block.height() - (input->y() + input->height()), 22);
  EXPECT_TRUE(block.error().isEmpty());
  block.setError(QStringLiteral("Le titre est obligatoire"));
  EXPECT_EQ(block.error(), QStringLiteral("Le titre est obligatoire"));
}

}  // namespace
}  // namespace quvrel::test
