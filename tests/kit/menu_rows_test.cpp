/*
 * Checks menu rows at two levels: the state MenuRowPainter::of derives from an item and the hover
 * flag, and the pixels that state paints. Rows are painted alone onto a surface-coloured image, or
 * as part of a MenuPanel that is clicked or grabbed. Many checks compare two renderings instead of
 * fixed colours, so both must be made under the same style and palette.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "core/fonts.h"
#include "kit/menu_panel.h"
#include "kit/menu_row_painter.h"
#include "kit/theme.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

// The size of a row inside a panel: the menu's width less the padding on both sides.
const QSize kRow(int(kMenuWidth - 2 * kMenuPadding), int(kMenuRowHeight));

// The default action is an empty lambda, which still counts as an action, so the row is enabled.
// Passing {} gives an empty function and, without a submenu, a disabled row.
MenuItem entry(const char* label, const char* icon = "", std::function<void()> action = [] {}) {
  MenuItem m;
  m.label = QString::fromUtf8(label);
  m.icon = QString::fromUtf8(icon);
  m.action = std::move(action);
  return m;
}

QImage rowImage(const MenuRowPainter& row) {
  QImage image(kRow, QImage::Format_ARGB32_Premultiplied);
  // The surface goes down first, as a panel would have it, so a row without a highlight can be
  // compared with a plain background.
  image.fill(AppPalette::current().surface);
  QPainter p(&image);
  row.paint(p, QSizeF(kRow));
  return image;
}

// Whether every pixel of an area has one colour.
bool isPlain(const QImage& image, const QRect& area, QRgb colour) {
  // QRect's bottom and right are the last pixels inside the area, hence <= in both loops.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != colour) return false;
  return true;
}

class MenuRowsTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Labels are drawn in these tests, so the bundled fonts must be registered before the first
    // row is painted.
    registerBundledFonts();
  }
};

TEST_F(MenuRowsTest, ARowIsEnabledByAnActionOrAFilledSubmenu) {
  MenuItem noSubmenu = entry("vide", "", {});
  MenuItem submenu = noSubmenu;
  submenu.submenu = {entry("PNG")};
  MenuItem separator = MenuItem::separatorItem();
  // The action is there to show that being a separator outweighs it.
  separator.action = [] {};
  const struct {
    const char* name;
    MenuItem item;
    bool enabled;
  } cases[] = {
      {"action", entry("Dupliquer"), true},
      {"no action, empty submenu", noSubmenu, false},
      {"no action, a submenu", submenu, true},
      {"a separator, even with an action", separator, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.item.isEnabled(), c.enabled);
    // A disabled row never lights up, hovered or not.
    EXPECT_EQ(MenuRowPainter::of(c.item, true).highlighted, c.enabled);
  }

  // Tapping the disabled row chooses nothing; the enabled one below it is chosen.
  MenuPanel panel({noSubmenu, entry("Coller")}, -100);
  std::vector<int> chosen;
  panel.onChoose = [&chosen](int i) { chosen.push_back(i); };
  panel.show();
  // Half a row below the padding is the middle of the first row; one row height further down is
  // the middle of the second.
  const QPoint origin = MenuPanel::boxOrigin().toPoint() + QPoint(40, int(kMenuPadding) + 16);
  QTest::mouseClick(&panel, Qt::LeftButton, {}, origin);
  QTest::mouseClick(&panel, Qt::LeftButton, {}, origin + QPoint(0, int(kMenuRowHeight)));
  // The index counts disabled rows too, so the second row reports 1.
  EXPECT_EQ(chosen, std::vector<int>{1});
  // The disabled row is drawn at 40 %: its darkest pixel is much lighter than the enabled row's.
  const auto darkest = [](const QImage& image) {
    int v = 255;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) v = std::min(v, qGray(image.pixel(x, y)));
    return v;
  };
  // Both rows have the same label and no hover, so opacity is the only difference. The margin of
  // 60 grey levels keeps small rendering differences from deciding the result.
  EXPECT_GT(darkest(rowImage(MenuRowPainter::of(noSubmenu, false))),
            darkest(rowImage(MenuRowPainter::of(entry("vide"), false))) + 60);
}

TEST_F(MenuRowsTest, TheLeadingSlotShowsTheTickTheIconOrNothing) {
  // All three start with the same icon and differ only in `checked`: unset leaves the slot to the
  // icon, true shows the tick, and false keeps the slot empty.
  MenuItem tickedWithIcon = entry("Produit", "dossier"), untickedWithIcon = tickedWithIcon, plainIcon = tickedWithIcon;
  tickedWithIcon.checked = true;
  untickedWithIcon.checked = false;
  const struct {
    const char* name;
    MenuItem item;
    std::optional<MenuRowLead> lead;
  } cases[] = {
      {"icon", plainIcon, MenuRowLead{QStringLiteral("dossier"), 16}},
      {"no icon", entry("Produit"), std::nullopt},
      {"ticked: the tick, not the icon", tickedWithIcon, MenuRowLead{QStringLiteral("valider"), 15}},
      {"unticked: nothing, not even the icon", untickedWithIcon, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(menuRowLead(c.item), c.lead);
  }
  // As drawn: a ticked row with an icon looks like a ticked row without one, an unticked row
  // with an icon like a plain row.
  MenuItem tickedOnly = entry("Produit");
  tickedOnly.checked = true;
  // Images compare by pixel, so any trace of the icon beneath the tick would fail here.
  EXPECT_EQ(rowImage(MenuRowPainter::of(tickedWithIcon, false)), rowImage(MenuRowPainter::of(tickedOnly, false)));
  EXPECT_NE(rowImage(MenuRowPainter::of(tickedWithIcon, false)), rowImage(MenuRowPainter::of(plainIcon, false)));
  EXPECT_EQ(rowImage(MenuRowPainter::of(untickedWithIcon, false)), rowImage(MenuRowPainter::of(entry("Produit"), false)));

  // A menu of kinds with one ticked entry: only that row's slot holds a mark.
  MenuItem normal = entry("Normal", "calques"), multiply = normal, screen = normal;
  normal.checked = true;
  multiply.checked = false;
  screen.checked = false;
  MenuPanel panel({multiply, normal, screen}, -100);
  const QImage image = panel.grab().toImage();
  const QRgb surface = AppPalette::current().surface.rgb();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QPoint row = MenuPanel::boxOrigin().toPoint() + QPoint(int(kMenuPadding), int(kMenuPadding + i * kMenuRowHeight));
    // A 16 px square set 8 px down is centred in the 32 px row. It must be plain for rows 0 and 2
    // and hold the tick for row 1.
    EXPECT_EQ(isPlain(image, QRect(row + QPoint(10, 8), QSize(16, 16)), surface), i != 1);
  }
}

TEST_F(MenuRowsTest, EmphasisAndDangerColourTheHighlight) {
  MenuItem plain = entry("Garder"), emphasis = entry("Oublier"), danger = entry("Supprimer"), both = entry("Supprimer");
  emphasis.emphasis = true;
  danger.danger = true;
  both.danger = true;
  both.emphasis = true;
  // Both flags are set on the item, yet the painter's state keeps one, so the highlight has a
  // single colour.
  EXPECT_FALSE(MenuRowPainter::of(both, true).emphasis);  // danger wins
  MenuItem onHover = entry("Quitter");
  onHover.dangerOnHover = true;
  EXPECT_FALSE(MenuRowPainter::of(onHover, false).danger);
  EXPECT_TRUE(MenuRowPainter::of(onHover, true).danger);

  // Past the label and the halftone (which fades out at 72 % of the row) only the fill shows.
  const QPoint fill(kRow.width() - 30, kRow.height() / 2);
  // The row is painted on each call under the style then in force, so style() has to come before
  // it.
  const auto fillOf = [&](const MenuItem& item) { return rowImage(MenuRowPainter::of(item, true)).pixelColor(fill).rgb(); };
  style(WindowStyle::ink);
  const AppPalette& pal = AppPalette::current();
  EXPECT_EQ(fillOf(plain), pal.ink.rgb());
  EXPECT_EQ(fillOf(emphasis), pal.accentStrong.rgb());
  EXPECT_EQ(fillOf(danger), pal.danger.rgb());
  // For these styles the test fixes no exact colours. It asks only that a plain highlight differs
  // from emphasis, from danger and from the bare surface.
  for (WindowStyle s : {WindowStyle::board, WindowStyle::tone, WindowStyle::balloon, WindowStyle::inkBalloon}) {
    SCOPED_TRACE(windowStyleId(s).toStdString());
    style(s);
    EXPECT_NE(fillOf(plain), fillOf(emphasis));
    EXPECT_NE(fillOf(plain), fillOf(danger));
    EXPECT_NE(fillOf(plain), AppPalette::current().surface.rgb());
  }
}

}  // namespace
}  // namespace quvrel::test
