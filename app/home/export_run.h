#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "bridge/engine_records.h"
#include "bridge/export_settings_builder.h"

namespace quvrel {

class ExportModel;
class UiText;

// The naming and the messages of an export run, as plain functions.

// The message of an engine failure as the user sees it: the text inside the error's wrapper
// ("EngineError(…)") when the whole text has that form, and of that the first line only.
QString cleanEngineError(const QString& errorText);
// "export_empty_panel" when the cleaned message speaks of an empty panel, else "export_failed"
// with the message.
QString exportFailureText(const QString& cleanMessage, const UiText& texts);

// The digits of the numbers of album pages written into a folder: those of the largest number
// written, held between 2 and 4, so that the files sort in page order.
int albumNumberWidth(int largestNumber);
// folder/Base-NN.ext
QString albumImagePath(const QString& folder, const QString& base, int number, int width, const QString& extension);
// The path with ".ext" appended unless it already ends so (in any letter case).
QString withFileExtension(const QString& path, const QString& extension);

// The project's title made a file name ("Quvrel" when nothing usable is left).
QString exportBaseFileName(const std::optional<ProjectInfo>& info);
// The suggested file name, without extension, for the model's scope.
QString exportDefaultFileName(const ExportModel& model, const UiText& texts);
// "started album as png, 12 items"
QString exportStartedLine(ExportScope scope, const QString& format, int items);

// Where the strips of a tall picture are cut, as fractions of its height: every multiple of the
// strip height below the full height F.
QList<double> stripCutFractions(bool stripsOn, std::optional<std::pair<int, int>> fullSize, double stripHeight);

// Shows a written file (selected in its folder) or a folder in the system's file manager, started
// directly without a shell. A failure to start is journalled under "export.openFolder" only.
void showInFileManager(const QString& path);
// What starts a program with its arguments, without waiting for it; false with an error text when
// it cannot be started. The system's process start unless replaced (tests replace it).
using ProgramLauncher = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;
void setProgramLauncher(ProgramLauncher launcher);
// The program and arguments that show the path: Explorer with "/select," on Windows for a file,
// the desktop's opener of the folder elsewhere.
std::pair<QString, QStringList> fileManagerCommand(const QString& path, bool isDirectory);

}  // namespace quvrel
