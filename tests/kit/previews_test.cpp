/*
 * Checks the bubble preview, the font sample and the panel thumbnails from the inputs they get to
 * the picture they hold. Their engine calls land in a recording fake, which keeps the id, the
 * argument bytes and the port. Bubble renders and project info take a reply queued with pushReply
 * beforehand, while font samples and thumbnails are answered later by posting to the port of call
 * number i. The fake is shared by the whole process, and its call numbers start again at 0 after
 * each reset.
 */
#include <QBuffer>
#include <QTest>

#include <functional>
#include <memory>

#include "bridge/engine_function_ids.h"
#include "bridge/fake_engine_control.h"
#include "bridge/wire_writer.h"
#include "core/journal.h"
#include "core/project_thumbnails.h"
#include "kit/engine_previews.h"
#include "kit_fixture.h"
#include "test_env.h"

namespace quvrel::test {
namespace {

using bridge::WireWriter;

// The rows need no padding at four bytes per pixel, so the copy holds exactly width × height × 4
// bytes: a 10 × 10 image gives 400. The bytes are copied out because the image dies at the end of
// the function.
QByteArray rgbaPixels(QSize size, QColor colour) {
  QImage image(size, QImage::Format_RGBA8888);
  image.fill(colour);
  return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

// Thumbnails travel as an encoded PNG, not as raw pixels like the other previews, so the picture
// is saved into memory first.
QByteArray pngOf(QColor colour) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Only the ids are filled in: they are what the thumbnail calls carry, and the order of the list
// sets the order in which panels are asked for.
PageInfo pageWithPanels(quint64 pageId, std::initializer_list<quint64> panelIds) {
  PageInfo page;
  page.id = pageId;
  for (quint64 id : panelIds) {
    PanelInfo panel;
    panel.id = id;
    page.panels.append(panel);
  }
  return page;
}

// The previews go through the program's bridge, over the recording fake engine.
class PreviewTest : public KitTest {
 protected:
  static FakeEngine& fake() { return processFakeEngine(); }
  void SetUp() override {
    KitTest::SetUp();
    // Without this, calls recorded by an earlier test would shift the numbers that call(i) and
    // answer(i) rely on.
    fake().reset();
  }

  // A framed reply: success (action 0) and the result, or an error (action 1) and its text.
  static QByteArray success(const std::function<void(WireWriter&)>& result) {
    return writtenBytes(*fake().library(), [&](WireWriter& w) {
      w.putUint8(0);
      result(w);
    });
  }
  // The same frame as success but with a text after the tag, so a failure arrives as a normal
  // message and it is the code under test that must turn it into an error.
  static QByteArray failure(const QString& text) {
    return writtenBytes(*fake().library(), [&](WireWriter& w) {
      w.putUint8(1);
      w.putText(text);
    });
  }
  static QByteArray pixelsReply(QSize size, QColor colour) {
    return success([&](WireWriter& w) { w.putBytes(rgbaPixels(size, colour)); });
  }
  // An empty optional is still a success: it says that the panel has no image, which differs from
  // a failed call and must not be journalled.
  static QByteArray thumbnailReply(std::optional<QByteArray> png) {
    return success([&](WireWriter& w) { w.putOptional(png, [](WireWriter& o, const QByteArray& b) { o.putBytes(b); }); });
  }
  // Expected arguments are written with the same writer the bridge uses, so a comparison of bytes
  // checks the order, the width and the value of each argument at once.
  static QByteArray argumentsOf(const std::function<void(WireWriter&)>& write) {
    return writtenBytes(*fake().library(), write);
  }
  // The fake's call i, once it has come.
  static FakeCall call(int i) {
    // The wait runs the event loop, so calls sent from a resumed coroutine can still appear. It is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value; the empty
    // FakeCall below then avoids an index out of range.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake().calls().size() > i; }, 2000)) << "no call " << i;
    const QList<FakeCall> calls = fake().calls();
    return calls.size() > i ? calls[i] : FakeCall{};
  }
  // Replies are matched by port, not by order, so a test can answer call 1 before call 0. A failed
  // ASSERT leaves only this helper, and the calling test goes on.
  static void answer(int i, const QByteArray& reply) { ASSERT_TRUE(fake().post(call(i).port, reply)); }
  // One round may only resume a coroutine that queues further work, hence several. Checks that
  // nothing more happens call this first, as they have no event to wait for.
  static void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(PreviewTest, BubblePreviewRendersThroughTheSheetAndOnlyForANewKey) {
  const DrawingSession sheet = DrawingSession::adopt(0x5151, 0, fake().library());
  BubbleStylePatch patch;
  patch.shape = QStringLiteral("nuage");
  patch.wobble = 0.25;
  BubblePreview preview;
  EXPECT_TRUE(preview.showsPlaceholder());
  // The render is not an async call, so its reply has to be in the queue before the inputs are
  // set.
  fake().pushReply(pixelsReply(BubblePreview::kSize, Qt::red));
  preview.setInputs({sheet, 7, QStringLiteral("round"), QStringLiteral("Salut !"), patch});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.showsPlaceholder(); }, 2000));
  EXPECT_EQ(preview.image().size(), BubblePreview::kSize);
  EXPECT_EQ(preview.image().pixelColor(3, 3), QColor(Qt::red));
  // The key joins the style id, the bubble id and the text. The patch is left out of it, which is
  // why another patch alone does not lead to a new render further down.
  EXPECT_EQ(preview.loader()->imageKey(), QStringLiteral("round|7|Salut !"));

  const FakeCall first = call(0);
  EXPECT_EQ(first.id, functionId::engineBubblePreview);
  EXPECT_FALSE(first.async);
  // The order is part of the contract with the engine: sheet, bubble id, patch, text, then width
  // and height in pixels.
  EXPECT_EQ(first.bytes, argumentsOf([&](WireWriter& w) {
              w.putHandle(sheet);
              w.putUint64(7);
              patch.encode(w);
              w.putText(QStringLiteral("Salut !"));
              w.putInt32(146);
              w.putInt32(92);
            }));

  // The same three key inputs ask for nothing, even with another style patch.
  BubbleStylePatch other;
  other.border = QStringLiteral("double");
  preview.setInputs({sheet, 7, QStringLiteral("round"), QStringLiteral("Salut !"), other});
  // Give an unwanted second call the time to show up before counting.
  settle();
  EXPECT_EQ(fake().calls().size(), 1);

  // Another bubble id renders again; without a sheet nothing is asked at all.
  fake().pushReply(pixelsReply(BubblePreview::kSize, Qt::blue));
  preview.setInputs({sheet, 8, QStringLiteral("round"), QStringLiteral("Salut !"), other});
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.image().pixelColor(3, 3) == QColor(Qt::blue); }, 2000));
  // Bubble 9 would make a new key, so only the empty session can be what keeps the count at 2.
  preview.setInputs({DrawingSession(), 9, QStringLiteral("round"), QStringLiteral("Salut !"), other});
  settle();
  EXPECT_EQ(fake().calls().size(), 2);
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A render that fails (the engine does not draw it yet, or answers with the wrong amount of pixels)
// leaves the empty box, or the image held before, and is journalled under the preview's tag.
TEST_F(PreviewTest, AFailingEngineCallLeavesThePlaceholder) {
  const DrawingSession sheet = DrawingSession::adopt(0x5252, 0, fake().library());
  {
    SCOPED_TRACE("bubble, not implemented");
    BubblePreview preview;
    fake().pushReply(failure(QStringLiteral("not implemented: engineCall25")));
    preview.setInputs({sheet, 1, QStringLiteral("k"), QStringLiteral("txt"), {}});
    // A failed render changes no picture, so the warning is the one sign that it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.isEmpty(); }, 2000));
    EXPECT_TRUE(preview.showsPlaceholder());
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("bubblePreview: "))) << warnings.first().toStdString();
  }
  {
    SCOPED_TRACE("bubble, short pixels after a good image");
    warnings.clear();
    BubblePreview preview;
    fake().pushReply(pixelsReply(BubblePreview::kSize, Qt::green));
    preview.setInputs({sheet, 1, QStringLiteral("k"), QStringLiteral("txt"), {}});
    // A well-framed success whose content is too small: 10 × 10 × 4 is 400 bytes, where 146 × 92 ×
    // 4 is 53728. The size has to be checked before the bytes are read as an image.
    fake().pushReply(pixelsReply(QSize(10, 10), Qt::red));
    preview.setInputs({sheet, 2, QStringLiteral("k"), QStringLiteral("txt"), {}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.isEmpty(); }, 2000));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("bubblePreview: FormatException: the engine's preview holds 400 "
                                                   "bytes, not 146 × 92 × 4")});
    EXPECT_EQ(preview.image().pixelColor(0, 0), QColor(Qt::green));
    // The key stays with the picture that is shown, bubble 1, and does not move on to the failed
    // request for bubble 2.
    EXPECT_EQ(preview.loader()->imageKey(), QStringLiteral("k|1|txt"));
  }
  {
    SCOPED_TRACE("font sample, not implemented");
    warnings.clear();
    // The bubble renders above were recorded too; after the reset the font request is call 0
    // again.
    fake().reset();
    FontSample sample;
    sample.setInputs(QStringLiteral("Geist"), QStringLiteral("Abc"), QStringLiteral("1"));
    answer(0, failure(QStringLiteral("not implemented: engineCall223")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warnings.isEmpty(); }, 2000));
    EXPECT_TRUE(sample.showsPlaceholder());
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("fontSample: "))) << warnings.first().toStdString();
  }
}

TEST_F(PreviewTest, FontSampleKeepsTheNewestResultAndFollowsTheInk) {
  FontSample sample;
  // Three settings make two requests: the second has a new family, the third repeats the key of a
  // request still on its way. So a key counts as taken when it is asked for, not when its picture
  // arrives.
  sample.setInputs(QStringLiteral("Geist"), QStringLiteral("Abc"), QStringLiteral("1"));
  sample.setInputs(QStringLiteral("Newsreader"), QStringLiteral("Abc"), QStringLiteral("1"));
  sample.setInputs(QStringLiteral("Newsreader"), QStringLiteral("Abc"), QStringLiteral("1"));  // nothing new
  // Waiting for call 1 first makes sure both requests are in; the settle after it leaves room for
  // a wrong third one.
  ASSERT_EQ(call(1).id, functionId::engineFontSample);
  settle();
  EXPECT_EQ(fake().calls().size(), 2);
  const QColor ink = AppPalette::current().ink;
  EXPECT_TRUE(call(1).async);
  EXPECT_EQ(call(1).bytes, argumentsOf([&](WireWriter& w) {
              w.putText(QStringLiteral("Newsreader"));
              w.putText(QStringLiteral("Abc"));
              w.putFloat32(18);
              w.putInt32(236);
              w.putInt32(180);
              // An opaque colour has its top byte set, which is above the range of a signed 32-bit
              // value. The cast keeps the same 32 bits, and the arguments are compared bit for
              // bit.
              w.putInt32(qint32(ink.rgba()));
            }));

  // The newer answer comes first; the older one, arriving late, is dropped unseen.
  answer(1, pixelsReply(FontSample::kSize, Qt::blue));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sample.showsPlaceholder(); }, 2000));
  // Were the arrival order to decide, this red picture of the Geist request would replace the blue
  // Newsreader one.
  answer(0, pixelsReply(FontSample::kSize, Qt::red));
  settle();
  EXPECT_EQ(sample.image().pixelColor(5, 5), QColor(Qt::blue));
  // The ink is part of the key, so a change of palette makes the old key stale although family and
  // text stay the same.
  EXPECT_EQ(sample.loader()->imageKey(), FontSample::keyFor(QStringLiteral("Newsreader"), QStringLiteral("Abc"),
                                                            QStringLiteral("1"), ink));

  // The dark palette has another ink: the sample is drawn again in it.
  style(WindowStyle::board, true);
  const FakeCall redraw = call(2);
  // The ink is the last argument and takes four bytes, so the tail of the call is enough to show
  // which colour was asked for.
  EXPECT_EQ(redraw.bytes.right(4), argumentsOf([&](WireWriter& w) { w.putInt32(qint32(AppPalette::current().ink.rgba())); }));
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreviewTest, AClearedPreviewDropsItsPictureAndALateAnswerAndRendersAgain) {
  FontSample sample;
  sample.setInputs(QStringLiteral("Geist"), QStringLiteral("Abc"), QStringLiteral("1"));
  answer(0, pixelsReply(FontSample::kSize, Qt::blue));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sample.showsPlaceholder(); }, 2000));
  // This leaves a second request open while the blue picture of the first is still shown, so the
  // clear has both a picture and a pending answer to drop.
  sample.setInputs(QStringLiteral("Newsreader"), QStringLiteral("Abc"), QStringLiteral("1"));
  sample.loader()->clear();
  EXPECT_TRUE(sample.showsPlaceholder());
  // With an empty key the next setInputs cannot be taken for a repeat, which is what lets the same
  // inputs render again below.
  EXPECT_TRUE(sample.loader()->imageKey().isEmpty());
  // The answer to the request before the clear comes late: nobody sees it.
  answer(1, pixelsReply(FontSample::kSize, Qt::red));
  settle();
  EXPECT_TRUE(sample.showsPlaceholder());
  // The same inputs ask again once cleared.
  sample.setInputs(QStringLiteral("Newsreader"), QStringLiteral("Abc"), QStringLiteral("1"));
  // Counted without a wait: the request goes out before setInputs returns.
  ASSERT_EQ(fake().calls().size(), 3);
  answer(2, pixelsReply(FontSample::kSize, Qt::green));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sample.showsPlaceholder(); }, 2000));
  EXPECT_EQ(sample.image().pixelColor(5, 5), QColor(Qt::green));
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreviewTest, AResultArrivingAfterItsControlIsGoneIsDropped) {
  {
    auto* sample = new FontSample;
    sample->setInputs(QStringLiteral("Geist"), QStringLiteral("Abc"), QStringLiteral("1"));
    // The call is copied while the control lives, because its port is needed once the control is
    // gone.
    const FakeCall pending = call(0);
    delete sample;
    // The post must succeed, so the port still listens after the delete. The answer is really
    // delivered, and the resumed code has to find out that its control no longer exists.
    ASSERT_TRUE(fake().post(pending.port, pixelsReply(FontSample::kSize, Qt::red)));
    settle();
  }
  {
    fake().reset();
    auto* thumbs = new ProjectThumbnails;
    ProjectInfo info;
    info.pages = {pageWithPanels(1, {11})};
    // Call 0 is the project info, answered from the queue inside setProject; call 1 is then the
    // first thumbnail, which waits on its port.
    fake().pushReply(success([&](WireWriter& w) { info.encode(w); }));
    thumbs->setProject(ProjectHandle::adopt(0xC1, 0, fake().library()));
    const FakeCall pending = call(1);
    EXPECT_EQ(pending.id, functionId::engineProjectThumbnail);
    delete thumbs;
    ASSERT_TRUE(fake().post(pending.port, thumbnailReply(pngOf(Qt::red))));
    settle();
    EXPECT_EQ(fake().calls().size(), 2);  // the loop stopped with its holder
  }
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PreviewTest, ProjectThumbnailsFollowTheProjectAndDropTheFormerOnes) {
  Journal journal(freshDir(QStringLiteral("thumbnail-journal")));
  // Declared after the journal, so it is destroyed before it and never refers to a journal that is
  // gone.
  ScopedJournal scoped(journal);
  const ProjectHandle album = ProjectHandle::adopt(0xA1, 0, fake().library());
  ProjectInfo albumInfo;
  albumInfo.title = QStringLiteral("Album");
  albumInfo.pages = {pageWithPanels(10, {101, 102}), pageWithPanels(20, {201})};
  fake().pushReply(success([&](WireWriter& w) { albumInfo.encode(w); }));
  ProjectThumbnails thumbs;
  QList<quint64> arrived;
  QObject::connect(&thumbs, &ProjectThumbnails::thumbnailArrived, [&](quint64 id) { arrived << id; });
  thumbs.setProject(album);
  // No wait is needed: the outline is read inside setProject, and only the images come later.
  ASSERT_TRUE(thumbs.outline().has_value());
  EXPECT_EQ(thumbs.outline()->title, QStringLiteral("Album"));
  EXPECT_EQ(call(0).id, functionId::engineProjectInfo);

  // Panel by panel, in page order: an image, a failure (journalled, the next one follows) and nothing.
  EXPECT_EQ(call(1).bytes, argumentsOf([&](WireWriter& w) {
              w.putHandle(album);
              w.putUint64(101);
            }));
  // Panels are asked for one at a time, each after the answer to the one before. Calls 1, 2 and 3
  // therefore stand for panels 101, 102 and 201, and answer() waits for each to come.
  answer(1, thumbnailReply(pngOf(Qt::red)));
  answer(2, failure(QStringLiteral("panel 102 is damaged")));
  answer(3, thumbnailReply(std::nullopt));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !thumbs.loading(); }, 2000));
  // Only a real image is announced; neither the failure of 102 nor the missing image of 201 emits
  // the signal.
  EXPECT_EQ(arrived, QList<quint64>{101});
  EXPECT_EQ(thumbs.image(101).pixelColor(1, 1), QColor(Qt::red));
  EXPECT_TRUE(thumbs.image(102).isNull());
  // Entries are written in the background, so reading without this wait could miss the one
  // expected here.
  journal.waitForPendingWrites();
  QFuture<QList<JournalEntry>> reading = journal.readEntries();
  const QList<JournalEntry> entries = reading.result();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].tag, QStringLiteral("project.thumbnail"));
  EXPECT_EQ(entries[0].level, QStringLiteral("ERROR"));  // not one of the known user errors
  EXPECT_TRUE(entries[0].body.contains(QStringLiteral("panel 102 is damaged")));

  // The same project object asks for nothing more.
  thumbs.setProject(album);
  settle();
  // Four calls are the project info and the three panels from the first setProject.
  EXPECT_EQ(fake().calls().size(), 4);

  // Another project: the former images go at once, and a late answer of the former project is dropped.
  const ProjectHandle sheet = ProjectHandle::adopt(0xB2, 0, fake().library());
  ProjectInfo sheetInfo;
  sheetInfo.pages = {pageWithPanels(30, {301})};
  ProjectThumbnails other;
  // Numbers start again for the second object: 0 is the album info, 1 and 2 are panels 101 and
  // 102, 3 is the sheet info and 4 is panel 301.
  fake().reset();
  fake().pushReply(success([&](WireWriter& w) { albumInfo.encode(w); }));
  other.setProject(album);
  answer(1, thumbnailReply(pngOf(Qt::red)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return other.images().size() == 1; }, 2000));
  // Panel 102 stays unanswered on purpose, so the album's loop is still waiting when the project
  // changes.
  const FakeCall lateAlbum = call(2);
  fake().pushReply(success([&](WireWriter& w) { sheetInfo.encode(w); }));
  other.setProject(sheet);
  EXPECT_TRUE(other.images().empty());
  EXPECT_EQ(other.outline()->pages.size(), 1);
  const FakeCall sheetPanel = call(4);
  EXPECT_EQ(sheetPanel.bytes, argumentsOf([&](WireWriter& w) {
              w.putHandle(sheet);
              w.putUint64(301);
            }));
  // The old answer is posted first, while the new project is still loading, which is when a mix-up
  // of the two loops would do harm.
  ASSERT_TRUE(fake().post(lateAlbum.port, thumbnailReply(pngOf(Qt::green))));
  ASSERT_TRUE(fake().post(sheetPanel.port, thumbnailReply(pngOf(Qt::blue))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !other.loading(); }, 2000));
  settle();
  EXPECT_EQ(other.images().size(), 1u);
  EXPECT_EQ(other.image(301).pixelColor(1, 1), QColor(Qt::blue));
  // Had the album's loop gone on, it would have asked for panel 201 as a sixth call.
  EXPECT_EQ(fake().calls().size(), 5);  // the album's loop stopped at its late answer

  // A closed project clears everything.
  other.setProject(ProjectHandle());
  EXPECT_TRUE(other.images().empty());
  EXPECT_FALSE(other.outline().has_value());
}

}  // namespace
}  // namespace quvrel::test
