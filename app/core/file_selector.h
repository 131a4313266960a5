#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace quvrel {

// One type group of an open or save dialog ("project_file" with the extension "qvx").
struct FileTypeGroup {
  QString label;
  QStringList extensions;  // without dots
  QString typeIdentifier;  // "public.data"
};

// The system's file dialogs. Tests replace it with a scripted one.
class FileSelector {
 public:
  virtual ~FileSelector() = default;
  // The chosen file, or none when cancelled.
  virtual QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) = 0;
  // The chosen path as the dialog gave it (the dialog itself asked about overwriting it).
  virtual QCoro::Task<std::optional<QString>> saveFile(QList<FileTypeGroup> groups, QString suggestedName,
                                                       std::optional<QString> initialFolder) = 0;
  // The chosen folder, or none when cancelled; without a start folder the dialog starts where it
  // likes. The system's own folder dialog unless a selector has its own.
  virtual QCoro::Task<std::optional<QString>> chooseFolder(std::optional<QString> startFolder);
};

// The dialogs of the platform, shown without a nested event loop.
class QtFileSelector final : public FileSelector {
 public:
  explicit QtFileSelector(QWidget* parent = nullptr) : parent_(parent) {}
  QCoro::Task<std::optional<QString>> openFile(QList<FileTypeGroup> groups) override;
  QCoro::Task<std::optional<QString>> saveFile(QList<FileTypeGroup> groups, QString suggestedName,
                                               std::optional<QString> initialFolder) override;
  QCoro::Task<std::optional<QString>> chooseFolder(std::optional<QString> startFolder) override;

 private:
  QWidget* parent_;
};

// "Projet Quvrel (*.qvx)" lines for a dialog's filter.
QString nameFilterFor(const QList<FileTypeGroup>& groups);

// The selector the application uses; the Qt one unless replaced (the caller keeps ownership).
FileSelector& fileSelector();
void setFileSelector(FileSelector* selector);

}  // namespace quvrel
