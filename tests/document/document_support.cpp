/*
 * Each scripted call notes what it was asked in public fields and then finishes with the answer
 * the test has set. None of the coroutines suspends, so no window opens and no user is waited for.
 * The helper at the end puts files on disk for the tests to find.
 */
#include "document_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quvrel::test {

// The selector is installed for exactly this object's lifetime. The destructor leaves none
// installed instead of restoring an earlier one, so keep one alive at a time.
ScriptedFileSelector::ScriptedFileSelector() { setFileSelector(this); }
ScriptedFileSelector::~ScriptedFileSelector() { setFileSelector(nullptr); }

QCoro::Task<std::optional<QString>> ScriptedFileSelector::openFile(QList<FileTypeGroup> groups) {
  askedGroups = std::move(groups);
  ++asked;
  co_return answer;
}

QCoro::Task<std::optional<QString>> ScriptedFileSelector::saveFile(QList<FileTypeGroup> groups, QString suggestedName,
                                                                   std::optional<QString>) {
  askedGroups = std::move(groups);
  askedName = std::move(suggestedName);
  ++asked;
  co_return answer;
}

QCoro::Task<> ScriptedDialogs::showMessage(QString title, QString message, QString) {
  messages << title + QLatin1Char('|') + message;
  co_return;
}

QCoro::Task<bool> ScriptedDialogs::confirm(QString title, QString message, QString, QString) {
  questions << title + QLatin1Char('|') + message;
  co_return confirmAnswer;
}

QCoro::Task<std::optional<ProjectHandle>> ScriptedDialogs::newDrawing(std::optional<DrawingSession>) {
  co_return std::nullopt;
}

QCoro::Task<std::optional<ProjectHandle>> ScriptedDialogs::newProject() { co_return std::nullopt; }

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

}  // namespace quvrel::test
