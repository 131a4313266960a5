// The layers panel over the editor controller on the real engine: drags land where they were
// dropped in the engine's own order, the tiles follow the engine's layers, and what the engine
// refuses is said in the status line.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "bridge/engine_calls.h"
#include "core_test_util.h"
#include "engine_editor_fixture.h"
#include "kit/option_tile.h"
#include "kit/slider_row.h"
#include "kit/text_field.h"
#include "kit/value_slider.h"
#include "tools/layer_list.h"
#include "tools/layer_options.h"
#include "tools/layer_row.h"
#include "tools/layers_panel.h"

namespace quvrel::test {
namespace {

// The editor as the panel sees it, with the moves the panel asks for written down.
class RecordingEditor : public LayersEditor {
 public:
  explicit RecordingEditor(EditorController& e) : e_(e) {}
  void onChanged(QObject* receiver, std::function<void()> callback) override { e_.onChanged(receiver, std::move(callback)); }
  const UiText& texts() const override { return e_.texts(); }
  const QList<LayerInfo>& layers() const override { return e_.layers(); }
  const QList<LayerGroup>& layerGroups() const override { return e_.layerGroups(); }
  std::optional<LayerInfo> currentLayer() const override { return e_.currentLayer(); }
  const QStringList& blendModes() const override { return e_.blendModes(); }
  const QHash<qint64, QImage>& layerThumbnails() const override { return e_.layerThumbnails(); }
  const QHash<qint64, QImage>& maskThumbnails() const override { return e_.maskThumbnails(); }
  quint32 colour() const override { return e_.colour(); }
  std::optional<LayerGroup> groupBelow() const override { return e_.groupBelow(); }
  bool canClip() const override { return e_.canClip(); }
  void addLayer() override { e_.addLayer(); }
  void closeMenus() override { e_.closeMenus(); }
  void selectLayer(quint32 id) override { e_.selectLayer(id); }
  void updateLayer(const LayerInfo& entry) override { e_.updateLayer(entry); }
  // The index is written down before the call is passed on, so a move counts as asked for whatever
  // the controller then does with it.
  void moveLayer(quint32 id, int index) override {
    moves << index;
    e_.moveLayer(id, index);
  }
  void moveCurrentLayerBy(int delta) override { e_.moveCurrentLayerBy(delta); }
  void duplicateLayer() override { e_.duplicateLayer(); }
  void mergeLayerDown() override { e_.mergeLayerDown(); }
  void mergeVisible() override { e_.mergeVisible(); }
  void clearLayer() override { e_.clearLayer(); }
  void removeLayer() override { e_.removeLayer(); }
  void toggleKeepsLines() override { e_.toggleKeepsLines(); }
  void redrawLines(std::optional<quint32> colour, std::optional<double> width) override { e_.redrawLines(colour, width); }
  bool hasSelection() const override { return e_.hasSelection(); }
  void addMask(quint32 id, bool fromSelection) override { e_.addMask(id, fromSelection); }
  void applyMask(quint32 id) override { e_.applyMask(id); }
  void removeMask(quint32 id) override { e_.removeMask(id); }
  void setMaskShown(quint32 id, bool shown) override { e_.setMaskShown(id, shown); }
  void setPaintingMask(quint32 id, bool on) override { e_.setPaintingMask(id, on); }
  void toggleGroupMembership() override { e_.toggleGroupMembership(); }
  void updateGroup(const LayerGroup& g) override { e_.updateGroup(g); }
  void dissolveGroup(quint32 id) override { e_.dissolveGroup(id); }
  const std::optional<LayerAdjustments>& pendingAdjustments() const override { return e_.pendingAdjustments(); }
  void previewAdjust(const LayerAdjustments& values) override { e_.previewAdjust(values); }
  void applyLayerAdjust() override { e_.applyLayerAdjust(); }
  void cancelLayerAdjust() override { e_.cancelLayerAdjust(); }

  QList<int> moves;

 private:
  // Not owned: the controller must outlive this wrapper, so the fixture lets go of the wrapper
  // before the base class tears down.
  EditorController& e_;
};

// The panel talks to the recorder, and the recorder passes the calls on to the controller over the
// engine session. A test can therefore drive the panel by mouse and keys, read the result from the
// engine itself and still see which moves the panel asked for.
class LayersOverEngine : public EngineEditorTest {
 protected:
  void SetUp() override {
    EngineEditorTest::SetUp();
    recording = std::make_unique<RecordingEditor>(*editor);
    panel = std::make_unique<LayersPanel>(recording.get());
    panel->resize(LayersPanel::kWidth, 760);
    panel->show();
    // Runs the event loop past the thumbnail delay, with 150 to spare, so that work waiting on
    // that delay does not first fire in the middle of a test's drag.
    runEventsFor(int(EditorController::kThumbnailDelay.count()) + 150);
  }
  // Goes in the reverse of the set-up order: the panel holds a raw pointer to the recorder, and
  // the recorder a reference to the base fixture's editor.
  void TearDown() override {
    panel.reset();
    recording.reset();
    EngineEditorTest::TearDown();
  }

  // The engine's layers, top first.
  QStringList shownOrder() const {
    // Read from the engine session rather than from the controller's copy, so a stale copy cannot
    // pass for the right order. The engine lists the bottom layer first, and prepending turns that
    // round.
    QStringList names;
    for (const LayerInfo& l : engineLayerList(editor->session())) names.prepend(l.name);
    return names;
  }
  // Drags the row at display position `from` by its handle to list height y and lets go.
  void dragRow(int from, int y) {
    LayerList* list = panel->list();
    LayerRow* row = list->shownRows()[std::size_t(from)];
    QWidget* handle = row->handle();
    const QPoint start = handle->rect().center();
    // The target is kept in global coordinates and mapped into the handle again at each step, so
    // the path stays right even if the handle moves with its row during the drag.
    const QPoint target = list->mapToGlobal(QPoint(list->width() / 2, y));
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    const QPoint from0 = handle->mapToGlobal(start);
    // Six even steps make this a drag rather than a jump. Multiplying before dividing makes the
    // sixth step land exactly on the target: over a distance of 100 the offsets are 17, 33, 50,
    // 67, 83 and 100.
    for (int i = 1; i <= 6; ++i) {
      const QPoint global = from0 + (target - from0) * i / 6;
      QTest::mouseMove(handle, handle->mapFromGlobal(global));
    }
    EXPECT_TRUE(list->dragging());
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(target));
    EXPECT_FALSE(list->dragging());
  }
  void selectByName(const QString& name) {
    for (const LayerInfo& l : editor->layers())
      if (l.name == name) editor->selectLayer(l.id);
  }

  // Declared before the panel, so that members destroyed in reverse order also take the panel away
  // first.
  std::unique_ptr<RecordingEditor> recording;
  std::unique_ptr<LayersPanel> panel;
};

// Tries all 20 pairs of four rows and five drop places. The drop place counts the gaps between
// rows from the top, 0 above the first and 4 below the last.
TEST_F(LayersOverEngine, EachRowDraggedToEachPlaceLandsWhereItWasDropped) {
  const QList<LayerInfo> original = editor->layers();
  ASSERT_EQ(original.size(), 4);
  const QStringList start = shownOrder();
  for (int from = 0; from < 4; ++from) {
    for (int drop = 0; drop <= 4; ++drop) {
      SCOPED_TRACE(QStringLiteral("row %1 dropped at %2").arg(from).arg(drop).toStdString());
      // Puts the starting order back from the bottom up: once layers 0 to i - 1 are settled, layer
      // i is at i or higher, so moving it down to i disturbs none of them. The calls go straight
      // to the engine and bypass the recorder, and the sync after the loop brings the controller
      // up to date.
      for (int i = 0; i < original.size(); ++i) engineMoveLayer(editor->session(), qint32(original[i].id), i);
      editor->syncAfterEngineEdit();
      ASSERT_EQ(shownOrder(), start);
      recording->moves.clear();

      // Into the upper half of the row at the drop position, or past the last row.
      const std::vector<LayerRow*> rows = panel->list()->shownRows();
      const int y = drop < 4 ? rows[std::size_t(drop)]->y() + 6 : panel->list()->height() + 20;
      dragRow(from, y);

      QStringList expected = start;
      const QString moved = expected.takeAt(from);
      // Taking the row out shifts those below it up by one, so a gap below the row loses one. Row
      // 0 dropped at 2 lands at 1, and A B C D becomes B A C D. Row 1 dropped at 1 or at 2 stays
      // where it is.
      const int place = drop > from ? drop - 1 : drop;
      expected.insert(place, moved);
      EXPECT_EQ(shownOrder(), expected);
      if (place == from) {
        EXPECT_TRUE(recording->moves.isEmpty()) << "a drop on its own place sends nothing";
      } else {
        // An assertion that stops the test, because the next lines read the first entry. The index
        // only has to be a valid place among four layers here; the order compared above shows that
        // it was the right one.
        ASSERT_EQ(recording->moves.size(), 1);
        EXPECT_GE(recording->moves[0], 0);
        EXPECT_LE(recording->moves[0], 3);
      }
      // The list shows the engine's order.
      QStringList listed;
      // These names come from the rows on show, whereas the order above came from the engine, so
      // this catches a panel that moved the layer but did not refresh itself.
      for (const LayerRow* row : panel->list()->shownRows()) listed << row->entry().name;
      EXPECT_EQ(listed, expected);
    }
  }
}

TEST_F(LayersOverEngine, TheTilesFollowTheCurrentLayersPlace) {
  panel->setTab(LayersPanel::optionsTab);
  LayerOptionsTab* options = panel->options();
  const auto enabled = [&](LayerTile t) { return options->tile(t)->isActionEnabled(); };
  // The controller's list runs from the bottom up, so its first entry is the bottom layer and its
  // last the top one.
  editor->selectLayer(editor->layers().first().id);
  EXPECT_FALSE(enabled(LayerTile::mergeDown));
  EXPECT_FALSE(enabled(LayerTile::down));
  EXPECT_FALSE(enabled(LayerTile::clip)) << "the bottom layer has nothing to clip to";
  EXPECT_TRUE(enabled(LayerTile::up));
  editor->selectLayer(editor->layers().last().id);
  EXPECT_FALSE(enabled(LayerTile::up));
  EXPECT_TRUE(enabled(LayerTile::mergeDown));
  EXPECT_TRUE(enabled(LayerTile::clip));

  // Moving the top layer down one place is one engine move.
  const QString top = shownOrder().first();
  QTest::mouseClick(options->tile(LayerTile::down), Qt::LeftButton);
  // The order is top first, so one place down is index 1. The current layer must still be the one
  // that was moved, not whichever layer took its old place.
  EXPECT_EQ(shownOrder().at(1), top);
  EXPECT_EQ(editor->currentLayer()->name, top);
}

TEST_F(LayersOverEngine, RenamesReachTheEngineTrimmedAndTheSameNameMakesNoStep) {
  panel->setTab(LayersPanel::optionsTab);
  auto* field = qobject_cast<QLineEdit*>(panel->options()->renameField()->editor());
  ASSERT_NE(field, nullptr);
  const QString before = editor->currentLayer()->name;
  ASSERT_EQ(field->text(), before);
  // Kept to compare against: a rename that reached the engine as a step would change the history
  // position.
  const std::int64_t position = editor->historyPosition();
  field->setFocus();
  field->setText(QStringLiteral("   ") + before + QStringLiteral(" "));  // the name has an "é"
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(editor->historyPosition(), position) << "the same name sends nothing";

  // Selecting everything makes the typed text replace the old name instead of being added to it.
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("  Encre de Chine  "));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(editor->currentLayer()->name, QStringLiteral("Encre de Chine"));
  // The field has to show the trimmed name as well, not the text as it was typed.
  EXPECT_EQ(field->text(), QStringLiteral("Encre de Chine"));
  EXPECT_TRUE(editor->canUndo());
}

TEST_F(LayersOverEngine, AnOpacityDragIsOneStepOfTheEngine) {
  panel->setTab(LayersPanel::optionsTab);
  ValueSlider* slider = panel->options()->opacityRow()->slider();
  const std::int64_t position = editor->historyPosition();
  const double before = editor->currentLayer()->opacity;
  const int y = slider->height() / 2;
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, y));
  // Ten pixels at a time, stopping before the quarter mark, so the exact position is sent once
  // more after the loop. The release then commits the value, which should be near 0.25.
  for (int x = slider->width() - 2; x > slider->width() / 4; x -= 10) {
    QTest::mouseMove(slider, QPoint(x, y));
    EXPECT_EQ(editor->historyPosition(), position) << "the engine sees nothing while the drag lasts";
  }
  QTest::mouseMove(slider, QPoint(slider->width() / 4, y));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, y));
  EXPECT_NEAR(editor->currentLayer()->opacity, 0.25, 0.03);
  editor->undo();
  EXPECT_FLOAT_EQ(editor->currentLayer()->opacity, float(before)) << "one undo takes the whole drag back";
}

TEST_F(LayersOverEngine, ARefusalOfTheEngineIsSaidInTheStatusLineAndTheStateIsReadAgain) {
  // The layer under the current one is locked: merging down is refused by the engine.
  const QList<LayerInfo> layers = editor->layers();
  const LayerInfo current = *editor->currentLayer();
  // The list runs from the bottom up, so the entry before the current one is the layer beneath it.
  // The check that follows makes sure there is one before it is indexed.
  int i = 0;
  while (layers[i].id != current.id) ++i;
  ASSERT_GT(i, 0);
  LayerInfo below = layers[i - 1];
  below.locked = true;
  // Locked in the engine directly, with no sync afterwards, so the controller's copy still has the
  // layer unlocked. That lets the merge go as far as the engine, and finding the lock in the
  // controller later proves that it read the state again.
  engineUpdateLayer(editor->session(), below);
  editor->mergeLayerDown();
  EXPECT_EQ(editor->status(), QStringLiteral("Calque verrouillé"));
  EXPECT_EQ(editor->layers().size(), layers.size());
  EXPECT_TRUE(editor->layers()[i - 1].locked) << "the state was read again after the refusal";
  // Journal entries are written in the background, so reading before the pending writes are done
  // could miss the one looked for.
  journal->waitForPendingWrites();
  bool journalled = false;
  for (const JournalEntry& e : journal->readEntries().result()) journalled |= e.tag == QLatin1String("engine.mergeLayerDown");
  EXPECT_TRUE(journalled);
}

TEST_F(LayersOverEngine, KeptLinesRedrawnFromThePanelAreOneStepToUndo) {
  panel->setTab(LayersPanel::optionsTab);
  LayerOptionsTab* options = panel->options();
  QTest::mouseClick(options->tile(LayerTile::lines), Qt::LeftButton);
  ASSERT_TRUE(editor->currentLayer()->lines);
  EXPECT_TRUE(options->linesBlock()->isVisible());
  const QList<float> t = editor->viewState()->transform;
  const auto stroke = [&](QPointF from, QPointF to) {
    // Takes a sheet point to canvas coordinates, since the engine's stroke calls are given canvas
    // positions. With a transform of {2, 0, 0, 2, 10, 20}, the point (400, 400) becomes (810,
    // 820).
    const auto canvas = [&](QPointF p) { return QPointF(t[0] * p.x() + t[2] * p.y() + t[4], t[1] * p.x() + t[3] * p.y() + t[5]); };
    const QPointF a = canvas(from);
    // This returns from the lambda only, so the test goes on after a failed start and the line
    // count below then fails too.
    ASSERT_TRUE(engineBeginStroke(editor->session(), a.x(), a.y(), 1.0));
    for (int k = 1; k <= 12; ++k) {
      const QPointF c = canvas(from + (to - from) * (k / 12.0));
      engineStrokeTo(editor->session(), c.x(), c.y(), 1.0);
    }
    engineStopStroke(editor->session());
    editor->syncAfterEngineEdit();
  };
  stroke({400, 400}, {1600, 500});
  stroke({400, 900}, {1600, 1000});
  EXPECT_EQ(editor->currentLayer()->lineCount, 2u);
  const float width = editor->currentLayer()->lineWidth;

  ValueSlider* slider = options->lineWidthRow()->slider();
  const int y = slider->height() / 2;
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(2, y));
  QTest::mouseMove(slider, QPoint(slider->width() / 2, y));
  QTest::mouseMove(slider, QPoint(slider->width() / 3, y));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 3, y));
  // A third of the way along a linear range from 1 to 60 is about 20.7. The slider passed through
  // the half mark first, so this also shows that the place of release is what counts.
  EXPECT_NEAR(editor->currentLayer()->lineWidth, 1 + 59.0 / 3, 1.5);
  // Redrawing replaces the two kept lines at the new width and must not add to them.
  EXPECT_EQ(editor->currentLayer()->lineCount, 2u);
  editor->undo();
  EXPECT_FLOAT_EQ(editor->currentLayer()->lineWidth, width) << "the width and the redraw go back together";
}

}  // namespace
}  // namespace quvrel::test
