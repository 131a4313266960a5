// Writes the seed inputs of the brush-file fuzz targets, made by the tests' own fixture writers:
// brush_file_seeds <abr folder> <sut folder>.
#include <QDir>
#include <QGuiApplication>
#include <QString>

#include "brush_fixtures.h"

using namespace quvrel::fixtures;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  QGuiApplication app(argc, argv);  // the tip pictures of the .sut seeds are written through Qt
  const std::string abr = argv[1], sut = argv[2];
  QDir().mkpath(QString::fromStdString(abr));
  QDir().mkpath(QString::fromStdString(sut));
  writeFile(abr + "/v1.abr", abrOld(1, {OldBrush{1, "", 25, 40, 60, 30, 50}, OldBrush{2, "", 10, 0, 0, 0, 0, discTip("", 12, 8, true)}}));
  writeFile(abr + "/v2.abr", abrOld(2, {OldBrush{1, "Round", 25, 12}, OldBrush{2, "Grain", 25, 0, 0, 0, 0, squareTip("", 8)}}));
  writeFile(abr + "/v6.abr", abrNew({discTip("a", 20, 16, true), squareTip("b", 10, 8)},
                                    {Preset{"Inker", "a", "", 48, 100, 0, 100, 10, {{"useTexture", true}}},
                                     Preset{"Block", "b"}, Preset{"Soft", ""}, Preset{"Odd", "", "erodibleTip"}}));
  writeFile(abr + "/v10.abr", abrNew({discTip("x", 16, 8, false)}, {}, 10, 1));
  writeSut(sut + "/brushes.sut", {SutBrush{"G-pen", 12, 10, 100, 0, 100, 16}, SutBrush{"Air", 60, 5, 0, 45, 60, 0}});
  writeSut(sut + "/view.sut", {SutBrush{"a"}}, SutTwist::nodeIsView);
  writeSut(sut + "/trigger.sut", {SutBrush{"a"}}, SutTwist::withTrigger);
  return 0;
}
