// Brush import figures: a generated .abr of 300 sampled 16-bit tips (hard discs, PackBits, sides
// from 100 to 2500 px) and a .sut of 300 tips (PNG discs up to 1000 px): the time to recognise
// the file, read it whole, render every candidate's 280 × 64 sample and import them all as a
// set, and the peak memory of the reading. In the same run, the reference: the file's bytes read
// and the same tips decoded by QImage, each brought to 8 bits and reduced to the size the engine
// keeps (for the .abr, 16-bit grey PNGs of its tips made beforehand; for the .sut, the very PNGs
// the file holds).
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "brush_fixtures.h"
#include "brush/brush_preview.h"
#include "brush/import/brush_file.h"
#include "brush/import/imported_brush_store.h"

using namespace quvrel::engine;
using namespace quvrel::fixtures;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTips = 300;

double timed(const std::function<void()>& work) {
  const auto a = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

int sideOf(int i, int largest) { return 100 + (largest - 100) * i / (kTips - 1); }

struct Figures {
  double detect = 0, scan = 0, samples = 0, import = 0, peakMb = 0;
  std::size_t brushes = 0;
};

Figures run(const std::string& path, const std::string& folder) {
  Figures f;
  f.detect = timed([&] {
    if (!brushFileKind(path)) std::printf("warning: %s not recognised\n", path.c_str());
  });
  BrushFileScan scan;
  const quvrel::bench::PeakMemory memory;
  f.scan = timed([&] { scan = readBrushFile(path); });
  f.peakMb = memory.mb();
  f.brushes = scan.brushes.size();
  f.samples = timed([&] {
    for (const ReadBrush& b : scan.brushes) {
      const ExternalBrush brush = externalBrushOf(b);
      renderBrushSample("imp:candidate", 280, 64, 0xFF1C1917u, -1, -1, -1,
                        [&](std::string_view) { return std::optional<ExternalBrush>(brush); });
    }
  });
  std::vector<const ReadBrush*> all;
  for (const ReadBrush& b : scan.brushes) all.push_back(&b);
  f.import = timed([&] { importedbrushes::importSet(folder, "Bench", scan.kind, all); });
  return f;
}

// The reference: the file's bytes, and the tips decoded and reduced by QImage.
double reference(const std::string& path, const std::vector<QByteArray>& pngs) {
  return timed([&] {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const QByteArray& png : pngs) {
      QImage image;
      image.loadFromData(png, "png");
      // The tip's ink: grey as it is, the alpha of a picture that has one.
      image = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_Alpha8)
                                      : image.convertToFormat(QImage::Format_Grayscale8);
      if (image.width() > 512 || image.height() > 512)
        image = image.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (bytes.empty()) std::printf("warning: nothing read\n");
  });
}

QByteArray greyPng16(int side) {
  QImage image(side, side, QImage::Format_Grayscale16);
  const Tip tip = discTip("", side, 16, true);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) row[x] = quint16(tip.sample(x, y));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  return bytes;
}

void print(const char* what, const Figures& f, double ref, std::uintmax_t fileBytes) {
  std::printf("%s: %zu brushes, file %.1f MB\n", what, f.brushes, fileBytes / 1048576.0);
  std::printf("  detect %.2f ms | scan %.0f ms (peak +%.0f MB) | %zu samples %.0f ms (%.2f ms each) | import %.0f ms\n",
              f.detect, f.scan, f.peakMb, f.brushes, f.samples, f.samples / std::max<std::size_t>(1, f.brushes), f.import);
  std::printf("  reference (read the bytes, QImage decodes and reduces the same tips): %.0f ms; scan / reference %.2f\n",
              ref, f.scan / ref);
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and image formats need the application object, never a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();

  std::vector<Tip> tips;
  std::vector<Preset> presets;
  std::vector<QByteArray> abrPngs;
  for (int i = 0; i < kTips; ++i) {
    const int side = sideOf(i, 2500);
    tips.push_back(discTip("tip" + std::to_string(i), side, 16, true));
    presets.push_back(Preset{"Brush " + std::to_string(i + 1), tips.back().id, "", double(side), 100, 0, 100, 15});
    abrPngs.push_back(greyPng16(side));
  }
  const std::string abr = root + "/bench.abr";
  writeFile(abr, abrNew(tips, presets));
  tips.clear();

  std::vector<SutBrush> sutBrushes;
  std::vector<QByteArray> sutPngs;
  for (int i = 0; i < kTips; ++i) {
    const int side = sideOf(i, 1000);
    sutBrushes.push_back(SutBrush{"Brush " + std::to_string(i + 1), double(side), 15, 100, 0, 100, side});
    const std::vector<std::uint8_t> png = sutTipPng(side);
    sutPngs.push_back(QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
  }
  const std::string sut = root + "/bench.sut";
  writeSut(sut, sutBrushes);

  const Figures a = run(abr, root + "/support-abr");
  print(".abr, 300 sampled 16-bit tips, 100 to 2500 px", a, reference(abr, abrPngs),
        std::filesystem::file_size(abr));
  const Figures s = run(sut, root + "/support-sut");
  print(".sut, 300 PNG tips, 100 to 1000 px", s, reference(sut, sutPngs), std::filesystem::file_size(sut));
  return 0;
}
