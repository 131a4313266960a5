#include <gtest/gtest.h>

#include "bridge/engine_function_ids.h"
#include "core_test_util.h"
#include "editor_fixture.h"
#include "lettering/lettering_controller.h"
#include "tools/brush_library.h"

namespace quvrel::test {
namespace {

class ToolSelection : public EditorTest {
 protected:
  void TearDown() override {
    BrushLibrary::instance().clear();
    EditorTest::TearDown();
  }

  // Lets the engine take the brush pushed last and waits for the cursor size to be read back.
  void acceptBrushPush(EditorController& editor) {
    const int reads = countCalls(functionId::engineBrushCursorSize);
    ASSERT_TRUE(answerAsync(functionId::engineSetBrush, okReply()));
    ASSERT_TRUE(processEventsUntil([&] { return countCalls(functionId::engineBrushCursorSize) > reads; }));
    QCoreApplication::processEvents();
    (void)editor;
  }

  // The brush settings the engine was sent last.
  BrushSettings lastBrushSent() {
    const QList<FakeCall> pushes = callsOf(functionId::engineSetBrush);
    EXPECT_FALSE(pushes.isEmpty());
    return pushes.isEmpty() ? BrushSettings{} : sentRecord<BrushSettings>(pushes.last());
  }

  static QStringList ids(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromLatin1(n);
    return out;
  }
};

TEST_F(ToolSelection, LastAndRecentBrushes) {
  auto editor = settledEditor();

  // An id that is neither a known brush nor a tool changes nothing and asks the engine nothing.
  editor->selectTool(QStringLiteral("crayon"));
  clearCalls();
  editor->selectTool(QStringLiteral("truelle"));
  EXPECT_EQ(editor->currentTool(), QStringLiteral("crayon"));
  EXPECT_EQ(editor->recentBrushes(), ids({"crayon"}));
  EXPECT_TRUE(callIds().isEmpty());

  // The eraser is not a brush to remember.
  editor->selectTool(QStringLiteral("gomme"));
  EXPECT_EQ(editor->currentTool(), QStringLiteral("gomme"));
  EXPECT_EQ(editor->lastBrush(), QStringLiteral("crayon"));
  EXPECT_EQ(editor->recentBrushes(), ids({"crayon"}));

  // Seven brushes keep the six newest, newest first; choosing one again only moves it.
  for (const char* id : {"pinceau", "stylo", "plume", "feutre", "fusain", "lettrage"})
    editor->selectTool(QString::fromLatin1(id));
  EXPECT_EQ(editor->recentBrushes(), ids({"lettrage", "fusain", "feutre", "plume", "stylo", "pinceau"}));
  editor->selectTool(QStringLiteral("plume"));
  EXPECT_EQ(editor->recentBrushes(), ids({"plume", "lettrage", "fusain", "feutre", "stylo", "pinceau"}));
  EXPECT_EQ(editor->lastBrush(), QStringLiteral("plume"));
}

TEST_F(ToolSelection, ToolsThatAreNotBrushesHideTheCursorAndBrushesBringTheirOwnBack) {
  auto editor = settledEditor();
  editor->selectTool(QStringLiteral("pipette"));
  EXPECT_EQ(editor->brushCursorSize(), 0.0);
  EXPECT_EQ(countCalls(functionId::engineSetBrush), 0);
  EXPECT_TRUE(editor->isNonBrushTool());

  fake().setStandingReply(functionId::engineBrushCursorSize,
                          okReply([](bridge::WireWriter& w) { w.putFloat32(20.0); }));
  editor->selectTool(QStringLiteral("stylo"));
  EXPECT_EQ(lastBrushSent().brush, QStringLiteral("stylo"));
  EXPECT_EQ(lastBrushSent().size, 12.0);
  EXPECT_EQ(lastBrushSent().colour, qint32(0xFF1A1612));
  acceptBrushPush(*editor);
  EXPECT_EQ(editor->brushCursorSize(), 20.0);
}

TEST_F(ToolSelection, EachBrushKeepsItsSettingsAndToolsUseTheLastBrush) {
  auto editor = settledEditor();
  editor->selectTool(QStringLiteral("crayon"));
  editor->setBrushSize(30);
  editor->selectTool(QStringLiteral("stylo"));
  editor->setBrushSize(500);  // bounded to 120
  EXPECT_EQ(lastBrushSent().size, 120.0);

  // While the fill tool is current the stylo's settings are in force, and a change goes to them.
  editor->selectTool(QStringLiteral("pot"));
  EXPECT_EQ(editor->currentBrushSettings().brush, QStringLiteral("stylo"));
  editor->setBrushOpacity(0.0);  // bounded to 0.01
  EXPECT_DOUBLE_EQ(editor->brushSettings().value(QStringLiteral("stylo")).opacity, 0.01);

  clearCalls();
  editor->selectTool(QStringLiteral("crayon"));
  EXPECT_EQ(lastBrushSent().brush, QStringLiteral("crayon"));
  EXPECT_EQ(lastBrushSent().size, 30.0);
  editor->selectTool(QStringLiteral("stylo"));
  EXPECT_EQ(lastBrushSent().size, 120.0);
  EXPECT_FLOAT_EQ(float(lastBrushSent().opacity), 0.01f);  // a float on the wire
}

TEST_F(ToolSelection, ImportedBrushesAskTheEngineOnFirstUse) {
  auto editor = settledEditor();
  ImportedBrushSet set;
  set.id = QStringLiteral("set");
  for (const char* id : {"imp:encre", "imp:vide"}) {
    ImportedBrush brush;
    brush.id = QString::fromLatin1(id);
    brush.name = brush.id.mid(4);
    set.brushes.append(brush);
  }
  BrushLibrary::instance().replaceOrAddSet(set);

  // Not in the library: the engine is not asked.
  editor->selectTool(QStringLiteral("imp:ailleurs"));
  EXPECT_EQ(countCalls(functionId::engineBrushSettings), 0);
  EXPECT_EQ(editor->currentTool(), QStringLiteral("pinceau"));

  // The engine does not know it: it cannot be selected.
  fake().pushReplyFor(functionId::engineBrushSettings, okReply([](bridge::WireWriter& w) { w.putBool(false); }));
  editor->selectTool(QStringLiteral("imp:vide"));
  EXPECT_EQ(editor->currentTool(), QStringLiteral("pinceau"));

  fake().pushReplyFor(functionId::engineBrushSettings, okReply([](bridge::WireWriter& w) {
                        w.putBool(true);
                        brush(QStringLiteral("imp:encre"), 42).encode(w);
                      }));
  editor->selectTool(QStringLiteral("imp:encre"));
  EXPECT_EQ(editor->currentTool(), QStringLiteral("imp:encre"));
  EXPECT_EQ(editor->lastBrush(), QStringLiteral("imp:encre"));
  EXPECT_EQ(lastBrushSent().size, 42.0);
  // Its settings are kept: the engine is asked once.
  editor->selectTool(QStringLiteral("crayon"));
  editor->selectTool(QStringLiteral("imp:encre"));
  EXPECT_EQ(countCalls(functionId::engineBrushSettings), 2);
}

TEST_F(ToolSelection, ImportedBrushesThatWentAwayAreForgotten) {
  auto editor = settledEditor();
  ImportedBrushSet set;
  set.id = QStringLiteral("set");
  for (const char* id : {"imp:a", "imp:b", "imp:c"}) {
    ImportedBrush b;
    b.id = QString::fromLatin1(id);
    b.name = b.id;
    set.brushes.append(b);
  }
  BrushLibrary::instance().replaceOrAddSet(set);
  for (const char* id : {"imp:a", "imp:b", "imp:c"}) {
    fake().pushReplyFor(functionId::engineBrushSettings, okReply([id](bridge::WireWriter& w) {
                          w.putBool(true);
                          brush(QString::fromLatin1(id), 10).encode(w);
                        }));
    editor->selectTool(QString::fromLatin1(id));
  }
  editor->selectTool(QStringLiteral("pot"));
  ASSERT_EQ(editor->recentBrushes().mid(0, 3), ids({"imp:c", "imp:b", "imp:a"}));

  // A brush only among the recent ones leaves the list and its settings; the rest stays.
  set.brushes.removeAt(0);
  BrushLibrary::instance().replaceOrAddSet(set);
  editor->forgetMissingImportedBrushes();
  EXPECT_EQ(editor->recentBrushes().mid(0, 2), ids({"imp:c", "imp:b"}));
  EXPECT_FALSE(editor->recentBrushes().contains(QStringLiteral("imp:a")));
  EXPECT_FALSE(editor->brushSettings().contains(QStringLiteral("imp:a")));
  EXPECT_EQ(editor->currentTool(), QStringLiteral("pot"));

  // The last brush that went becomes "pinceau"; so does the current tool.
  EXPECT_EQ(editor->lastBrush(), QStringLiteral("imp:c"));
  editor->selectTool(QStringLiteral("imp:b"));
  BrushLibrary::instance().replaceSets({});
  editor->forgetMissingImportedBrushes();
  EXPECT_EQ(editor->currentTool(), QStringLiteral("pinceau"));
  EXPECT_EQ(editor->lastBrush(), QStringLiteral("pinceau"));
  EXPECT_EQ(lastBrushSent().brush, QStringLiteral("pinceau"));
  EXPECT_FALSE(editor->recentBrushes().contains(QStringLiteral("imp:b")));

  // A stamp flag flipped on the current brush sends it again; on another one nothing goes.
  const int pushes = countCalls(functionId::engineSetBrush);
  editor->refreshBrushIfCurrent(QStringLiteral("imp:c"));
  EXPECT_EQ(countCalls(functionId::engineSetBrush), pushes);
  editor->refreshBrushIfCurrent(QStringLiteral("pinceau"));
  EXPECT_EQ(countCalls(functionId::engineSetBrush), pushes + 1);
}

TEST_F(ToolSelection, LeavingTheLetteringToolsDeselectsTheBubble) {
  auto editor = settledEditor();
  editor->setLetteringPanelWaiting(true);
  editor->selectTool(QStringLiteral("bulle"));
  EXPECT_FALSE(editor->letteringPanelWaiting());
  EXPECT_EQ(editor->recentBrushes(), QStringList());
  editor->lettering().select(7);

  editor->selectTool(QStringLiteral("texte"));
  EXPECT_EQ(editor->lettering().selectedItem(), std::optional<quint64>(7));
  const int before = editor->canvasRevision();
  editor->selectTool(QStringLiteral("stylo"));
  EXPECT_FALSE(editor->lettering().selectedItem());
  EXPECT_GT(editor->canvasRevision(), before);
}

}  // namespace
}  // namespace quvrel::test
