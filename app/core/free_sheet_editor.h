#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "core/document_editor.h"
#include "core/ui_text.h"

namespace quvrel {

// The least editor that holds the free sheet the application starts with: its session, its saved
// position, the binding the document controller installs and the status line. It stands where the
// drawing workspace's editor controller is not built into the start-up.
class FreeSheetEditor : public DocumentEditor {
 public:
  FreeSheetEditor(DrawingSession session, UiText texts);
  ~FreeSheetEditor() override;

  DrawingSession session() const override { return session_; }
  DrawingSession attachSession(DrawingSession session) override;
  std::int64_t historyPosition() const override;
  void setSavedPosition(std::int64_t position) override { saved_ = position; }
  bool hasUnsavedChanges() const override { return historyPosition() != saved_; }
  std::optional<QString> title() const override { return title_; }
  void setTitle(std::optional<QString> title) override { title_ = std::move(title); }
  void setBackLabel(QString label) override { backLabel_ = std::move(label); }
  void setPages(QList<PageInfo> pages) override { pages_ = std::move(pages); }
  void setHooks(EditorHooks hooks) override { hooks_ = std::move(hooks); }
  const EditorHooks& hooks() const override { return hooks_; }
  void setPlace(std::optional<EditPlace> place) override { place_ = std::move(place); }
  EditPlace* place() override { return place_ ? &*place_ : nullptr; }
  void dropPanelImage(quint64 panelId) override;
  void raiseRepaint() override {}
  void showStatus(const QString& text) override { status_ = text; }
  const QString& status() const { return status_; }

 private:
  DrawingSession session_;
  UiText texts_;
  std::int64_t saved_ = 0;
  std::optional<QString> title_;
  QString backLabel_;
  QList<PageInfo> pages_;
  EditorHooks hooks_;
  std::optional<EditPlace> place_;
  QString status_;
};

// Builds the editor the start-up hands to the root over the free sheet; the workspace's editor
// controller replaces the default through setStartupEditorFactory.
using StartupEditorFactory = std::function<std::shared_ptr<DocumentEditor>(DrawingSession, const UiText&)>;
std::shared_ptr<DocumentEditor> makeStartupEditor(DrawingSession session, const UiText& texts);
void setStartupEditorFactory(StartupEditorFactory factory);

}  // namespace quvrel
