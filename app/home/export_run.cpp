/*
 * Derives what surrounds the writing of an export: file names, failure texts, a journal line,
 * strip cuts and the command that shows a result on the desktop. An engine error goes through
 * cleanEngineError() first and its result through exportFailureText(). showInFileManager() builds
 * a command and hands it to startProgram(), which prefers the launcher that setProgramLauncher()
 * stores, the one changeable state kept between calls.
 */
#include "home/export_run.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include "base/enum_names.h"
#include "core/journal.h"
#include "core/paths.h"
#include "core/project_files.h"
#include "core/ui_text.h"
#include "home/export_model.h"

namespace quvrel {

namespace {

// Empty until setProgramLauncher() fills it; an empty function means the system's process start.
ProgramLauncher& launcher() {
  static ProgramLauncher current;
  return current;
}

// An installed launcher gets the whole call, error pointer included. Otherwise the process runs
// detached, so true says that it started, not how it ended; error may be null and is written on
// failure only.
bool startProgram(const QString& program, const QStringList& arguments, QString* error) {
  if (const ProgramLauncher& replaced = launcher()) return replaced(program, arguments, error);
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (process.startDetached()) return true;
  if (error) *error = process.errorString();
  return false;
}

}  // namespace

QString cleanEngineError(const QString& errorText) {
  QString message = errorText;
  // The greedy group reaches to the last bracket, so "EngineError(bad (x))" yields "bad (x)".
  // DotMatchesEverythingOption lets it cross line breaks; without it a message of several lines
  // would keep its wrapper.
  static const QRegularExpression wrapper(QStringLiteral("^\\w+\\((.*)\\)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  if (const QRegularExpressionMatch m = wrapper.match(errorText); m.hasMatch()) message = m.captured(1);
  const qsizetype end = message.indexOf(QLatin1Char('\n'));
  return end < 0 ? message : message.left(end);
}

QString exportFailureText(const QString& cleanMessage, const UiText& texts) {
  if (cleanMessage.contains(QLatin1String("empty panel"))) return texts.text(QStringLiteral("export_empty_panel"));
  return texts.text(QStringLiteral("export_failed"), {{QStringLiteral("erreur"), cleanMessage}});
}

int albumNumberWidth(int largestNumber) {
  // Raising negatives to 0 keeps a minus sign from counting as a digit. 7 gives 2, 120 gives 3 and
  // 12345 gives 4.
  const int digits = int(QString::number(std::max(0, largestNumber)).size());
  return std::clamp(digits, 2, 4);
}

QString albumImagePath(const QString& folder, const QString& base, int number, int width, const QString& extension) {
  // The number is formatted apart from the base, so a "%1" in a title stays as it is. 7 at width 3
  // becomes "007"; a longer number is not cut.
  return joinPath(folder, base + QLatin1Char('-') + QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0')) +
                              QLatin1Char('.') + extension);
}

QString withFileExtension(const QString& path, const QString& extension) {
  const QString suffix = QLatin1Char('.') + extension;
  return path.toLower().endsWith(suffix.toLower()) ? path : path + suffix;
}

QString exportBaseFileName(const std::optional<ProjectInfo>& info) {
  // The sanitiser ends the name with an extension of its own, cut off again here.
  const QString named = sanitiseFileName(info ? info->title : QString(), QStringLiteral("x"));
  // The 2 stands for the dot and the one-letter "x" passed above; the two must change together.
  return named.chopped(2);
}

QString exportDefaultFileName(const ExportModel& model, const UiText& texts) {
  const std::optional<ProjectInfo>& info = model.input().projectInfo;
  const QString base = exportBaseFileName(info);
  switch (model.scope) {
    case ExportScope::panel: {
      if (!info || !model.input().panelId) return base;
      // The panel's number is its position on its own page, so counting restarts at 1 with each
      // page.
      for (const PageInfo& page : info->pages)
        for (qsizetype i = 0; i < page.panels.size(); ++i)
          if (page.panels[i].id == *model.input().panelId)
            return base + QStringLiteral(" - ") + model.targetLabel(page, texts) + QStringLiteral(" - ") +
                   texts.text(QStringLiteral("export_panel_n"), {{QStringLiteral("n"), qlonglong(i + 1)}});
      return base;
    }
    case ExportScope::page: {
      const QList<PageInfo> targets = model.targets();
      return targets.isEmpty() ? base : base + QStringLiteral(" - ") + model.targetLabel(targets.first(), texts);
    }
    case ExportScope::album: return base;
    case ExportScope::sheet: return texts.text(QStringLiteral("free_sheet"));
  }
  return base;
}

QString exportStartedLine(ExportScope scope, const QString& format, int items) {
  return QStringLiteral("started ") + valueName(scope) + QStringLiteral(" as ") + format +
         (ExportModel::isDocument(format) ? QStringLiteral(" document") : QString()) + QStringLiteral(", ") +
         QString::number(items) + QStringLiteral(" items");
}

QList<double> stripCutFractions(bool stripsOn, std::optional<std::pair<int, int>> fullSize, double stripHeight) {
  QList<double> cuts;
  // A strip height of zero or less would keep the loop below from ever reaching the full height.
  if (!stripsOn || !fullSize || fullSize->second <= 0 || stripHeight <= 0) return cuts;
  const double full = fullSize->second;
  // Strictly below the full height, so no cut falls on the bottom edge: strips of 1600 cut 4000 at
  // 0.4 and 0.8, but 3200 at 0.5 only.
  for (double m = stripHeight; m < full; m += stripHeight) cuts << m / full;
  return cuts;
}

std::pair<QString, QStringList> fileManagerCommand(const QString& path, bool isDirectory) {
#ifdef Q_OS_WIN
  if (isDirectory) return {QStringLiteral("explorer.exe"), {QDir::toNativeSeparators(path)}};
  return {QStringLiteral("explorer.exe"), {QStringLiteral("/select,"), QDir::toNativeSeparators(path)}};
#else
  // The desktop's opener shows a folder; for a file, the folder that holds it.
  return {QStringLiteral("xdg-open"), {isDirectory ? path : QFileInfo(path).absolutePath()}};
#endif
}

void showInFileManager(const QString& path) {
  const auto [program, arguments] = fileManagerCommand(path, QFileInfo(path).isDir());
  QString error;
  if (!startProgram(program, arguments, &error))
    Journal::instance().warn(QStringLiteral("export.openFolder"),
                             QStringLiteral("cannot start ") + program + QStringLiteral(": ") + error);
}

// Passing an empty function brings the system's process start back.
void setProgramLauncher(ProgramLauncher replacement) { launcher() = std::move(replacement); }

}  // namespace quvrel
