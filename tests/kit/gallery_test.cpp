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
      for (int page = 0; page < KitGallery::kPages; ++page) {
        KitGallery gallery(page);
        gallery.resize(1500, 960);
        const QImage image = gallery.grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 4).rgb(), AppPalette::current().background.rgb());
        // A good share of the page is drawn (a blank or half-built page would not be).
        int drawn = 0, samples = 0;
        for (int y = 0; y < image.height(); y += 4)
          for (int x = 0; x < image.width(); x += 4, ++samples)
            if (image.pixelColor(x, y).rgb() != AppPalette::current().background.rgb()) ++drawn;
        EXPECT_GT(drawn, samples / 20) << "page " << page;
      }
    }
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace quvrel::test
