#pragma once

#include <QObject>
#include <QString>

#include "lettering/lettering_bar_editor.h"

namespace quvrel {

class EditorController;

// The lettering bar's view of the editor: its tool, panels and ink, the open page's story lines
// and the project's kept styles from the hooks the document controller installed. It keeps
// whether the artist closed the compact bar: choosing a lettering tool again opens it.
class StudioLetteringBarEditor : public QObject, public LetteringBarEditor {
  Q_OBJECT
 public:
  StudioLetteringBarEditor(EditorController& editor, QObject* parent = nullptr);

  void onChanged(QObject* receiver, std::function<void()> callback) override;
  const UiText& texts() const override;
  LetteringController& lettering() override;
  const QString& currentTool() const override;
  void selectTool(const QString& id) override;
  Panel openPanel() const override;
  void toggleOpenMenu(Panel panel) override;
  quint32 colour() const override;
  void hideLetteringBar() override;
  bool letteringBarClosed() const override { return closed_; }
  std::optional<QList<StoryLine>> storyLines() const override;
  std::optional<QList<TextStyleEntry>> keptStyles() const override;
  bool offersKeptStyles() const override;
  bool canKeepStyle() const override;
  void keepStyle(const TextStyleEntry& style) override;
  bool canForgetStyle() const override;
  // Forgets the style, then has the editor notify once the project is saved.
  void forgetStyle(quint64 id) override;

 private:
  EditorController& editor_;
  QString lastTool_;
  bool closed_ = false;
};

}  // namespace quvrel
