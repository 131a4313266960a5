// The editor's side of the floating views over the recording fake engine: the reference picture
// it takes or refuses, and the minimap's moves of the view.
#include <gtest/gtest.h>

#include <QImage>

#include "base/async.h"
#include "bridge/engine_function_ids.h"
#include "core_test_util.h"
#include "editor_fixture.h"
#include "test_images.h"

namespace quvrel::test {
namespace {

class FloatingEditorTest : public EditorTest {
 protected:
  // Counts over the whole journal, which nothing here empties between steps, so a test that
  // provokes several failures has to compare running totals.
  int journalled(const QString& tag) {
    int n = 0;
    for (const JournalEntry& e : journalEntries()) n += e.tag == tag;
    return n;
  }
};

TEST_F(FloatingEditorTest, APictureWithoutPixelsIsRefusedAndTheWindowStaysAsItWas) {
  auto editor = settledEditor();
  const QSizeF before = editor->referenceSize();
  EXPECT_FALSE(editor->setReferenceImage(QImage()));
  EXPECT_FALSE(editor->referenceShown());
  EXPECT_EQ(editor->referenceSize(), before);
  EXPECT_EQ(editor->status(), editor->texts().text(QStringLiteral("reference_unreadable")));
  EXPECT_EQ(journalled(QStringLiteral("reference.image")), 1);

  // The same editor still accepts a good picture after the refusal. At a width of 300 this 2:1
  // picture takes 150 of height, so 34 of the expected 184 lie outside it.
  QImage wide(1000, 500, QImage::Format_RGB32);
  wide.fill(Qt::gray);
  EXPECT_TRUE(editor->setReferenceImage(wide));
  EXPECT_TRUE(editor->referenceShown());
  EXPECT_EQ(editor->referenceSize(), QSizeF(300, 184));
}

TEST_F(FloatingEditorTest, BytesThatAreNoPictureKeepTheCurrentReference) {
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"a PNG cut short", QByteArray("\x89PNG\r\n\x1a\n but no more", 20)},
      {"a PNG claiming 60 000 × 60 000 px", pngClaiming(60000, 60000)},
  };
  int failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto editor = settledEditor();
    QImage kept(64, 64, QImage::Format_RGB32);
    kept.fill(Qt::red);
    ASSERT_TRUE(editor->setReferenceImage(kept));
    // QImage gives a new key to changed or separately built pixels, so an equal key afterwards
    // shows that the very same image was kept, not merely one of the same size.
    const qint64 shown = editor->referenceImage().cacheKey();
    bool done = false;
    // The coroutine holds this raw pointer and a reference to done, so both must outlive it; the
    // wait for done comes before the iteration destroys them.
    EditorController* e = editor.get();
    startDetachedCall([e, &done, bytes = c.bytes]() -> QCoro::Task<> {
      auto setting = e->setReferenceFromBytes(bytes);
      co_await std::move(setting);
      done = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return done; }));
    EXPECT_EQ(editor->referenceImage().cacheKey(), shown);
    EXPECT_EQ(editor->status(), editor->texts().text(QStringLiteral("reference_unreadable")));
    // One entry for each refused input: the total is 1 after the first case and 2 after the
    // second, although each case has its own editor.
    EXPECT_EQ(journalled(QStringLiteral("reference.image")), ++failures);
  }
}

TEST_F(FloatingEditorTest, TheMinimapMovesTheViewThroughTheEngineAndRereadsIt) {
  auto editor = settledEditor();
  // Drops the calls made while the editor settled, so that the first id below belongs to
  // setViewport.
  clearCalls();
  editor->setViewport(QPointF(1500, 1000), QSizeF(900, 700));
  const QList<int> ids = callIds();
  ASSERT_FALSE(ids.isEmpty());
  EXPECT_EQ(ids.first(), functionId::engineShowSheetPoint);
  EXPECT_EQ(countCalls(functionId::engineShowSheetPoint), 1);
  EXPECT_GT(countCalls(functionId::engineViewState), 0) << "the view is read again";
  clearCalls();
  editor->setViewport(QPointF(10, 10), QSizeF(0, 0));
  EXPECT_TRUE(callIds().isEmpty()) << "no view to show it in";
}

TEST_F(FloatingEditorTest, TheReferenceWindowMovesWithinTheWorkspace) {
  auto editor = settledEditor();
  // Far to the left the window may overhang by 220, but its top stops at 0. Far to the right its
  // left edge stops at 1120, 80 short of the workspace's width of 1200.
  editor->moveReferenceWindow(QPointF(-5000, -5000), QSizeF(1200, 800));
  EXPECT_EQ(editor->referencePlace(), QPointF(-220, 0));
  editor->moveReferenceWindow(QPointF(5000, 5000), QSizeF(1200, 20));
  EXPECT_EQ(editor->referencePlace(), QPointF(1120, 0)) << "a workspace lower than the title bar";
  // Both directions overshoot: the width stops at its lower bound of 160, the height at its upper
  // bound of 900.
  editor->resizeReferenceWindow(QPointF(-5000, 5000));
  EXPECT_EQ(editor->referenceSize(), QSizeF(160, 900));
}

}  // namespace
}  // namespace quvrel::test
