/*
 * Shows the platform's open, save and folder dialogs as coroutines that answer with the chosen
 * path, or with none when nothing was chosen. Each entry point configures a QFileDialog and hands
 * it to one shared runner, which opens it, awaits its finished signal, reads the selection and
 * disposes of it. A process-wide pointer decides whether callers get a replacement selector or the
 * built-in one.
 */
#include "core/file_selector.h"

#include <QFileDialog>
#include <QPointer>

#include <QCoroSignal>

namespace quvrel {

namespace {

FileSelector* replacement = nullptr;

QCoro::Task<std::optional<QString>> runDialog(QFileDialog* dialog) {
  // Turns null if the dialog is destroyed while the coroutine is suspended, so nothing after the
  // await touches a dead dialog.
  QPointer<QFileDialog> guard(dialog);
  // The selection is read after the dialog has closed, so closing must not delete it;
  // deleteLater() below does that instead.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  dialog->open();
  auto finished = qCoro(dialog, &QFileDialog::finished);
  const int result = co_await std::move(finished);
  std::optional<QString> chosen;
  if (guard && result == QDialog::Accepted && !guard->selectedFiles().isEmpty()) chosen = guard->selectedFiles().first();
  if (guard) guard->deleteLater();
  co_return chosen;
}

QCoro::Task<std::optional<QString>> runFolderDialog(QWidget* parent, std::optional<QString> startFolder) {
  auto* dialog = new QFileDialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  if (startFolder) dialog->setDirectory(*startFolder);
  auto task = runDialog(dialog);
  co_return co_await std::move(task);
}

}  // namespace

// A selector that does not override this gets a dialog without a parent window.
QCoro::Task<std::optional<QString>> FileSelector::chooseFolder(std::optional<QString> startFolder) {
  auto task = runFolderDialog(nullptr, std::move(startFolder));
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<QString>> QtFileSelector::chooseFolder(std::optional<QString> startFolder) {
  auto task = runFolderDialog(parent_, std::move(startFolder));
  co_return co_await std::move(task);
}

// A group "Images" with png and jpg gives "Images (*.png *.jpg)", and ";;" is Qt's separator
// between groups. An empty list gives an empty filter.
QString nameFilterFor(const QList<FileTypeGroup>& groups) {
  QStringList lines;
  for (const FileTypeGroup& group : groups) {
    QStringList patterns;
    for (const QString& extension : group.extensions) patterns << QStringLiteral("*.") + extension;
    lines << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
  }
  return lines.join(QStringLiteral(";;"));
}

QCoro::Task<std::optional<QString>> QtFileSelector::openFile(QList<FileTypeGroup> groups) {
  auto* dialog = new QFileDialog(parent_);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(nameFilterFor(groups));
  auto task = runDialog(dialog);
  co_return co_await std::move(task);
}

QCoro::Task<std::optional<QString>> QtFileSelector::saveFile(QList<FileTypeGroup> groups, QString suggestedName,
                                                             std::optional<QString> initialFolder) {
  auto* dialog = new QFileDialog(parent_);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(nameFilterFor(groups));
  // With the default suffix the dialog's overwrite question is about the file really written.
  if (!groups.isEmpty() && !groups.first().extensions.isEmpty()) dialog->setDefaultSuffix(groups.first().extensions.first());
  if (initialFolder) dialog->setDirectory(*initialFolder);
  dialog->selectFile(suggestedName);
  auto task = runDialog(dialog);
  co_return co_await std::move(task);
}

FileSelector& fileSelector() {
  static QtFileSelector system;
  return replacement ? *replacement : system;
}

// Null brings the built-in selector back, since fileSelector() looks at the pointer on each call.
void setFileSelector(FileSelector* selector) { replacement = selector; }

}  // namespace quvrel
