/*
 * Builds the contents of the help dialog and keeps them in step with the topic, the width and the
 * palette. build() remakes the header, the topic tabs or chips, the page's scroll area and the
 * footer, then calls showTopic(), which marks the topic and puts a new page in the scroll area.
 * Crossing the width limit or changing the theme runs build() again, so widget pointers taken
 * before it go stale. Links to the web go through openServiceAddress(); the page's own actions are
 * wrapped to close the dialog first.
 */
#include "settings/help_panel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "base/async.h"
#include "bridge/engine_calls.h"
#include "core/error_report.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/buttons.h"
#include "kit/choice_rows.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/flow_layout.h"
#include "kit/large_dialog_frame.h"
#include "kit/pill_button.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/themed_scroll_bar.h"
#include "kit/url_opener.h"
#include "settings/help_blocks.h"

namespace quvrel {

namespace {

constexpr int kBlockGap = 14;

// A line 1 high across the page, in the line colour.
class PageRule : public QWidget {
 public:
  explicit PageRule(QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), AppPalette::current().line); }
};

QScrollArea* plainScrollArea(QWidget* parent, Qt::Orientation scrolls) {
  auto* scroll = new QScrollArea(parent);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(scrolls == Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(scrolls == Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  scroll->setAttribute(Qt::WA_TranslucentBackground);
  scroll->viewport()->setAutoFillBackground(false);
  useThemedScrollBars(scroll);
  return scroll;
}

QWidget* transparentHost(QWidget* parent = nullptr) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(false);
  w->setAttribute(Qt::WA_TranslucentBackground);
  return w;
}

// A widget at the left of a row of its own.
QHBoxLayout* leftAligned(QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(widget);
  row->addStretch(1);
  return row;
}

// Turns one block into a widget without a parent; the page's layout adopts it. Texts, colours and
// the light or dark screenshot are read once here, so a theme change needs a new page. The two
// button references are written only when their button is made.
QWidget* blockWidget(const HelpBlock& block, const HelpPanelOptions& options, PillButton*& shortcuts, PillButton*& report) {
  const UiText& t = options.texts;
  switch (block.kind) {
    case HelpBlock::Kind::paragraph:
      return new TextView(t.text(block.key), kitTextStyle(14, 400, AppPalette::current().inkSoft, QStringLiteral("Geist"), 1.55));
    case HelpBlock::Kind::item:
      return new HelpItemRow(block.icon, helpItemTitle(t, block), t.text(block.key));
    case HelpBlock::Kind::screenshot:
      return new HelpScreenshot(helpScreenshotAsset(block, paletteIsDark()), t.text(block.key));
    case HelpBlock::Kind::shortcutTable: {
      std::vector<std::pair<QString, QString>> rows;
      for (const ShortcutRow& row : helpShortcutRows(block.table))
        rows.emplace_back(formatShortcutKeys(t, row.keys), shortcutRowLabel(t, row));
      return new ShortcutTable(t.text(block.key), std::move(rows));
    }
    case HelpBlock::Kind::action:
      if (block.action == HelpActionKind::shortcutsPanel) {
        // An absent action gives no widget, and the page then skips the block together with the
        // gap after it.
        if (!options.showShortcuts) return nullptr;
        shortcuts = new PillButton(t.text(QStringLiteral("help_keys_panel")), QStringLiteral("texte"), options.showShortcuts);
        return shortcuts;
      }
      if (!options.report) return nullptr;
      report = new PillButton(t.text(QStringLiteral("bug_report_button")), QStringLiteral("crayon"), options.report);
      return report;
  }
  return nullptr;
}

}  // namespace

// The 40 margin comes off first: 760 available leaves 720 and is wide, 759 leaves 719 and gets
// chips.
bool helpLayoutIsWide(double availableWidth) { return availableWidth - 40 >= kHelpWideFrom; }

// Gets the base from the caller's function, or else from the engine, and builds the address only
// once that has worked. The address function is called before this returns, so callers may pass a
// lambda that captures by reference; opening the browser then runs detached.
void openServiceAddress(const std::function<QString()>& serviceBase,
                        const std::function<QString(const QString& base)>& address) {
  QString base;
  try {
    base = serviceBase ? serviceBase() : serviceBaseUrl();
  } catch (...) {
    reportError(QStringLiteral("help.link"), std::current_exception());
    return;
  }
  startDetached(openUrlInBrowser(address(base)));
}

HelpTopicPage::HelpTopicPage(HelpTopic topic, const HelpPanelOptions& options, QWidget* parent)
    : QWidget(parent), topic_(topic) {
  setMaximumWidth(int(kHelpPageMaxWidth));
  setAutoFillBackground(false);
  const UiText& t = options.texts;
  const AppPalette& pal = AppPalette::current();
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  auto* heading = new QHBoxLayout;
  heading->setContentsMargins(0, 0, 0, 0);
  heading->setSpacing(10);
  heading->addWidget(new SvgIcon(helpTopicIcon(topic), 20, pal.accentStrong), 0, Qt::AlignVCenter);
  auto* title = new TextView(t.text(helpTopicTitleKey(topic)), displayTextStyle(19));
  title->setObjectName(QStringLiteral("helpTopicTitle"));
  heading->addWidget(title, 1, Qt::AlignVCenter);
  v->addLayout(heading);
  v->addSpacing(kBlockGap);

  for (const HelpBlock& block : helpTopicBlocks(topic)) {
    QWidget* w = blockWidget(block, options, shortcuts_, report_);
    if (!w) continue;
    if (qobject_cast<PillButton*>(w))
      v->addLayout(leftAligned(w));
    else
      v->addWidget(w);
    v->addSpacing(kBlockGap);
  }

  v->addWidget(new PageRule);
  v->addSpacing(4);
  // Copied because the options may be a temporary, as when showTopic() passes wrapped(), while the
  // click comes after the constructor has returned.
  const QString language = t.language();
  const std::function<QString()> base = options.serviceBase;
  more_ = new SecondaryButton({t.text(QStringLiteral("help_more")), QStringLiteral("lien"), [base, language, topic] {
                                 openServiceAddress(base, [&](const QString& b) { return helpTopicUrl(b, language, topic); });
                               }});
  v->addLayout(leftAligned(more_));
}

// Builds at once, although the panel may not yet sit in its surface or have its final width;
// resizeEvent() switches the layout when the real width calls for the other one.
HelpPanel::HelpPanel(HelpPanelOptions options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  build();
  // Colours and the dark screenshots follow the palette at once; the topic and scroll stay.
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { build(); });
}

// Adds the 40 that helpLayoutIsWide() takes off again: a surface 800 wide gives 840 here and is
// compared as 800. Outside a FramedSurface the panel's own width is used.
double HelpPanel::availableWidth() const {
  // The dialog takes all of the window it is given up to its largest width, less its margin.
  if (auto* surface = qobject_cast<FramedSurface*>(parentWidget())) return surface->width() + 40;
  return width() + 40;
}

// Copies the options with both actions wrapped to close the dialog and then run. An absent action
// stays absent, or the page would offer a button that only closes the dialog. When the panel is
// already gone the closing is skipped, and the action, held by copy, still runs.
HelpPanelOptions HelpPanel::wrapped() const {
  QPointer<const HelpPanel> self(this);
  const auto closingFirst = [self](std::function<void()> action) -> std::function<void()> {
    if (!action) return {};
    return [self, action] {
      if (self) closeDialog(const_cast<HelpPanel*>(self.data()));
      action();
    };
  };
  HelpPanelOptions o = options_;
  o.showShortcuts = closingFirst(options_.showShortcuts);
  o.report = closingFirst(options_.report);
  return o;
}

// Remakes everything inside the panel. The scroll position and the shown topic are read first,
// because both come from widgets that are replaced below.
void HelpPanel::build() {
  const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
  const bool sameTopic = page_ && page_->topic() == topic_;
  // The old widgets live on until the event loop deletes them, so they are hidden now to keep them
  // from showing among the new ones.
  while (QLayoutItem* item = layout_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // These point into the widgets just given up. The null page also makes showTopic() build a new
  // one although the topic is unchanged.
  tabs_.clear();
  chips_.clear();
  page_ = nullptr;
  const UiText& t = options_.texts;
  // Set before the widgets are made: the choice of tabs or chips, the footer and the page's
  // margins all depend on it.
  wide_ = helpLayoutIsWide(availableWidth());

  QPointer<HelpPanel> self(this);
  header_ = new DialogHeader(t.text(QStringLiteral("help_title")), QStringLiteral("Quvrel"),
                             [self] { if (self) closeDialog(self); }, t.text(QStringLiteral("close")), this);
  layout_->addWidget(header_);

  auto* body = transparentHost(this);
  scroll_ = plainScrollArea(body, Qt::Vertical);
  if (wide_) {
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QScrollArea* tabArea = plainScrollArea(body, Qt::Vertical);
    tabArea->setFixedWidth(int(kHelpTabsWidth));
    auto* column = transparentHost();
    auto* tabs = new QVBoxLayout(column);
    tabs->setContentsMargins(14, 8, 10, 12);
    tabs->setSpacing(0);
    for (const HelpTopic topic : enumValues<HelpTopic>()) {
      auto* tab = new SectionNavRow(helpTopicIcon(topic), t.text(helpTopicTitleKey(topic)), t.text(helpTopicSubtitleKey(topic)),
                                    topic == topic_, [self, topic] { if (self) self->showTopic(topic); }, column);
      tabs_.insert(topic, tab);
      tabs->addWidget(tab);
    }
    tabs->addStretch();
    tabArea->setWidget(column);
    column->setAutoFillBackground(false);  // the scroll area turns it on, and then nothing paints under it
    topics_ = tabArea;
    row->addWidget(tabArea);
    row->addWidget(scroll_, 1);
  } else {
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QScrollArea* chipArea = plainScrollArea(body, Qt::Horizontal);
    auto* strip = transparentHost();
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(22, 0, 22, 12);
    chips->setSpacing(8);
    for (const HelpTopic topic : enumValues<HelpTopic>()) {
      auto* chip = new ToggleChip(t.text(helpTopicTitleKey(topic)), {}, topic == topic_,
                                  [self, topic] { if (self) self->showTopic(topic); }, std::nullopt, strip);
      chips_.insert(topic, chip);
      chips->addWidget(chip);
    }
    strip->adjustSize();
    chipArea->setWidget(strip);
    strip->setAutoFillBackground(false);
    topics_ = chipArea;
    // The strip was sized above so that its height is known here. Room for the bar is added
    // because this area does not scroll vertically, and a bar taking its height from the chips
    // would cut them off.
    chipArea->setFixedHeight(strip->height() + chipArea->horizontalScrollBar()->sizeHint().height());
    column->addWidget(chipArea);
    column->addWidget(scroll_, 1);
  }
  layout_->addWidget(body, 1);

  const QString language = t.language();
  const std::function<QString()> base = options_.serviceBase;
  ask_ = new SecondaryButton({t.text(QStringLiteral("help_ask")), QStringLiteral("aide"), [base, language] {
                                openServiceAddress(base, [&](const QString& b) { return helpAskUrl(b, language); });
                              }});
  contact_ = new SecondaryButton({t.text(QStringLiteral("help_contact")), QStringLiteral("lien"), [base, language] {
                                    openServiceAddress(base, [&](const QString& b) { return contactPageAddress(b, language); });
                                  }});
  // Null in the narrow layout, where the footer gets an empty list and the header's close button
  // remains.
  done_ = wide_ ? new PrimaryButton({t.text(QStringLiteral("done")), {}, [self] { if (self) closeDialog(self); }}) : nullptr;
  auto* footer = new DialogFooter(done_ ? std::vector<QWidget*>{done_} : std::vector<QWidget*>{}, this);
  // The two links wrap at the footer's left; "done" stays at the right. The buttons keep 4
  // around their faces, so faces stand 10 apart side by side and 8 apart row over row.
  auto* links = transparentHost(footer);
  auto* flow = new FlowLayout(links, 2, 0);
  flow->addWidget(ask_);
  flow->addWidget(contact_);
  if (auto* h = qobject_cast<QHBoxLayout*>(footer->layout())) {
    h->insertWidget(0, links, 1);
    if (done_) h->insertSpacing(1, 2);
  }
  layout_->addWidget(footer);

  showTopic(topic_);
  if (sameTopic) scroll_->verticalScrollBar()->setValue(scrolled);
}

// Choosing the topic already shown only refreshes the marks and brings its tab or chip into view;
// the page and its scroll position are left alone.
void HelpPanel::showTopic(HelpTopic topic) {
  const bool changed = topic != topic_ || !page_;
  topic_ = topic;
  for (auto it = tabs_.constBegin(); it != tabs_.constEnd(); ++it) it.value()->setSelected(it.key() == topic_);
  for (auto it = chips_.constBegin(); it != chips_.constEnd(); ++it) it.value()->setSelected(it.key() == topic_);
  // Once laid out, the current topic's tab or chip is brought into view.
  QTimer::singleShot(0, this, [this, area = QPointer<QScrollArea>(topics_)] {
    QWidget* current = wide_ ? static_cast<QWidget*>(tabs_.value(topic_)) : chips_.value(topic_);
    if (area && current) area->ensureWidgetVisible(current, 0, 0);
  });
  if (!changed) return;
  // takeWidget() hands ownership back, so the old page has to be deleted here. Left in place, it
  // would be deleted at once by setWidget() instead of later from the event loop.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  auto* host = transparentHost();
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(wide_ ? 18 : 22, 4, 26, 22);
  row->setSpacing(0);
  page_ = new HelpTopicPage(topic_, wrapped(), host);
  // The page grows up to its maximum width and the stretch takes the rest. In a wide panel of 980
  // with no scroll bar, 980 - 250 - 18 - 26 leaves 686: 680 for the page and 6 beside it.
  row->addWidget(page_, 1, Qt::AlignTop);
  row->addStretch(0);
  scroll_->setWidget(host);
  host->setAutoFillBackground(false);  // the scroll area turns it on
  scroll_->verticalScrollBar()->setValue(0);
}

// Builds again only when the width has crossed the limit, so an ordinary resize keeps the widgets
// and the page as they are.
void HelpPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (helpLayoutIsWide(availableWidth()) != wide_) build();
}

// The options are taken by value so that they live in the coroutine across its wait, and the
// factory keeps a copy of its own for the panel.
QCoro::Task<> openHelpDialog(QWidget* context, HelpPanelOptions options) {
  if (!context) co_return;
  auto showing = showAppDialog<bool>(context, [options]() -> QWidget* {
    const QString product = QStringLiteral("Quvrel");
    return new LargeDialogFrame(new HelpPanel(options), kHelpWidth, kHelpHeight, product, product);
  });
  co_await std::move(showing);
}

}  // namespace quvrel
