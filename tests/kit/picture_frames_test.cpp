// The close control that frames a small window's close button, and a cast picture filling its box.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "kit/icon_button.h"
#include "kit/minimap_close_control.h"
#include "kit/reference_picture_fill.h"
#include "kit/theme.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using CloseControlTest = KitTest;

TEST_F(CloseControlTest, HoverDrawsTheAccentBorderAndTheKeyboardCloses) {
  QWidget window;
  window.setFocusPolicy(Qt::StrongFocus);
  fillWhite(window);
  window.resize(80, 60);
  IconButton::Options o;
  o.icon = QStringLiteral("fermer");
  o.width = 20;
  o.iconSize = 11;
  o.radius = 6;
  int closed = 0;
  o.action = [&] { ++closed; };
  auto* button = new IconButton(o);
  auto* control = new MinimapCloseControl(button, [&] { ++closed; }, &window);
  control->move(30, 20);
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(control->size(), button->size());

  const auto edgePixel = [&] {
    const QImage shot = window.grab().toImage();
    return shot.pixelColor(control->geometry().left() + 1, control->geometry().center().y());
  };
  const QColor plain = edgePixel();
  sendEnter(button);
  EXPECT_TRUE(control->isHovered());
  const QColor hovered = edgePixel();
  EXPECT_NE(hovered, plain);
  EXPECT_LT(std::abs(hovered.hue() - themeAccentColour().hue()), 20);
  sendLeave(button);
  EXPECT_FALSE(control->isHovered());
  EXPECT_EQ(edgePixel(), plain);

  // Space and Enter with the focus on the control close once each, and give the focus back.
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    control->setFocus();
    QTest::keyClick(control, key);
    EXPECT_TRUE(window.hasFocus());
  }
  EXPECT_EQ(closed, 2);
  // A tap reaches the button's own action.
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(closed, 3);
}

TEST(ReferencePictureFill, CoversTheBoxCentredAndCroppedAndTakesNoRoomWithoutAPicture) {
  struct Case {
    const char* name;
    QSize picture;
    QSizeF box;
    QRectF source;
  } cases[] = {
      {"wide picture in a square: sides cut", {200, 100}, {108, 108}, {50, 0, 100, 100}},
      {"tall picture in a square: top and bottom cut", {100, 400}, {108, 108}, {0, 150, 100, 100}},
      {"same aspect: all of it", {216, 216}, {108, 108}, {0, 0, 216, 216}},
      {"no picture", {0, 0}, {108, 108}, {}},
      {"no box", {100, 100}, {0, 108}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(coverSourceRect(c.picture, c.box), c.source);
  }
  EXPECT_EQ(ReferencePictureFill{}.sizeIn({108, 108}), QSizeF(0, 0));

  // The left half red and the right half blue, drawn into a square: the cut keeps both halves.
  QImage picture(200, 100, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QPainter(&picture).fillRect(100, 0, 100, 100, Qt::blue);
  const ReferencePictureFill fill{picture};
  EXPECT_EQ(fill.sizeIn({50, 50}), QSizeF(50, 50));
  QImage out(50, 50, QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  fill.paint(p, QSizeF(50, 50));
  p.end();
  EXPECT_EQ(out.pixelColor(2, 25), QColor(Qt::red));
  EXPECT_EQ(out.pixelColor(47, 25), QColor(Qt::blue));
  EXPECT_EQ(out.pixelColor(25, 1).alpha(), 255);
}

}  // namespace
}  // namespace quvrel::test
