/*
 * Runs the settings dialog: a header, a column of section tabs beside a scrolling page, and a
 * footer with the defaults and done buttons. Pages are made when first shown and kept in a map, so
 * switching tabs swaps the scroll area's widget without losing a page. Preference and theme
 * changes refresh the existing pages in place, while a new language tears everything down and
 * builds it again. Crossing the width threshold remakes only the tabs. The cloud section appears
 * only once a builder for it has been registered.
 */
#include "settings/settings_screen.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app_preferences.h"
#include "base/async.h"
#include "core/document_controller.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/large_dialog_frame.h"
#include "kit/section_heading.h"
#include "kit/themed_scroll_bar.h"
#include "settings/appearance_section.h"
#include "settings/settings_pages.h"

namespace quvrel {

namespace {

// One slot serves every settings screen. It starts empty, and offersSection reads it to decide
// whether the cloud section exists.
CloudSectionBuilder& cloudBuilderSlot() {
  static CloudSectionBuilder builder;
  return builder;
}

QWidget* transparent(QWidget* w) {
  w->setAutoFillBackground(false);
  w->setAttribute(Qt::WA_TranslucentBackground);
  return w;
}

}  // namespace

bool settingsLayoutIsWide(double availableWidth) { return availableWidth >= kSettingsWideFrom; }

QString settingsSectionIcon(SettingsSection section) {
  switch (section) {
    case SettingsSection::general: return QStringLiteral("reglages");
    case SettingsSection::appearance: return QStringLiteral("palette");
    case SettingsSection::studio: return QStringLiteral("calques");
    case SettingsSection::saving: return QStringLiteral("disquette");
    case SettingsSection::cloud: return QStringLiteral("nuage");
  }
  return {};
}

// The general section gives "settings_general"; buildTabs adds "_sub" to the same key for the
// subtitle.
QString settingsSectionKey(SettingsSection section) { return QStringLiteral("settings_") + valueName(section); }

// Call this before a screen opens: tabs are made from the slot's state at that moment, so an open
// screen shows no cloud tab until its tabs are next rebuilt.
void setCloudSectionBuilder(CloudSectionBuilder builder) { cloudBuilderSlot() = std::move(builder); }

SettingsScreen::SettingsScreen(DocumentController& document, SettingsScreenOptions options, QWidget* parent)
    : QWidget(parent), document_(&document), options_(std::move(options)), texts_(document.texts().value_or(UiText())),
      section_(options_.section) {
  // The caller may ask for the cloud section when no builder is registered; the general section,
  // which is always offered, takes its place.
  if (!offersSection(section_)) section_ = SettingsSection::general;
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  build();
  connect(&AppPreferences::instance(), &AppPreferences::revisionChanged, this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refresh(); });
  // A new language rebuilds every text of the dialog; the section and the scroll stay.
  connect(&document, &DocumentController::changed, this, [this] {
    // The document reports changes of many kinds, so the language is compared first. Without this
    // test each of them would rebuild the dialog.
    if (!document_ || !document_->texts() || document_->texts()->language() == texts_.language()) return;
    texts_ = *document_->texts();
    build();
  });
}

bool SettingsScreen::offersSection(SettingsSection section) const {
  return section != SettingsSection::cloud || bool(cloudBuilderSlot());
}

// Outside a framed surface the screen's own width is used instead. Both build and resizeEvent
// measure through here, so they agree on which layout applies.
double SettingsScreen::availableWidth() const {
  // The dialog's own width: the surface around this column, border included.
  if (auto* surface = qobject_cast<FramedSurface*>(parentWidget())) return surface->width();
  return width();
}

QWidget* SettingsScreen::currentContent() const { return pages_.value(section_).data(); }

void SettingsScreen::build() {
  // Read before the old scroll area is dismantled and put back at the very end, since showSection
  // returns the scroll to the top. The first build has no scroll area and starts at 0.
  const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  // Everything is made again from the texts: drop what the old language built.
  while (QLayoutItem* item = layout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      // Deletion is deferred because this can run during an event of one of these widgets; hiding
      // keeps them from showing beside their replacements until then.
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // The old scroll area is still alive here, as its deletion is only scheduled. Taking the page
  // out leaves the map below in charge of deleting it, along with pages that were made but are not
  // on display.
  if (scroll_) scroll_->takeWidget();
  for (const QPointer<QWidget>& page : pages_)
    if (page) page->deleteLater();
  pages_.clear();
  tabs_.clear();

  QPointer<SettingsScreen> self(this);
  header_ = new DialogHeader(texts_.text(QStringLiteral("settings_title")), QStringLiteral("Quvrel"),
                             [self] { if (self) closeDialog(self); }, texts_.text(QStringLiteral("close")), this);
  layout_->addWidget(header_);

  auto* body = new QWidget(this);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  tabColumn_ = new QWidget(body);
  row->addWidget(tabColumn_);
  scroll_ = new QScrollArea(body);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  transparent(scroll_);
  scroll_->viewport()->setAutoFillBackground(false);
  useThemedScrollBars(scroll_);
  row->addWidget(scroll_, 1);
  layout_->addWidget(body, 1);

  // The question can stay open while the language changes or the screen closes. The detached call
  // therefore carries its own copy of the texts and reaches the screen through a guarded pointer.
  defaults_ = new SecondaryButton({texts_.text(QStringLiteral("settings_defaults")), QStringLiteral("retour"), [self] {
                                     if (!self) return;
                                     startDetachedCall([self, texts = self->texts_]() -> QCoro::Task<> {
                                       auto asking = confirmResetDefaults(self, texts);
                                       co_await std::move(asking);
                                     });
                                   }, false});
  done_ = new PrimaryButton({texts_.text(QStringLiteral("done")), {}, [self] { if (self) closeDialog(self); }, false, false});
  auto* footer = new DialogFooter({done_}, this);
  // The defaults stand at the footer's left, before the stretch that pushes "done" right.
  if (auto* h = qobject_cast<QHBoxLayout*>(footer->layout())) h->insertWidget(0, defaults_, 0, Qt::AlignVCenter);
  layout_->addWidget(footer);

  // The order matters: buildTabs needs wide_ and the new tab column, and showSection marks those
  // tabs and needs the new scroll area. That area is still empty, so showSection installs the page
  // even though the section is the same.
  wide_ = settingsLayoutIsWide(availableWidth());
  buildTabs();
  showSection(section_);
  scroll_->verticalScrollBar()->setValue(scrolled);
}

void SettingsScreen::buildTabs() {
  if (QLayout* old = tabColumn_->layout()) {
    while (QLayoutItem* item = old->takeAt(0)) {
      if (QWidget* w = item->widget()) {
        w->hide();
        w->deleteLater();
      }
      delete item;
    }
    // A widget accepts only one layout, so the old one must be deleted before the new column can
    // be attached.
    delete old;
  }
  // The map holds plain pointers to tabs now due for deletion; it is emptied before showSection
  // could reach them.
  tabs_.clear();
  tabColumn_->setFixedWidth(int(wide_ ? kSettingsTabsWide : kSettingsTabsNarrow));
  auto* v = new QVBoxLayout(tabColumn_);
  v->setContentsMargins(wide_ ? 14 : 11, 8, wide_ ? 10 : 11, 12);
  v->setSpacing(0);
  QPointer<SettingsScreen> self(this);
  for (SettingsSection s : enumValues<SettingsSection>()) {
    if (!offersSection(s)) continue;
    const QString key = settingsSectionKey(s);
    auto* tab = new SectionNavRow(settingsSectionIcon(s), texts_.text(key), wide_ ? texts_.text(key + QStringLiteral("_sub")) : QString(),
                                  s == section_, [self, s] { if (self) self->showSection(s); }, tabColumn_);
    tabs_.insert(s, tab);
    // Wide tabs fill the column and carry a subtitle; narrow ones are centred and have none.
    v->addWidget(tab, 0, wide_ ? Qt::Alignment() : Qt::AlignHCenter);
  }
  v->addStretch();
}

// A page is made at its first request and returned from the map afterwards. It has no parent until
// the scroll area takes it.
QWidget* SettingsScreen::pageFor(SettingsSection section) {
  if (QWidget* page = pages_.value(section)) return page;
  QWidget* page = nullptr;
  QPointer<SettingsScreen> self(this);
  switch (section) {
    case SettingsSection::general: page = new GeneralPage(texts_); break;
    case SettingsSection::appearance: page = new AppearanceSection(texts_); break;
    case SettingsSection::studio: {
      std::function<void()> reset;
      // The caller's hook is wrapped so that the page can confirm the reset. The hook may close
      // the dialog, so the screen is checked again before it is touched. The flag belongs to the
      // screen, so a page rebuilt for another language still shows the confirmation.
      if (options_.resetWindowLayout)
        reset = [self, hook = options_.resetWindowLayout] {
          hook();
          if (!self) return;
          self->placesResetDone_ = true;
          self->refresh();
        };
      page = new StudioPage(texts_, std::move(reset), [self] { return self && self->placesResetDone_; });
      break;
    }
    case SettingsSection::saving: page = new SavingPage(texts_); break;
    case SettingsSection::cloud: {
      auto* column = new QWidget;
      auto* v = new QVBoxLayout(column);
      v->setContentsMargins(28, 24, 28, 24);
      auto* heading = new SectionHeading(texts_.text(QStringLiteral("settings_cloud")));
      ToggleRowBuilder toggleRow = [](const QString& icon, const QString& label, bool ticked, std::function<void()> action,
                                      const QString& help) -> QWidget* {
        return settingsToggleRow(icon, label, ticked, std::move(action), help);
      };
      // The builder is handed the heading along with the texts and the row builder. The heading is
      // placed here only when no panel comes back, so that the page still has its title.
      QWidget* panel = cloudBuilderSlot() ? cloudBuilderSlot()(texts_, heading, toggleRow) : nullptr;
      if (!panel) v->addWidget(heading);
      if (panel) v->addWidget(panel);
      v->addStretch();
      page = column;
      break;
    }
  }
  transparent(page);
  pages_.insert(section, page);
  return page;
}

void SettingsScreen::showSection(SettingsSection section) {
  if (!offersSection(section)) return;
  // An empty scroll area counts as a change, which covers a fresh build. Tapping the current tab
  // changes nothing and keeps the scroll position.
  const bool changed = section != section_ || !scroll_->widget();
  section_ = section;
  for (auto it = tabs_.constBegin(); it != tabs_.constEnd(); ++it) it.value()->setSelected(it.key() == section_);
  if (!changed) return;
  // setWidget deletes the widget it replaces, so the current page is taken out first; otherwise
  // the pages kept for later would be lost.
  if (QWidget* shown = scroll_->takeWidget()) shown->hide();
  QWidget* page = pageFor(section_);
  scroll_->setWidget(page);
  page->setAutoFillBackground(false);  // the scroll area turns it on
  page->show();
  scroll_->verticalScrollBar()->setValue(0);
}

// Pages not on display are refreshed too, so they are up to date when their tab is chosen. The
// cloud column is a plain widget, so the cast passes over it.
void SettingsScreen::refresh() {
  for (const QPointer<QWidget>& page : pages_)
    if (auto* p = qobject_cast<SettingsPage*>(page.data())) p->refresh();
}

void SettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool wide = settingsLayoutIsWide(availableWidth());
  // Most resizes stay on one side of the threshold and leave the tabs alone. Crossing it changes
  // the column's width and the subtitles, while the page and its scroll position stay.
  if (wide == wide_) return;
  wide_ = wide;
  buildTabs();
}

// The texts are taken by value so that the coroutine owns them while the question waits. A refusal
// returns false before anything is reset; a confirmation resets the preferences first, then sets
// the appearance explicitly.
QCoro::Task<bool> confirmResetDefaults(QWidget* context, UiText texts) {
  auto asking = showConfirmDialog(context, texts.textOr(QStringLiteral("cancel"), QStringLiteral("Annuler")),
                                  texts.text(QStringLiteral("settings_defaults_confirm")),
                                  texts.text(QStringLiteral("settings_defaults_title")),
                                  texts.text(QStringLiteral("settings_defaults_message")));
  const bool confirmed = co_await std::move(asking);
  if (!confirmed) co_return false;
  resetPreferences();
  setAppearance({WindowStyle::board, QStringLiteral("brown"), HoverEffect::auto_, false});
  co_return true;
}

// Does nothing without a context widget or loaded texts. The document is held by a guarded pointer
// and checked when the dialog's content is made; if it has gone by then, no content is returned.
// The options are copied into that callback, and the call finishes once the dialog's task does.
QCoro::Task<> openSettingsDialog(QWidget* context, DocumentController& document, SettingsScreenOptions options) {
  if (!context || !document.texts()) co_return;
  QPointer<DocumentController> target(&document);
  auto showing = showAppDialog<bool>(context, [target, options]() -> QWidget* {
    if (!target) return nullptr;
    const QString product = QStringLiteral("Quvrel");
    return new LargeDialogFrame(new SettingsScreen(*target, options), kSettingsWidth, kSettingsHeight, product, product);
  });
  co_await std::move(showing);
}

}  // namespace quvrel
