/*
 * Builds rows for the menu bar's drop-down menus and puts together the about dialog.
 * windowsMenuEntries and helpMenuEntries make their rows through textMenuEntry, which looks up the
 * label and words the shortcut. showAboutDialog decides whether an update block is wanted, has
 * buildAboutBody lay it out under the version, and waits for the dialog to finish. Nothing here
 * keeps state between calls.
 */
#include "workspace/menu_help.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/text_block.h"
#include "kit/text_style.h"
#include "kit/title_marks.h"

namespace quvrel {

MenuEntry textMenuEntry(const UiText& texts, const char* key, const char* icon, const char* shortcut,
                        std::function<void()> action) {
  MenuEntry e;
  e.label = texts.text(QString::fromUtf8(key));
  e.icon = QString::fromUtf8(icon);
  // Reads the first character, so a row without a shortcut must pass "" and not a null pointer.
  if (*shortcut) e.shortcut = shortcutLabel(QString::fromUtf8(shortcut), texts);
  e.action = std::move(action);
  return e;
}

std::vector<MenuEntry> windowsMenuEntries(const UiText& texts, const QList<StudioWindow>& hidden,
                                          std::function<void(StudioWindow)> toggle, std::function<void()> resetPlaces) {
  std::vector<MenuEntry> entries;
  for (const StudioWindow window : enumValues<StudioWindow>()) {
    const bool map = window == StudioWindow::map;
    // Each row keeps its own copy of toggle, as it runs after this function has returned. The
    // wrapper counts as an action even when toggle is empty.
    MenuEntry e = textMenuEntry(texts, "", "", map ? "N" : "", [toggle, window] {
      if (toggle) toggle(window);
    });
    e.label = texts.text(QStringLiteral("window_") + (map ? QStringLiteral("minimap") : valueName(window)));
    e.checked = !hidden.contains(window);
    entries.push_back(std::move(e));
  }
  entries.push_back(MenuEntry::separatorItem());
  // Passed on unwrapped, so that an empty resetPlaces leaves the row without an action, unlike the
  // toggles above.
  entries.push_back(textMenuEntry(texts, "settings_reset_places", "deplacer", "", std::move(resetPlaces)));
  return entries;
}

// DocumentFrame looks up its menu builders by title key, so one given for "menu_sheet" is not
// found under "menu_page".
QStringList documentMenuTitleKeys(bool isDrawing) {
  return {"menu_file", "menu_edit", isDrawing ? "menu_sheet" : "menu_page", "menu_layer", "menu_view", "menu_help"};
}

std::vector<MenuEntry> helpMenuEntries(const UiText& texts, const HelpMenuActions& a) {
  return {textMenuEntry(texts, "help_menu", "aide", "F1", a.openHelp),
          textMenuEntry(texts, "menu_shortcuts", "texte", "", a.toggleShortcuts),
          textMenuEntry(texts, "bug_menu", "crayon", "", a.openBugReport),
          textMenuEntry(texts, "help_contact", "lien", "", a.openContactPage),
          MenuEntry::separatorItem(),
          textMenuEntry(texts, "menu_about", "aide", "", a.openAbout)};
}

// Takes what stands before the first "+"; a version without one comes back whole.
QString versionWithoutBuild(const QString& version) { return version.section(QLatin1Char('+'), 0, 0); }

// Only the variable's presence counts: QV_NO_UPDATES=0 or an empty value hides the block too.
bool aboutShowsUpdates() { return !qEnvironmentVariableIsSet("QV_NO_UPDATES"); }

// The body is returned without a parent, so the caller must hand it to a dialog or delete it.
QWidget* buildAboutBody(const UiText& texts, const QString& version, QWidget* updateBlock) {
  const AppPalette& pal = AppPalette::current();
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(18);
  auto* logo = new QWidget;
  logo->setFixedSize(64, 64);
  new AppLogo(64, logo);
  row->addWidget(logo, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  TextStyle name = kitTextStyle(26, 500, pal.ink, QStringLiteral("Newsreader"));
  column->addWidget(new TextView(QStringLiteral("Quvrel"), name));
  column->addSpacing(4);
  TextStyleOptions about;
  about.size = 13.5;
  about.lineHeight = 1.45;
  about.colour = pal.inkSoft;
  auto* aboutText = new TextView(texts.text(QStringLiteral("about_text")), appTextStyle(about));
  aboutText->setObjectName(QStringLiteral("aboutText"));
  column->addWidget(aboutText);
  column->addSpacing(12);
  auto* versionText =
      new TextView(texts.text(QStringLiteral("about_version"), {{"version", versionWithoutBuild(version)}}),
                   kitTextStyle(12.5, 400, pal.inkSoft, QStringLiteral("GeistMono")));
  versionText->setObjectName(QStringLiteral("aboutVersion"));
  column->addWidget(versionText);
  if (updateBlock) {
    column->addSpacing(6);
    updateBlock->setObjectName(QStringLiteral("aboutUpdates"));
    column->addWidget(updateBlock);
  }
  column->addStretch(1);
  row->addLayout(column, 1);
  return body;
}

// The arguments come by value because the coroutine can outlive the call that started it, and a
// reference could dangle across the co_await.
QCoro::Task<> showAboutDialog(QWidget* context, UiText texts, QString version, std::function<QWidget*()> updateBlock) {
  QCoro::Task<std::optional<bool>> shown = showAppDialog<bool>(context, [=]() -> QWidget* {
    QWidget* updates = aboutShowsUpdates() && updateBlock ? updateBlock() : nullptr;
    QWidget* body = buildAboutBody(texts, version, updates);
    const QString close = texts.text(QStringLiteral("close"));
    // The button must exist before its action can capture it, so it is made without one and given
    // its full options next.
    auto* button = new SecondaryButton({close, {}, {}, false});
    button->setOptions({close, {}, [button] { closeDialog(button); }, false});
    return new AppDialog({texts.text(QStringLiteral("menu_about")), {}, {}, {}, body, {button}, 440,
                          QMargins(22, 8, 22, 20), true});
  });
  co_await shown;
}

}  // namespace quvrel
