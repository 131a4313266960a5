#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "bridge/engine_records.h"
#include "core/ui_text.h"

class QVBoxLayout;

namespace quvrel {

// The text that reports an import: a full cast first, then entries skipped, then one entry, else
// the number copied.
QString castImportReportText(const UiText& texts, const CastImportCounts& counts);

// The side panel of the cast screen that brings entries from another album's cast: it offers the
// recent projects one at a time, or any album file, reads that album's cast without opening it,
// shows its entries with their faces, marks those already here and imports the chosen ones.
// Everything read from the other album is shown as plain text.
class CastImportDialog : public QWidget {
  Q_OBJECT
 public:
  struct Host {
    UiText texts;
    QString projectPath;
    // The cast screen's import: the counts, or none when it failed (it has told the user).
    std::function<QCoro::Task<std::optional<CastImportCounts>>(QString path, QList<quint64> ids)> importFrom;
    std::function<void()> close;
  };
  CastImportDialog(Host host, QSet<QString> hereUids, QWidget* parent = nullptr);
  ~CastImportDialog() override;

  // The non-empty uids of the open cast, given again after each change of it.
  void setHereUids(QSet<QString> uids);

  const std::optional<QStringList>& albumPaths() const { return albumPaths_; }
  int albumIndex() const { return albumIndex_; }
  std::optional<QString> currentPath() const;
  // The album read from the path: none while it is read (the reading starts at the first ask)
  // and for a file that could not be read.
  std::optional<AlbumLibrary> albumOf(const QString& path);
  bool isUnreadable(const QString& path) const;
  bool isAlreadyHere(const CastEntry& entry) const;
  QList<CastEntry> importableEntries(const AlbumLibrary& album) const;
  const QSet<quint64>& selection() const { return selection_; }
  bool importing() const { return importing_; }
  QString whichText() const;
  QString importButtonText() const;

  void toggleEntry(const CastEntry& entry);
  void selectAll();
  void selectNone();
  QCoro::Task<> chooseFile();
  void showAlbumAt(const QString& path);
  void stepAlbum(int step);
  QCoro::Task<> runImport();
  // The entry's face, decoded; none while it loads or when it has none.
  std::optional<QImage> faceThumbnail(const QString& path, const CastEntry& entry);

 private:
  QCoro::Task<> loadRecentAlbums();
  QCoro::Task<> readAlbum(QString path);
  QCoro::Task<> loadFace(QString path, quint64 id, qint32 face);
  QList<CastEntry> selectedEntries() const;
  void rebuild();
  void buildAlbum(QVBoxLayout* into, const QString& path);
  QWidget* buildRow(const QString& path, const CastEntry& entry);
  QWidget* faceBox(const QString& path, const CastEntry& entry, int side);
  QString text(const QString& key, const Placeholders& values = {}) const { return host_.texts.text(key, values); }

  Host host_;
  QSet<QString> hereUids_;
  std::optional<QStringList> albumPaths_;
  int albumIndex_ = 0;
  QHash<QString, std::optional<AlbumLibrary>> albums_;
  QSet<QString> readingPaths_;
  QHash<QString, QImage> pictures_;
  QSet<QString> loadingPictures_;
  QSet<quint64> selection_;
  bool importing_ = false;
  QVBoxLayout* body_ = nullptr;
};

}  // namespace quvrel
