#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

#include "core/document_editor.h"
#include "workspace/workspace_editor.h"

namespace quvrel {

// The document's binding of the panel or sheet on the canvas: its title, the back label, the
// album's pages, the document's hooks and the place (the panel's page, its thumbnails and the
// backdrop of the panel before it), and whether the canvas draws that backdrop.
class PanelBinding {
 public:
  const std::optional<QString>& title() const { return title_; }
  void setTitle(std::optional<QString> title) { title_ = std::move(title); }
  const QString& backLabel() const { return backLabel_; }
  void setBackLabel(QString label) { backLabel_ = std::move(label); }
  const QList<PageInfo>& pages() const { return pages_; }
  void setPages(QList<PageInfo> pages) { pages_ = std::move(pages); }
  const EditorHooks& hooks() const { return hooks_; }
  void setHooks(EditorHooks hooks) { hooks_ = std::move(hooks); }

  EditPlace* place() { return place_ ? &*place_ : nullptr; }
  const EditPlace* place() const { return place_ ? &*place_ : nullptr; }
  // The replaced place's thumbnails and backdrop go with it; none also turns the backdrop off.
  void setPlace(std::optional<EditPlace> place);
  // The place goes (the editor is disposed); the backdrop's switch stays as it was.
  void releasePlace() { place_.reset(); }
  void dropPanelImage(quint64 panelId);
  // Where the place stands on its board, when there is one.
  std::optional<BoardPlaceInfo> boardPlace() const;

  bool backdropShown() const { return backdropShown_; }
  bool setBackdropShown(bool on);
  // The backdrop the canvas draws; none when it is off or there is none.
  const QImage* onionSkin() const;

 private:
  std::optional<QString> title_;
  QString backLabel_;
  QList<PageInfo> pages_;
  EditorHooks hooks_;
  std::optional<EditPlace> place_;
  bool backdropShown_ = true;
};

}  // namespace quvrel
