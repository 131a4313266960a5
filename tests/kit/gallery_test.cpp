#include <QImage>

#include "core/fonts.h"
#include "kit/gallery/kit_gallery.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

class GalleryTest : public KitTest {};

// The gallery holds every control of the kit: rendering it in each style, light and dark, draws
// every painter, decoration, icon and tip without a warning.
TEST_F(GalleryTest, RendersInEveryStyleLightAndDark) {
  registerBundledFonts();
  for (WindowStyle s : enumValues<WindowStyle>())
    for (bool dark : {false, true}) {
      SCOPED_TRACE(windowStyleId(s).toStdString() + (dark ? " dark" : " light"));
      style(s, dark);
      KitGallery gallery;
      gallery.resize(1500, 900);
      const QImage image = gallery.grab().toImage();
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 4).rgb(), AppPalette::current().background.rgb());
      // Something beyond the background was drawn in the middle band.
      int other = 0;
      for (int x = 0; x < image.width(); x += 3)
        if (image.pixelColor(x, 330).rgb() != AppPalette::current().background.rgb()) ++other;
      EXPECT_GT(other, 20);
    }
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace quvrel::test
