#include <gtest/gtest.h>

#include <random>

#include "core/engine_errors.h"
#include "core/session_functions.h"
#include "session_fixture.h"

namespace quvrel::engine {
namespace {

using test::fillRect;
using test::rgba;

// The whole visible state of a session: layer records, current layer and every tile's bytes.
struct State {
  std::vector<LayerInfo> layers;
  std::uint32_t current;
  test::Snapshot tiles;
  bool operator==(const State&) const = default;
};

State stateOf(const DrawingSession& s) { return {s.layerList(), s.currentLayerId(), test::snapshot(s)}; }

// A long random run of edits of every kind, then undo to the start and redo to the end: every
// intermediate state must come back exactly, in both directions.
TEST(HistoryWalk, RandomEditsUndoAndRedoThroughEveryState) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto s = std::make_unique<DrawingSession>(300, 200, "Fond");
  s->finishDefaultLayers();
  std::vector<State> states{stateOf(*s)};
  std::vector<std::uint64_t> positions{engineHistoryState(*s)};

  for (int step = 0; step < 150; ++step) {
    const auto layers = s->layerList();
    const auto someLayer = static_cast<std::int32_t>(layers[static_cast<std::size_t>(pick(static_cast<int>(layers.size())))].id);
    try {
      switch (pick(9)) {
        case 0:
        case 1:
        case 2: {
          if (PaintSurface* p = s->currentSurface()) {
            const int x = pick(280), y = pick(180);
            s->beginEdit();
            fillRect(*p, x, y, x + 1 + pick(90), y + 1 + pick(60),
                     rgba(static_cast<std::uint8_t>(pick(128)), 0, 0, static_cast<std::uint8_t>(128 + pick(128))));
            s->endEdit();
          }
          break;
        }
        case 3: engineAddLayer(*s, "L" + std::to_string(step)); break;
        case 4: engineDuplicateLayer(*s, someLayer, "D" + std::to_string(step)); break;
        case 5: engineRemoveLayer(*s, someLayer); break;
        case 6: engineMergeLayerDown(*s, someLayer); break;
        case 7: engineMoveLayer(*s, someLayer, pick(6)); break;
        case 8: {
          LayerInfo info = layers[static_cast<std::size_t>(pick(static_cast<int>(layers.size())))];
          info.visible = !info.visible;
          info.blend = pick(2) ? "multiply" : "normal";
          engineSelectLayer(*s, info);
          break;
        }
      }
    } catch (const EngineError&) {
      // Refusals ("no layer below", "cannot delete the last layer") change nothing.
    }
    engineSetCurrentLayer(*s, static_cast<std::int32_t>(s->layerList().back().id));
    // One state per kept step, plus the start: an edit adds one, a refusal adds none, and a
    // change that undoes the one before it (showing a layer just hidden) takes that one away.
    const std::size_t steps = s->history().undoCount();
    states.resize(steps);
    positions.resize(steps);
    states.push_back(stateOf(*s));
    positions.push_back(engineHistoryState(*s));
  }
  ASSERT_GT(states.size(), 60u);

  // Undo and redo restore layers and tiles; choosing the current layer is no step of its own, so
  // it is left out of the comparison.
  auto same = [](State a, State b) {
    a.current = b.current = 0;
    return a == b;
  };
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(engineUndo(*s)) << "undo " << i;
    ASSERT_TRUE(same(stateOf(*s), states[i - 1])) << "after undoing step " << i;
    EXPECT_EQ(engineHistoryState(*s), positions[i - 1]);
  }
  EXPECT_FALSE(engineUndo(*s));
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(engineRedo(*s)) << "redo " << i;
    ASSERT_TRUE(same(stateOf(*s), states[i])) << "after redoing step " << i;
    EXPECT_EQ(engineHistoryState(*s), positions[i]);
  }
  EXPECT_FALSE(engineRedo(*s));
}

}  // namespace
}  // namespace quvrel::engine
