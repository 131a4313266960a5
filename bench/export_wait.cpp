// How long a synchronous call on a sheet waits while the same sheet is exported: a 12000 x 12000
// sheet with a dot in every canvas tile is exported as a picture (asynchronous, on the engine's
// workers) while the calling thread draws on it, a pen step every millisecond, through the engine's
// two dispatchers as the bridge calls them. Prints the longest and the 99th percentile wait of the
// pen steps made during the export, beside the figure they must stay under.
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "api/engine_dispatcher.h"
#include "api/engine_function_ids.h"
#include "api/handle_registry.h"
#include "api/wire_codec.h"

using namespace quvrel::engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kSide = 12000;
constexpr double kLimitMs = 5.0;

std::atomic<bool> exported{false};
std::atomic<std::size_t> exportedBytes{0};

bool post(std::int64_t, const QvxMessage* message) {
  exportedBytes = std::size_t(message->length);
  exported = true;
  return true;
}

// A call as the bridge makes it: the arguments in a buffer of the engine's allocator.
std::vector<std::uint8_t> syncCall(std::int32_t id, WireOut arguments) {
  auto& bytes = arguments.bytes();
  std::uint8_t* data = allocateBuffer(std::int32_t(bytes.size()));
  std::memcpy(data, bytes.data(), bytes.size());
  const QvxSyncReply reply = dispatchSync(id, data, std::int32_t(bytes.size()), std::int32_t(bytes.size()));
  std::vector<std::uint8_t> out(reply.data, reply.data + reply.length);
  freeSyncReply(reply);
  return out;
}

WireOut onSheet(std::uint64_t sheet) {
  sessionRegistry().raise(sheet);  // the reference that comes with a handle argument
  WireOut w;
  w.putUint64(sheet);
  return w;
}

void penStep(std::uint64_t sheet, std::int32_t id, float x, float y) {
  WireOut w = onSheet(sheet);
  w.putFloat32(x);
  w.putFloat32(y);
  w.putFloat32(0.8f);
  syncCall(id, std::move(w));
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  storePostFunction(&post);

  WireOut make;
  make.putInt32(kSide);
  make.putInt32(kSide);
  make.putText("Couleurs");
  const std::vector<std::uint8_t> made = syncCall(functionId::engineNewSheet, std::move(make));
  WireIn in(made.data(), made.size());
  if (in.readUint8() != 0) return 1;
  const std::uint64_t sheet = in.readUint64();

  // The catalogue's technical pen, as the application would set it.
  WireOut brushId;
  brushId.putText("stylo");
  const std::vector<std::uint8_t> defaults = syncCall(functionId::engineBrushDefaults, std::move(brushId));
  if (defaults.size() < 3 || defaults[0] != 0 || defaults[1] != 1) return 1;
  WireOut setBrush = onSheet(sheet);
  for (std::size_t i = 2; i < defaults.size(); ++i) setBrush.putUint8(defaults[i]);
  const std::vector<std::uint8_t> set =
      runCall(functionId::engineSetBrush, true, setBrush.bytes().data(), setBrush.bytes().size());
  if (set.empty() || set[0] != 0) return 1;

  // Canvas and sheet pixels are the same at the start (no viewport is set): a dot in every tile.
  for (int y = 128; y < kSide; y += 256)
    for (int x = 128; x < kSide; x += 256) {
      penStep(sheet, functionId::engineBeginStroke, float(x), float(y));
      syncCall(functionId::engineStopStroke, onSheet(sheet));
    }

  // The export, and pen steps every millisecond until it is done.
  std::vector<std::uint8_t> arguments = onSheet(sheet).bytes();
  std::uint8_t* data = allocateBuffer(std::int32_t(arguments.size()));
  std::memcpy(data, arguments.data(), arguments.size());
  const auto start = Clock::now();
  dispatchAsync(functionId::engineExportSheetPng, 1, data, std::int32_t(arguments.size()),
                std::int32_t(arguments.size()));
  std::vector<double> waits;
  penStep(sheet, functionId::engineBeginStroke, 100, 100);
  for (int i = 0; !exported; ++i) {
    const auto t = Clock::now();
    penStep(sheet, functionId::engineStrokeTo, 100.0f + float(i % 4000), 100.0f + float(i / 4000 % 4000));
    waits.push_back(ms(Clock::now() - t));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double exportMs = ms(Clock::now() - start);
  syncCall(functionId::engineStopStroke, onSheet(sheet));
  sessionRegistry().lower(sheet);
  shutdownWorkers();

  std::sort(waits.begin(), waits.end());
  const double longest = waits.empty() ? 0 : waits.back();
  const double p99 = waits.empty() ? 0 : waits[std::size_t(0.99 * double(waits.size() - 1))];
  std::printf("Exporting a %d x %d sheet (%.0f ms, %.1f MB of PNG) while drawing on it, a pen step a millisecond\n",
              kSide, kSide, exportMs, double(exportedBytes) / 1e6);
  std::printf("| pen steps during the export | longest wait | 99th percentile | must stay under |\n");
  std::printf("| %zu | %.2f ms | %.2f ms | %.0f ms |\n", waits.size(), longest, p99, kLimitMs);
  if (longest > kLimitMs) std::printf("WARNING: a call on the sheet waited longer than %.0f ms\n", kLimitMs);
  return 0;
}
