/*
 * Checks the smaller kit parts: the keyed preview loader, the preview size rule, the slider, the
 * switch, the busy indicators and the text prompt. Renders are coroutines with a chosen delay, so
 * a test can make an older one finish after a newer one. The prompt tests drive the real dialog
 * inside a shown window and then wait for the task that carries its result.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

#include "base/async.h"
#include "kit/busy_indicators.h"
#include "kit/buttons.h"
#include "kit/dialog_route.h"
#include "kit/overlay.h"
#include "kit/preview_image.h"
#include "kit/text_field.h"
#include "kit/text_prompt.h"
#include "kit/themed_switch.h"
#include "kit/value_slider.h"
#include "kit_fixture.h"

namespace quvrel::test {
namespace {

using namespace std::chrono_literals;

// The returned lambda is itself a coroutine, and the colour is read from the lambda object after
// the delay. Whoever calls it has to keep that object alive until the task is done.
PreviewImage::Render slowImage(std::chrono::milliseconds wait, QColor colour) {
  return [wait, colour]() -> QCoro::Task<QImage> {
    co_await delay(wait);
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    co_return image;
  };
}

class SmallPartsTest : public KitTest {};

TEST_F(SmallPartsTest, PreviewsRenderOnlyForANewKeyAndKeepTheNewestResult) {
  PreviewImage preview;
  EXPECT_TRUE(preview.request(QStringLiteral("a|1|Bonjour"), slowImage(60ms, Qt::red)));
  EXPECT_FALSE(preview.request(QStringLiteral("a|1|Bonjour"), slowImage(1ms, Qt::green)));  // same key: nothing
  EXPECT_TRUE(preview.request(QStringLiteral("a|2|Bonjour"), slowImage(5ms, Qt::blue)));
  // Longer than the slowest render of 60 ms, so the late red result has really arrived before the
  // check.
  QTest::qWait(120);
  // The older render finished last and was dropped.
  EXPECT_EQ(preview.imageKey(), QStringLiteral("a|2|Bonjour"));
  EXPECT_EQ(preview.image().pixelColor(0, 0), QColor(Qt::blue));
  // Three requests but two generations: the one refused for its repeated key does not count.
  EXPECT_EQ(preview.generation(), 2);
}

TEST_F(SmallPartsTest, AResultArrivingAfterThePreviewIsGoneIsDropped) {
  auto* preview = new PreviewImage;
  int changes = 0;
  QObject::connect(preview, &PreviewImage::imageChanged, [&] { ++changes; });
  preview->request(QStringLiteral("k"), slowImage(20ms, Qt::red));
  delete preview;
  // The render ends at 20 ms, well within this wait, with its preview already deleted.
  QTest::qWait(60);
  EXPECT_EQ(changes, 0);
}

TEST_F(SmallPartsTest, PreviewSizesClampTheRatio) {
  // The ratio is held between 1 and 3: 4 becomes 3 and gives 438 × 276, 0.5 becomes 1 and leaves
  // the size alone, and 1.5 is used as it is.
  EXPECT_EQ(previewPixelSize({146, 92}, 4), QSize(438, 276));
  EXPECT_EQ(previewPixelSize({146, 92}, 0.5), QSize(146, 92));
  EXPECT_EQ(previewPixelSize({236, 180}, 1.5), QSize(354, 270));
}

TEST_F(SmallPartsTest, SliderSwitchAndIndicators) {
  EXPECT_DOUBLE_EQ(ValueSlider::valueAt(-5, 100), 0);
  EXPECT_DOUBLE_EQ(ValueSlider::valueAt(150, 100), 1);
  EXPECT_DOUBLE_EQ(ValueSlider::valueAt(25, 100), 0.25);
  std::vector<double> ends;
  // The track is 100 wide, so the click at x 25 below ends at 0.25, and the end callback must fire
  // once for it.
  ValueSlider slider({0.5, {}, [&](double v) { ends.push_back(v); }, true, 100.0});
  slider.show();
  QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(25, 11));
  EXPECT_EQ(ends, std::vector<double>{0.25});

  style(WindowStyle::board);
  EXPECT_DOUBLE_EQ(ThemedSwitch::trackRadius(), 3);
  EXPECT_DOUBLE_EQ(ThemedSwitch::thumbSide(), 14);
  style(WindowStyle::balloon);
  EXPECT_DOUBLE_EQ(ThemedSwitch::trackRadius(), 99);
  style(WindowStyle::inkBoard);
  EXPECT_DOUBLE_EQ(ThemedSwitch::thumbSide(), 12);

  // Halfway through the cycle the middle dot is the lit one and both neighbours are dim; at 0.1 it
  // is still the first dot's turn.
  EXPECT_EQ(cyclingDotOpacity(0, 0.5), 0.3);
  EXPECT_EQ(cyclingDotOpacity(1, 0.5), 1);
  EXPECT_EQ(cyclingDotOpacity(2, 0.5), 0.3);
  EXPECT_EQ(cyclingDotOpacity(0, 0.1), 1);
  EXPECT_DOUBLE_EQ(indeterminateBlockAlignment(0), -1.6);
  EXPECT_DOUBLE_EQ(indeterminateBlockAlignment(1), 1.6);
}

TEST_F(SmallPartsTest, TextPromptTrimsTheEntryAndCancelGivesNone) {
  KitSettings::instance().setReducedMotion(true);
  QWidget window;
  window.resize(700, 500);
  window.show();
  // Looked up again at each use, because every prompt opens its own dialog with its own field.
  const auto field = [&]() -> AppTextField* {
    return Overlay::find(&window)->findChild<DialogRoute*>()->findChild<AppTextField*>();
  };
  // The task starts at once, before anyone awaits it, so the field can be looked up on the next
  // line.
  auto task = showTextPrompt(&window, QStringLiteral("Annuler"), QStringLiteral("Renommer"), QStringLiteral("Calque 1"),
                             QStringLiteral("Renommer le calque"));
  auto* line = qobject_cast<QLineEdit*>(field()->editor());
  ASSERT_NE(line, nullptr);
  // The initial text is selected, so typing replaces it.
  EXPECT_EQ(line->selectedText(), QStringLiteral("Calque 1"));
  field()->setText(QStringLiteral("  abc "));
  QTest::keyClick(line, Qt::Key_Return);
  EXPECT_EQ(QCoro::waitFor(task), std::optional<QString>(QStringLiteral("abc")));
  // Closed dialogs are deleted later by an event. Without this flush the lookup could find the
  // first prompt's field while the second is open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  auto cancelled = showTextPrompt(&window, QStringLiteral("Annuler"), QStringLiteral("Renommer"), {}, QStringLiteral("?"));
  field()->setText(QString(61, QLatin1Char('x')));
  // The prompt caps its entry at 60 characters, and the 61st is cut even when the text is set by
  // code.
  EXPECT_EQ(field()->text().size(), 60);
  for (SecondaryButton* b : Overlay::find(&window)->findChildren<SecondaryButton*>())
    if (b->isVisible()) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 20));
  // Cancelling gives no value at all, though the field holds a valid text.
  EXPECT_EQ(QCoro::waitFor(cancelled), std::nullopt);
}

}  // namespace
}  // namespace quvrel::test
