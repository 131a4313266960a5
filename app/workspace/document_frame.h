#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/screens.h"
#include "core/ui_text.h"
#include "workspace/menu_help.h"

namespace quvrel {

class CaptionButtons;
class CrossFadeSwitcher;
class DocumentController;
class MenuBar;

// What the document frame reads of the document side and the one thing it asks of it.
class DocumentFrameModel {
 public:
  virtual ~DocumentFrameModel() = default;
  virtual void onChanged(QObject* receiver, std::function<void()> callback) = 0;
  virtual Screen mode() const = 0;
  // The open project's title ("" when it has none); none when no project is open.
  virtual std::optional<QString> projectTitle() const = 0;
  virtual bool isDrawing() const = 0;
  // The editor's document title, when it has one.
  virtual std::optional<QString> editorTitle() const = 0;
  // The quit request: asks about unsaved work and, when quitting is allowed, leaves.
  virtual void quitRequest() = 0;
};

// The frame's model over the document controller; quit runs the given request.
std::unique_ptr<DocumentFrameModel> documentFrameModel(DocumentController& controller, std::function<void()> quit);

// The title bar's text: in the drawing workspace the editor's title (or "free_sheet"), in the
// album and its screens the project's title (or "untitled"), at home nothing.
QString documentTitle(Screen mode, const std::optional<QString>& projectTitle,
                      const std::optional<QString>& editorTitle, const UiText& texts);

// The screen the frame shows for a mode: its own when built (the album and its screens need an
// open project), else the home screen, else the drawing workspace.
Screen shownScreen(Screen mode, bool hasProject, const QSet<Screen>& built);

// The shell of the window: the application's own title bar (menu bar, document title, and the
// window buttons once window management is ready) over the screen of the current mode, which
// cross-fades in 260 ms when the mode changes.
class DocumentFrame : public QWidget {
  Q_OBJECT
 public:
  DocumentFrame(DocumentFrameModel* model, UiText texts, QWidget* parent = nullptr);
  ~DocumentFrame() override;

  void setTexts(UiText texts);
  // The entries of one of the six menus, by its title key, built when it opens; until a builder
  // is given the menu opens empty. The help menu has its own.
  void setMenuEntries(const QString& titleKey, std::function<std::vector<MenuEntry>()> build);
  // The builder given for a menu (none when none was), so that a join can add to it.
  std::function<std::vector<MenuEntry>()> menuEntries(const QString& titleKey) const {
    return menuEntries_.value(titleKey);
  }
  // The help menu's actions; the shortcut card is offered only in the drawing workspace.
  void setHelpActions(HelpMenuActions actions);
  HelpMenuActions helpActions() const;
  // The screen of a mode; the frame keeps it and shows it while the mode is current.
  void setModeScreen(Screen mode, QWidget* screen);

  void refresh();
  MenuBar* menuBar() const { return menuBar_; }
  CaptionButtons* captionButtons() const { return captions_; }
  Screen currentScreen() const { return shown_; }
  QWidget* currentScreenWidget() const;
  QString title() const { return title_; }

 private:
  void rebuildMenuBar();

  DocumentFrameModel* model_;
  UiText texts_;
  MenuBar* menuBar_ = nullptr;
  CaptionButtons* captions_ = nullptr;
  QStringList menuTitles_;
  bool barHasButtons_ = false;
  QHash<QString, std::function<std::vector<MenuEntry>()>> menuEntries_;
  HelpMenuActions helpActions_;
  CrossFadeSwitcher* screens_;
  QHash<Screen, QPointer<QWidget>> modeScreens_;
  Screen shown_ = Screen::studio;
  QString title_;
};

}  // namespace quvrel
