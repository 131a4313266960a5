#include "adjust/adjustment_preview.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <tuple>

#include "core/engine_errors.h"

namespace quvrel::engine {

// What the preview shares with its workers: the latest values, the squares still to render for
// them, and the squares rendered.
struct AdjustmentPreview::Work {
  struct Finished {
    std::uint64_t generation = 0;
    int square = 0;
    std::vector<TilePtr> tiles;
  };

  std::mutex mutex;
  std::condition_variable changed;
  // Raised before each new set of values is published, so the first set is 1 and 0 stays free to
  // mean "the layer's own tiles" in shownGeneration_.
  std::uint64_t generation = 0;
  std::shared_ptr<const AdjustmentFilter> filter;
  std::shared_ptr<const SourceTiles> source;
  std::vector<int> order;
  // Index of the first square in the order not yet handed out; a square handed out is never
  // offered again within a generation.
  std::size_t next = 0;
  std::size_t finished = 0;
  std::size_t seen = 0;
  // Jobs counted before they are submitted and until they find nothing to take, so that
  // startRunners() never goes over the limit.
  int runners = 0;
  bool stopped = false;
  // Set in start() before any job exists and not changed afterwards, which is why runners read it
  // and the column count without the lock.
  int side = 0;
  int columns = 0;
  std::vector<Finished> inbox;

  // The next square to render for the latest values, under the lock.
  bool take(std::uint64_t& gen, int& square, std::shared_ptr<const AdjustmentFilter>& f,
            std::shared_ptr<const SourceTiles>& src) {
    // The caller gets its own shared pointers, so the filter and source stay alive while it
    // renders, even if preview() replaces them meanwhile.
    if (stopped || next >= order.size()) return false;
    gen = generation;
    square = order[next++];
    f = filter;
    src = source;
    return true;
  }

  // A rendered square, kept only when its values are still the latest; under the lock.
  void finish(std::uint64_t gen, int square, std::vector<TilePtr> tiles) {
    // A late square must not be counted: keep() compares the count with the size of the current
    // order and would otherwise stop before every square was there.
    if (stopped || gen != generation) return;
    inbox.push_back({gen, square, std::move(tiles)});
    ++finished;
    changed.notify_all();
  }
};

namespace {

// The layer tiles of one square: rendered, then cut into tiles (null where transparent), row by
// row of the square.
std::vector<TilePtr> renderSquare(const AdjustmentFilter& filter, const SourceTiles& source, int square, int side,
                                  int columns) {
  const int x = square % columns * side, y = square / columns * side;
  // Squares at the right and bottom edges are cut to the sheet. With side 256 and a width of 1000,
  // column 3 starts at 768 and is 232 pixels wide.
  const int w = std::min(side, source.width - x), h = std::min(side, source.height - y);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4, 0);
  // The filter packs its rows w pixels apart, not side, so the copy below has to step through the
  // buffer by w as well.
  filter.render(source, x, y, w, h, pixels.data());
  const int span = side / kTileSize;
  std::vector<TilePtr> tiles(static_cast<std::size_t>(span) * span);
  for (int ty = 0; ty * kTileSize < h; ++ty)
    for (int tx = 0; tx * kTileSize < w; ++tx) {
      TilePtr t = newEmptyTile();
      const int tw = std::min(kTileSize, w - tx * kTileSize), th = std::min(kTileSize, h - ty * kTileSize);
      for (int r = 0; r < th; ++r)
        std::memcpy(t->px + static_cast<std::size_t>(r) * kTileSize * 4,
                    pixels.data() + (static_cast<std::size_t>(ty * kTileSize + r) * w + tx * kTileSize) * 4,
                    static_cast<std::size_t>(tw) * 4);
      // A null tile stands for a transparent one, and entries past the sheet's edge stay null too.
      if (!tileIsTransparent(*t)) tiles[static_cast<std::size_t>(ty) * span + tx] = std::move(t);
    }
  return tiles;
}

}  // namespace

// Sorts by a key of (not seen, squared distance, index). With two columns of side 100, four wanted
// squares and a view from (100, 0) to (200, 100), square 1 is seen at distance 0, squares 0 and 3
// tie at 10000 and square 2 has 20000. The order is 1, 0, 3, 2, with one seen.
std::vector<int> squaresInRenderOrder(const std::vector<std::uint8_t>& wanted, int columns, int side, double viewLeft,
                                      double viewTop, double viewRight, double viewBottom, std::size_t* seen) {
  const double cx = (viewLeft + viewRight) / 2, cy = (viewTop + viewBottom) / 2;
  std::vector<std::tuple<bool, double, int>> keyed;
  for (std::size_t sq = 0; sq < wanted.size(); ++sq) {
    if (!wanted[sq]) continue;
    const double x = static_cast<double>(static_cast<int>(sq) % columns) * side;
    const double y = static_cast<double>(static_cast<int>(sq) / columns) * side;
    // Strict comparisons: a square that only touches the view's edge does not count as seen.
    const bool seen = x < viewRight && x + side > viewLeft && y < viewBottom && y + side > viewTop;
    const double dx = x + side / 2.0 - cx, dy = y + side / 2.0 - cy;
    keyed.emplace_back(!seen, dx * dx + dy * dy, static_cast<int>(sq));
  }
  // False sorts before true, which puts the seen squares first; equal distances fall back to the
  // square's index, so the order is repeatable.
  std::sort(keyed.begin(), keyed.end());
  if (seen) *seen = static_cast<std::size_t>(std::count_if(keyed.begin(), keyed.end(), [](const auto& k) { return !std::get<0>(k); }));
  std::vector<int> order;
  order.reserve(keyed.size());
  for (const auto& k : keyed) order.push_back(std::get<2>(k));
  return order;
}

AdjustmentPreview::AdjustmentPreview(DrawingSession& session, Submit submit, int workers)
    : session_(session), submit_(std::move(submit)), workers_(std::max(1, workers)) {
  squareSide_ = DrawingSession::kCanvasTileSize;
  // Rounded up so that a partial square at the edge is counted: 1000 pixels in squares of 256 give
  // 4 columns.
  squareColumns_ = (session_.width() + squareSide_ - 1) / squareSide_;
  squareRows_ = (session_.height() + squareSide_ - 1) / squareSide_;
}

AdjustmentPreview::~AdjustmentPreview() {
  if (work_) {
    const std::lock_guard lock(work_->mutex);
    work_->stopped = true;
  }
  if (active()) session_.showAdjustedAs(0, nullptr);
}

// An adjustment under way is settled before the new layer is checked, so it has ended even when
// this call then throws.
void AdjustmentPreview::start(std::uint32_t layerId) {
  if (active()) {
    if (layerId_ == layerId)
      drop();
    else
      keep();
  }
  const Layer* layer = session_.findLayer(layerId);
  if (!layer || isMaskId(layerId)) throw EngineError(errors::kNoSuchLayer);
  if (layer->props().locked) throw EngineError(errors::kLayerLocked);
  auto source = std::make_shared<SourceTiles>();
  source->width = layer->width();
  source->height = layer->height();
  source->columns = layer->columns();
  source->rows = layer->rows();
  source->tiles.reserve(static_cast<std::size_t>(layer->tileCount()));
  for (int i = 0; i < layer->tileCount(); ++i) source->tiles.push_back(layer->tile(i));
  source_ = std::move(source);
  shown_ = std::make_unique<Layer>(layerId, *layer);
  layerId_ = layerId;
  settings_ = AdjustmentSettings{};
  // A fresh Work for each adjustment: jobs left from the last one still hold the old, stopped one
  // and cannot deliver into this one.
  work_ = std::make_shared<Work>();
  work_->side = squareSide_;
  work_->columns = squareColumns_;
  shownGeneration_.assign(static_cast<std::size_t>(squareColumns_) * squareRows_, 0);
  session_.showAdjustedAs(layerId, shown_.get());
}

void AdjustmentPreview::preview(const LayerAdjustments& values) {
  if (!active()) throw EngineError(errors::kNoAdjustment);
  const AdjustmentSettings next = AdjustmentSettings::from(values);
  settings_ = next;
  // The layer's id is the seed, so the grain stays the same while the values change.
  auto filter = std::make_shared<const AdjustmentFilter>(next, layerId_);

  // The squares the values can change: those within reach of a painted tile.
  std::vector<std::uint8_t> wanted(shownGeneration_.size(), 0);
  if (!next.neutral()) {
    const int reach = filter->reach();
    for (int ty = 0; ty < source_->rows; ++ty)
      for (int tx = 0; tx < source_->columns; ++tx) {
        if (!source_->tile(tx, ty)) continue;
        // The tile's extent is widened by the reach on both sides. With tiles of 64, squares of
        // 256 and a reach of 10, tile 4 covers 256 to 319, so c0 is 246 / 256 = 0 and c1 is 329 /
        // 256 = 1.
        const int c0 = std::max(0, (tx * kTileSize - reach) / squareSide_);
        const int c1 = std::min(squareColumns_ - 1, ((tx + 1) * kTileSize - 1 + reach) / squareSide_);
        const int r0 = std::max(0, (ty * kTileSize - reach) / squareSide_);
        const int r1 = std::min(squareRows_ - 1, ((ty + 1) * kTileSize - 1 + reach) / squareSide_);
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) wanted[static_cast<std::size_t>(r) * squareColumns_ + c] = 1;
      }
  }
  // A square the new values leave alone shows the layer again at once.
  for (std::size_t sq = 0; sq < wanted.size(); ++sq)
    if (!wanted[sq] && shownGeneration_[sq] != 0) {
      const int span = squareSide_ / kTileSize;
      std::vector<TilePtr> own(static_cast<std::size_t>(span) * span);
      const int x0 = static_cast<int>(sq) % squareColumns_ * span, y0 = static_cast<int>(sq) / squareColumns_ * span;
      for (int ty = 0; ty < span && y0 + ty < source_->rows; ++ty)
        for (int tx = 0; tx < span && x0 + tx < source_->columns; ++tx)
          own[static_cast<std::size_t>(ty) * span + tx] =
              source_->tiles[static_cast<std::size_t>(y0 + ty) * source_->columns + x0 + tx];
      showSquare(static_cast<int>(sq), own);
      shownGeneration_[sq] = 0;
    }

  // Those the view shows first; without a view, the whole sheet counts as shown.
  const SheetView& view = session_.view();
  double vx0 = 0, vy0 = 0, vx1 = session_.width(), vy1 = session_.height();
  if (view.viewportWidth() > 0 && view.viewportHeight() > 0) {
    const std::vector<float> corners = view.outline(view.viewportWidth(), view.viewportHeight());
    // The outline is a list of x, y pairs; the view is taken as the upright rectangle around all
    // of them.
    vx0 = vx1 = corners[0], vy0 = vy1 = corners[1];
    for (std::size_t i = 2; i + 1 < corners.size(); i += 2) {
      vx0 = std::min<double>(vx0, corners[i]), vx1 = std::max<double>(vx1, corners[i]);
      vy0 = std::min<double>(vy0, corners[i + 1]), vy1 = std::max<double>(vy1, corners[i + 1]);
    }
  }
  std::size_t seen = 0;
  std::vector<int> order = squaresInRenderOrder(wanted, squareColumns_, squareSide_, vx0, vy0, vx1, vy1, &seen);

  // What was rendered for older values and not yet shown goes (newer values win); its tiles are
  // freed once the workers are free to go on.
  std::vector<Work::Finished> stale;
  {
    // Everything changes under one lock, so no runner can pair a square of the new order with the
    // old filter. The old filter, order and inbox are swapped into locals and freed after the lock
    // is released.
    const std::lock_guard lock(work_->mutex);
    ++work_->generation;
    std::swap(work_->filter, filter);
    work_->source = source_;
    std::swap(work_->order, order);
    work_->next = 0;
    work_->finished = 0;
    work_->seen = seen;
    stale.swap(work_->inbox);
  }
  startRunners();
}

// Adds jobs until the limit is reached or no square is left to take. Runners still busy with older
// values are not replaced: they finish their square, have it refused and go on with the new order.
void AdjustmentPreview::startRunners() {
  for (;;) {
    {
      const std::lock_guard lock(work_->mutex);
      if (work_->runners >= workers_ || work_->next >= work_->order.size()) return;
      ++work_->runners;
    }
    std::shared_ptr<Work> work = work_;
    const bool taken = submit_ && submit_([work] {
      for (;;) {
        std::uint64_t gen = 0;
        int square = 0;
        std::shared_ptr<const AdjustmentFilter> filter;
        std::shared_ptr<const SourceTiles> source;
        {
          const std::lock_guard lock(work->mutex);
          if (!work->take(gen, square, filter, source)) {
            // Lowered under the same lock as the failed take, so preview() either still counts a
            // runner that will see its new order or starts another.
            --work->runners;
            work->changed.notify_all();
            return;
          }
        }
        std::vector<TilePtr> tiles = renderSquare(*filter, *source, square, work->side, work->columns);
        const std::lock_guard lock(work->mutex);
        work->finish(gen, square, std::move(tiles));
      }
    });
    // Without a worker the squares simply stay in the order, and keep() renders them itself.
    if (!taken) {
      const std::lock_guard lock(work_->mutex);
      --work_->runners;
      return;
    }
  }
}

void AdjustmentPreview::markSquare(int square) {
  const int span = squareSide_ / kTileSize;
  const int x0 = square % squareColumns_ * span, y0 = square / squareColumns_ * span;
  for (int ty = y0; ty < std::min(y0 + span, shown_->rows()); ++ty)
    for (int tx = x0; tx < std::min(x0 + span, shown_->columns()); ++tx) session_.markTileDirty(tx, ty);
}

// Null tiles are set as well, since a transparent result has to replace what the square showed
// before.
void AdjustmentPreview::showSquare(int square, const std::vector<TilePtr>& tiles) {
  const int span = squareSide_ / kTileSize;
  const int x0 = square % squareColumns_ * span, y0 = square / squareColumns_ * span;
  for (int ty = 0; ty < span && y0 + ty < shown_->rows(); ++ty)
    for (int tx = 0; tx < span && x0 + tx < shown_->columns(); ++tx)
      shown_->setTile((y0 + ty) * shown_->columns() + x0 + tx, tiles[static_cast<std::size_t>(ty) * span + tx]);
  markSquare(square);
}

void AdjustmentPreview::takeFinished() {
  if (!active()) return;
  std::vector<Work::Finished> done;
  {
    const std::lock_guard lock(work_->mutex);
    // The inbox is only swapped out under the lock, so workers are not held up while the tiles are
    // placed.
    done.swap(work_->inbox);
  }
  for (Work::Finished& f : done) {
    showSquare(f.square, f.tiles);
    shownGeneration_[static_cast<std::size_t>(f.square)] = f.generation;
  }
}

// Blocks until every square of the latest values is finished. Because it takes squares itself, it
// completes even if no job was ever accepted; it waits only for squares that runners already hold.
bool AdjustmentPreview::keep() {
  if (!active()) return false;
  // The latest values' squares, rendered here too while the workers go on with theirs.
  for (;;) {
    std::unique_lock lock(work_->mutex);
    std::uint64_t gen = 0;
    int square = 0;
    std::shared_ptr<const AdjustmentFilter> filter;
    std::shared_ptr<const SourceTiles> source;
    if (work_->take(gen, square, filter, source)) {
      lock.unlock();
      std::vector<TilePtr> tiles = renderSquare(*filter, *source, square, squareSide_, squareColumns_);
      lock.lock();
      work_->finish(gen, square, std::move(tiles));
      continue;
    }
    if (work_->finished >= work_->order.size()) break;
    // Each wake-up goes back to the top and checks again under the lock, so an early or unrelated
    // wake-up does no harm.
    work_->changed.wait(lock);
  }
  takeFinished();
  std::vector<TileEdit> edits;
  // Tiles are compared by pointer, not by pixels; untouched ones need no edit.
  for (int i = 0; i < shown_->tileCount(); ++i)
    if (shown_->tile(i) != source_->tiles[static_cast<std::size_t>(i)]) edits.push_back({layerId_, i, shown_->tile(i)});
  // The edits already hold the layer id and tiles that drop() clears, and the session shows the
  // real layer again before they are applied.
  drop();
  session_.applyTileEdits(std::move(edits));
  return true;
}

AdjustmentPreview::Progress AdjustmentPreview::progress() const {
  if (!work_) return {};
  const std::lock_guard lock(work_->mutex);
  return {work_->finished, work_->seen, work_->order.size()};
}

void AdjustmentPreview::drop() {
  if (!active()) return;
  {
    const std::lock_guard lock(work_->mutex);
    work_->stopped = true;
    work_->inbox.clear();
  }
  for (std::size_t sq = 0; sq < shownGeneration_.size(); ++sq)
    if (shownGeneration_[sq] != 0) markSquare(static_cast<int>(sq));
  session_.showAdjustedAs(0, nullptr);
  work_.reset();
  shown_.reset();
  source_.reset();
  shownGeneration_.clear();
  settings_ = AdjustmentSettings{};
  layerId_ = 0;
}

}  // namespace quvrel::engine
