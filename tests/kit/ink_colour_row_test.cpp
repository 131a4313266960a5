// The ink colour row: where it stands, what it says, and that a tap always hands on the ink.
#include <QTest>

#include "kit/ink_colour_row.h"
#include "kit/pressable_area.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class InkColourRowTest : public KitTest {};

TEST_F(InkColourRowTest, ATapHandsOnTheInkEvenWhenItIsTheColourShown) {
  quint32 ink = 0xFF336699u;
  QList<quint32> changes;
  // The row gets a function instead of a value, so it can ask for the ink at the moment of the
  // tap.
  InkColourRow row([&] { return ink; });
  row.setContent(QStringLiteral("Contour"), QStringLiteral("prendre l’encre"), 0xFF336699u,
                 [&](quint32 c) { changes << c; });
  row.resize(300, row.sizeHint().height());
  row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

  EXPECT_EQ(row.button()->label(), QStringLiteral("Contour — prendre l’encre"));
  EXPECT_EQ(row.button()->accessibleDescription(), QStringLiteral("prendre l’encre"));
  EXPECT_EQ(row.button()->x(), InkColourRow::kIndent) << "lined up under the controls above";
  EXPECT_EQ(row.button()->y(), InkColourRow::kAbove);
  EXPECT_EQ(row.sizeHint().height(), InkColourRow::kAbove + InkColourRow::kSwatch + InkColourRow::kBelow);

  QTest::mouseClick(row.button(), Qt::LeftButton);
  // The ink changes while the row still shows the old colour. The second tap must deliver the new
  // value, half-transparent alpha included, which a copy taken at construction could not.
  ink = 0x80FF0000u;
  QTest::mouseClick(row.button(), Qt::LeftButton);
  EXPECT_EQ(changes, QList<quint32>({0xFF336699u, 0x80FF0000u}));
  EXPECT_EQ(row.colour(), 0xFF336699u) << "the row shows what its owner gives it";

  // The swatch shows the colour given.
  row.setContent(QStringLiteral("Contour"), QStringLiteral("prendre l’encre"), 0xFF00FF00u, {});
  const QImage face = row.button()->grab().toImage();
  // The swatch starts at the button's left edge, so half its side is its middle.
  const QRgb centre = face.pixel(InkColourRow::kSwatch / 2, face.height() / 2);
  EXPECT_EQ(qGreen(centre), 255);
  EXPECT_EQ(qRed(centre), 0);
  // The second setContent replaced the recording callback with an empty one. The click must get
  // through without calling it, and the count stays at 2.
  QTest::mouseClick(row.button(), Qt::LeftButton);
  EXPECT_EQ(changes.size(), 2) << "no action: nothing to call";
}

}  // namespace
}  // namespace quvrel::test
