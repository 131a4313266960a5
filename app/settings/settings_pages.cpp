/*
 * Builds the general, studio and saving sections and keeps them in step with the stored
 * preferences. Each constructor lays out its controls with placeholder states, then calls refresh,
 * which reads the preferences and sets what is really ticked, selected or displayed. Tap handlers
 * store a change instead of updating the controls themselves; the settings screen hears of the new
 * revision and calls refresh, so the preferences stay the single source of what is shown. Chip
 * groups pair a value with its chip, and folder rows are replaced when what they display differs.
 */
#include "settings/settings_pages.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

#include <array>

#include "core/app_preferences.h"
#include "base/async.h"
#include "core/file_selector.h"
#include "core/project_files.h"
#include "core/startup_sequence.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/labelled_field.h"
#include "kit/paint_box.h"
#include "kit/section_heading.h"
#include "kit/themed_switch.h"
#include "kit/splash_card.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

struct Language {
  const char* code;
  const char* nativeName;
};
// The order here is the order of the language chips. Codes are plain ASCII and read as Latin-1,
// while the native names hold accented letters and must be read as UTF-8.
constexpr std::array<Language, 5> kLanguages{{{"fr", "Français"}, {"en", "English"}, {"de", "Deutsch"}, {"es", "Español"},
                                              {"it", "Italiano"}}};

const Preferences& prefs() { return AppPreferences::instance().values(); }
void store(const PreferencesUpdate& change) { updatePreferences(change); }

// The chip starts unselected and joins the group, where a later select finds it by its value.
// Values must differ within a group, or two chips would be selected together. The order of calls
// is the order that widgets() returns, so chips have to be added before widgets() is called.
template <typename T>
ToggleChip* chip(ChipGroup<T>& group, T value, const QString& label, std::function<void()> tap, const QString& secondary = {}) {
  auto* c = new ToggleChip(label, secondary, false, std::move(tap));
  group.chips.emplace_back(std::move(value), c);
  return c;
}

}  // namespace

// Each tap handler holds its own copy of the chooser and the value, because it runs long after
// this call and its loop have ended. With the prefix "settings_updates_", the third chip takes its
// label from "settings_updates_never" and passes "never".
void policyChips(ChipGroup<QString>& group, const UiText& texts, const QString& keyPrefix,
                 const std::function<void(const QString&)>& choose) {
  for (const char* value : {"ask", "always", "never"}) {
    const QString v = QString::fromLatin1(value);
    chip(group, v, texts.text(keyPrefix + v), [choose, v] { choose(v); });
  }
}

// The match is exact: "de" gives "Deutsch", but "de_AT" matches nothing and gives a null string.
QString nativeLanguageName(const QString& code) {
  for (const Language& l : kLanguages)
    if (code == QLatin1String(l.code)) return QString::fromUtf8(l.nativeName);
  return {};
}

// Only the language part of the locale is kept, so a French Canadian system gives "fr", a form
// that nativeLanguageName can look up.
QString systemLanguageCode() { return QLocale::languageToCode(QLocale::system().language()); }

GeneralPage::GeneralPage(UiText t, QWidget* parent) : SettingsPage(std::move(t), parent) {
  QVBoxLayout* v = column();
  v->addWidget(new SectionHeading(text("settings_general")));

  // The stored value is the word "system", not the language found now. That language's native name
  // is only the chip's secondary text, and is empty when the platform uses none of the five.
  chip(language_, QStringLiteral("system"), text("settings_language_system"),
       [] { store({.language = QStringLiteral("system")}); }, nativeLanguageName(systemLanguageCode()));
  for (const Language& l : kLanguages) {
    const QString code = QString::fromLatin1(l.code);
    chip(language_, code, QString::fromUtf8(l.nativeName), [code] { store({.language = code}); });
  }
  v->addWidget(new LabelledField(text("settings_language"), text("settings_language_help"), language_.widgets(), {}));

  // The chip's value is the reopenLast flag itself: false for the home screen, true for the last
  // project.
  chip(start_, false, text("settings_start_home"), [] { store({.reopenLast = false}); });
  chip(start_, true, text("settings_start_last"), [] { store({.reopenLast = true}); });
  v->addWidget(new LabelledField(text("settings_start"), {}, start_.widgets(), {}));

  policyChips(bugReports_, texts(), QStringLiteral("settings_bug_"), [](const QString& value) { store({.bugReports = value}); });
  v->addWidget(new LabelledField(text("settings_bug_reports"), text("settings_bug_reports_help"), bugReports_.widgets(), {}));

  // When updates are switched off, updates_ stays null, which showsUpdates reports, and
  // updatePolicy_ stays without chips, so selecting in it during refresh does nothing.
  if (!updatesSwitchedOff()) {
    // Choosing a policy, even the stored one, forgets the version the user skipped.
    policyChips(updatePolicy_, texts(), QStringLiteral("settings_updates_"),
                [](const QString& value) { store({.updates = value, .updateSkipped = QString()}); });
    updates_ = new LabelledField(text("settings_updates"), text("settings_updates_help"), updatePolicy_.widgets(), {});
    v->addWidget(updates_);
  }

  // The handler negates the preference as it stands at the tap, not a value captured here. The
  // page outlives many changes, so a captured value would store the same answer at every tap.
  confirmQuit_ = settingsToggleRow(QStringLiteral("quitter"), text("settings_confirm_quit"), false,
                                   [] { store({.confirmQuit = !prefs().confirmQuit}); }, text("settings_confirm_quit_help"));
  v->addWidget(confirmQuit_);
  v->addStretch();
  refresh();
}

// Selection compares stored values with chip values, so a stored language that no chip carries
// leaves the whole group unselected.
void GeneralPage::refresh() {
  const Preferences& p = prefs();
  language_.select(p.language);
  start_.select(p.reopenLast);
  bugReports_.select(p.bugReports);
  updatePolicy_.select(p.updates);
  confirmQuit_->box()->setOn(p.confirmQuit);
}

namespace {

struct WindowRow {
  StudioWindow window;
  const char* icon;
  const char* label;
};
// Label keys are written out whole because they follow no single pattern: the map's is "minimap",
// without the "window_" prefix of the others. The order is that of the rows on the page.
constexpr std::array<WindowRow, 5> kWindowRows{{{StudioWindow::brushes, "pinceau", "window_brushes"},
                                                {StudioWindow::colors, "goutte", "window_colors"},
                                                {StudioWindow::puck, "cercle", "window_puck"},
                                                {StudioWindow::zoom, "zoomPlus", "window_zoom"},
                                                {StudioWindow::map, "planche", "minimap"}}};

// A column of rows without gaps of its own.
QWidget* rowsColumn(const std::vector<QWidget*>& rows) {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  for (QWidget* r : rows) v->addWidget(r);
  return box;
}

}  // namespace

StudioPage::StudioPage(UiText t, std::function<void()> resetPlaces, std::function<bool()> placesResetDone, QWidget* parent)
    : SettingsPage(std::move(t), parent), placesResetDone_(std::move(placesResetDone)) {
  QVBoxLayout* v = column();
  v->addWidget(new SectionHeading(text("settings_studio")));

  std::vector<QWidget*> rows;
  for (const WindowRow& w : kWindowRows) {
    // The pair stored at a tap is the window and whether it should be shown. If the hidden set
    // contains the window, contains gives true and the window is to be shown; if not, false hides
    // it. The tick is the opposite of that test, as refresh sets it.
    const StudioWindow window = w.window;
    // A hidden window is shown, a shown one hidden.
    CheckRow* row = settingsToggleRow(QString::fromLatin1(w.icon), text(w.label), true,
                                      [window] { store({.window = std::pair{window, prefs().hidden.contains(window)}}); });
    windows_.emplace_back(window, row);
    rows.push_back(row);
  }
  v->addWidget(new LabelledField(text("settings_windows"), text("settings_windows_help"), rowsColumn(rows)));

  leftHanded_ = settingsToggleRow(QStringLiteral("miroir"),
                                  texts().textOr(QStringLiteral("left_handed"), QStringLiteral("Main gauche : inverser les colonnes")),
                                  false, [] { store({.leftHanded = !prefs().leftHanded}); });
  penOnly_ = settingsToggleRow(QStringLiteral("plume"),
                               texts().textOr(QStringLiteral("stylus_only"), QStringLiteral("Stylet : le doigt ne dessine pas")),
                               false, [] { store({.penOnly = !prefs().penOnly}); });
  v->addWidget(new LabelledField(text("settings_layout"), {}, rowsColumn({leftHanded_, penOnly_})));

  // Without a reset callback neither the button nor the confirmation is made. Both pointers stay
  // null, so refresh and showsResetDone test for that.
  if (resetPlaces) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    resetButton_ = new SecondaryButton({text("settings_reset_places"), QStringLiteral("deplacer"), std::move(resetPlaces), false});
    h->addWidget(resetButton_);
    const QString done = text("settings_reset_places_done");
    // Room for the 15 px icon, a 6 px gap and the text, rounded up, plus 2 px to spare: a text
    // 80.3 wide gives 101.3, then 102, then 104. The colour has no part in measuring, so black
    // will do. The font settings must match those of the painting below, or the text could be cut.
    const int doneWidth = int(std::ceil(15 + 6 + measureText(done, kitTextStyle(12.5, 400, Qt::black)).width())) + 2;
    resetDone_ = new PaintBox(QSize(doneWidth, 20), [done](QPainter& p, QSizeF s) {
      // The palette is looked up at each painting, so a repaint after a theme change uses the new
      // colours without making the box again.
      const AppPalette& pal = AppPalette::current();
      paintIcon(p, QRectF(0, (s.height() - 15) / 2, 15, 15), QStringLiteral("valider"), 15, pal.success);
      const TextStyle ts = kitTextStyle(12.5, 400, pal.muted);
      drawText(p, QPointF(15 + 6, (s.height() - measureText(done, ts).height()) / 2), done, ts);
    });
    h->addWidget(resetDone_);
    h->addStretch();
    v->addWidget(row);
  }
  v->addStretch();
  refresh();
}

// isHidden tells whether the mark itself was hidden. isVisible would also be false whenever the
// page or its window is not on screen.
bool StudioPage::showsResetDone() const { return resetDone_ && !resetDone_->isHidden(); }

void StudioPage::refresh() {
  const Preferences& p = prefs();
  for (const auto& [window, row] : windows_) row->box()->setOn(!p.hidden.contains(window));
  leftHanded_->box()->setOn(p.leftHanded);
  penOnly_->box()->setOn(p.penOnly);
  // The mark follows the callback's answer at each refresh; with no callback it stays hidden.
  if (resetDone_) resetDone_->setVisible(placesResetDone_ && placesResetDone_());
}

QCoro::Task<> pickPreferenceFolder(bool exportFolder) {
  const Preferences& p = prefs();
  // The chooser opens at the folder already in use. A project folder that was never set falls back
  // to projectsFolder(), whereas an unset export folder is passed on as no starting folder at all.
  std::optional<QString> start = exportFolder ? p.exportFolder : std::optional<QString>(p.projectFolder.value_or(projectsFolder()));
  auto choosing = fileSelector().chooseFolder(start);
  const std::optional<QString> chosen = co_await std::move(choosing);
  if (!chosen) co_return;
  if (exportFolder)
    store({.exportFolder = *chosen});
  else
    store({.projectFolder = *chosen});
}

SavingPage::SavingPage(UiText t, QWidget* parent) : SettingsPage(std::move(t), parent) {
  QVBoxLayout* v = column();
  v->addWidget(new SectionHeading(text("settings_saving")));
  // The holder is an empty widget with a layout of its own. Refresh puts the folder row into it
  // through the field's control(), so the row can be replaced while the field around it stays. The
  // layout must exist before the refresh at the end of this constructor.
  auto* projectHolder = new QWidget;
  new QVBoxLayout(projectHolder);
  projectHolder->layout()->setContentsMargins(0, 0, 0, 0);
  projectField_ = new LabelledField(text("settings_project_folder"), text("settings_project_folder_help"), projectHolder);
  v->addWidget(projectField_);
  auto* exportHolder = new QWidget;
  new QVBoxLayout(exportHolder);
  exportHolder->layout()->setContentsMargins(0, 0, 0, 0);
  exportField_ = new LabelledField(text("settings_export_folder"), text("settings_export_folder_help"), exportHolder);
  v->addWidget(exportField_);

  // Zero minutes means autosave is off and has its own label; the other values fill the "n" of a
  // shared text, so 5 gives the label for every five minutes.
  for (int minutes : {0, 1, 5, 10}) {
    const QString label = minutes == 0 ? text("settings_autosave_off")
                                       : texts().text(QStringLiteral("settings_autosave_every"), {{QStringLiteral("n"), minutes}});
    chip(autosave_, minutes, label, [minutes] { store({.autosaveMinutes = minutes}); });
  }
  v->addWidget(new LabelledField(text("settings_autosave"), text("settings_autosave_help"), autosave_.widgets(), {}));
  v->addStretch();
  refresh();
}

// Takes a snapshot of all that a folder row displays, for refresh to compare with the previous
// one. An unset export folder shows a text in place of a path, so the path here is for display and
// is not a folder to open.
SavingPage::Shown SavingPage::shownFolder(bool exportFolder) const {
  const Preferences& p = prefs();
  Shown s;
  s.themeRevision = KitSettings::instance().themeRevision();
  if (exportFolder) {
    s.custom = p.exportFolder.has_value();
    s.path = p.exportFolder.value_or(text("settings_export_folder_system"));
  } else {
    s.custom = p.projectFolder.has_value();
    s.path = projectsFolder();
  }
  return s;
}

FolderRow* SavingPage::folderRow(bool exportFolder, const Shown& shown) {
  QPointer<SavingPage> self(this);
  FolderRow::Options o;
  o.path = shown.path;
  o.showReset = shown.custom;
  o.browseLabel = text("np_browse");
  o.resetLabel = text("settings_folder_default");
  // The page may be gone by the time the detached call runs, hence the check before picking. After
  // that only the flag is used, so the page may close while the chooser is open and the choice is
  // still stored.
  o.onBrowse = [self, exportFolder] {
    startDetachedCall([self, exportFolder]() -> QCoro::Task<> {
      if (!self) co_return;
      auto picking = pickPreferenceFolder(exportFolder);
      co_await std::move(picking);
    });
  };
  // Going back to the default clears the stored folder instead of writing the default path, so the
  // custom mark disappears too.
  o.onReset = [exportFolder] {
    if (exportFolder)
      store({.clearExportFolder = true});
    else
      store({.clearProjectFolder = true});
  };
  return new FolderRow(o);
}

void SavingPage::refresh() {
  // A folder row is made again when its path, its custom mark or the window style changes.
  const auto follow = [this](bool exportFolder, LabelledField* field, FolderRow*& row, Shown& shown) {
    const Shown now = shownFolder(exportFolder);
    // On the first call there is no row yet, so one is made whatever the snapshots say. Later
    // calls with an equal snapshot keep the row, and with it the pointer's hover.
    if (row && now == shown) return;
    shown = now;
    FolderRow* fresh = folderRow(exportFolder, now);
    field->control()->layout()->addWidget(fresh);
    if (row) {
      // The row may be the one whose button is being tapped: it goes once that tap is over.
      row->hide();
      // Losing its parent takes the old row out of the holder's layout at once, while the object
      // itself lives until control returns to the event loop.
      row->setParent(nullptr);
      row->deleteLater();
    }
    row = fresh;
  };
  follow(false, projectField_, projectRow_, projectShown_);
  follow(true, exportField_, exportRow_, exportShown_);
  autosave_.select(prefs().autosaveMinutes);
}

}  // namespace quvrel
