/*
 * Lays out and paints the window's menu bar and runs its popups. The pure width functions decide
 * between the row of titles and the single button, and how much room the centred title gets. A
 * click or hover leads to openEntry or openCompact, which close the current popup, record the new
 * one in open_ and closer_, and build the items. The popup's close callback clears both fields
 * again. The face painters read open_ when they paint, so each change to it must be followed by
 * update() on the buttons concerned.
 */
#include "kit/menu_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "kit/title_marks.h"
#include "kit/pressable_area.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/window_drag_area.h"

namespace quvrel {

namespace {

// Measuring and drawing share this style so that button widths fit their text; the colour does not
// change the size, which is why black serves for measuring.
TextStyle titleStyle(const QColor& colour) {
  TextStyleOptions o;
  o.size = 13;
  o.colour = colour;
  return appTextStyle(o);
}

double buttonRadius(WindowStyle k) {
  if (isBalloon(k)) return 99;
  if (isTone(k)) return 8;
  return k == WindowStyle::board ? 3 : 2;
}

double popupGap() { return isBalloon(currentWindowStyle()) ? 14 : 2; }

}  // namespace

double menuBarTitlesWidth(const QStringList& titles) {
  double w = 30 + 20;
  for (const QString& t : titles) w += measureText(t, titleStyle(Qt::black)).width();
  return w;
}

// Adds the layout's side margins, 138 when there is a trailing widget, and 40 to spare. Titles
// needing 300 fold below 364 without a trailing widget and below 502 with one.
bool menuBarIsCompact(double maxWidth, double titlesWidth, bool hasTrailing) {
  return maxWidth < titlesWidth + 10 + 14 + (hasTrailing ? 138 : 0) + 40;
}

// The title is centred on the whole bar, so the space taken on the left is reserved on both sides.
// At 800 wide with a left group of 300 that leaves 800 - 2 * 326 = 148; the result can be negative
// in a narrow bar.
double menuBarTitleRoom(double maxWidth, bool compact, double leftGroupWidth) {
  const double f = compact ? 56 : leftGroupWidth;
  return maxWidth - 2 * (f + 10 + 16);
}

MenuBar::MenuBar(std::vector<MenuBarEntry> entries, QString title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), title_(std::move(title)), trailing_(trailing) {
  setFixedHeight(36);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(10, 0, trailing ? 0 : 14, 0);
  row->setSpacing(0);
  // The logo at 22 with 8 after it.
  logo_ = new QWidget;
  logo_->setFixedSize(30, 22);
  new AppLogo(22, logo_);
  auto* logoArea = new WindowDragArea(logo_, this);
  row->addWidget(logoArea, 0, Qt::AlignVCenter);

  QStringList titles;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const QString t = entries_[i].title;
    titles << t;
    auto* b = new PressableArea(this);
    b->setLabel(t);
    // The extra 20 is the 10 on each side of the text, and the face painter starts drawing at x =
    // 10 to match. A text 41.3 wide gives 42 + 20 = 62.
    const int w = int(std::ceil(measureText(t, titleStyle(Qt::black)).width())) + 20;
    b->setFixedSize(w, 26);
    const int index = int(i);
    // An empty open_ equals no index, so a click opens the entry when nothing is open, switches
    // when another one is, and closes when it is the same.
    b->setAction([this, index] {
      if (open_ == index)
        closeMenu();
      else
        openEntry(index);
    });
    // With a menu open, moving onto another title opens that one.
    b->setHoverCallback([this, index](bool in) {
      // Skipping the entry that is already open keeps its popup from being rebuilt under the
      // pointer.
      if (in && open_ && *open_ != index && !compact_) openEntry(index);
    });
    b->setFacePainter([this, t, index](QPainter& p, const QRectF& r, bool hovered, bool) {
      const AppPalette& pal = AppPalette::current();
      const WindowStyle k = currentWindowStyle();
      const bool open = open_ == index;
      std::optional<QColor> fill;
      QColor text = pal.inkSoft;
      if (open) {
        const bool inkOpen = k == WindowStyle::ink || k == WindowStyle::inkBoard;
        fill = inkOpen ? pal.ink : pal.accentPale;
        text = inkOpen ? pal.surface : pal.ink;
      } else if (hovered) {
        fill = pal.hover;
        text = pal.ink;
      }
      BoxDecoration d;
      d.fill = fill;
      d.radius = CornerRadii::all(buttonRadius(k));
      paintBoxDecoration(p, r, d);
      const QSizeF ts = measureText(t, titleStyle(text));
      drawText(p, QPointF(10, (r.height() - ts.height()) / 2), t, titleStyle(text));
    });
    buttons_.push_back(b);
    row->addWidget(b, 0, Qt::AlignVCenter);
  }
  // Must be set before refreshCompact() runs below, since that compares the bar's width with it.
  titlesWidth_ = menuBarTitlesWidth(titles);

  compactButton_ = new PressableArea(this);
  compactButton_->setFixedSize(30, 26);
  compactButton_->setLabel(entries_.empty() ? QString() : entries_.front().title);
  compactButton_->setAction([this] {
    if (open_)
      closeMenu();
    else
      openCompact();
  });
  compactButton_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    BoxDecoration d;
    if (open_)
      d.fill = pal.accentPale;
    else if (hovered)
      d.fill = pal.hover;
    d.radius = CornerRadii::all(6);
    paintBoxDecoration(p, r, d);
    paintIcon(p, r, QStringLiteral("menu"), 16, open_ ? pal.ink : pal.inkSoft);
  });
  row->addWidget(compactButton_, 0, Qt::AlignVCenter);
  // The only stretching item: it takes up the free width, keeps the trailing widget at the right
  // end and gives the user a place to drag.
  row->addWidget(new WindowDragArea(nullptr, this), 1);
  if (trailing_) row->addWidget(trailing_, 0, Qt::AlignVCenter);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
  refreshCompact();
}

void MenuBar::setTitle(const QString& title) {
  title_ = title;
  update();
}

void MenuBar::refreshCompact() {
  // Uses the bar's current width, so it has to run again after each resize. The title buttons and
  // the compact button are shown in turn, never together.
  compact_ = menuBarIsCompact(width(), titlesWidth_, trailing_ != nullptr);
  for (PressableArea* b : buttons_) b->setVisible(!compact_);
  compactButton_->setVisible(compact_);
}

void MenuBar::resizeEvent(QResizeEvent*) {
  const bool was = compact_;
  refreshCompact();
  // A popup stands under a button that the switch has just hidden, so it is closed rather than
  // left without its anchor.
  if (was != compact_) closeMenu();
}

double MenuBar::leftGroupWidth() const {
  double w = logo_->width();
  for (PressableArea* b : buttons_) w += b->width();
  return w;
}

void MenuBar::closeMenu() {
  // Calls a copy because the popup's close callback sets closer_ to null, which would otherwise
  // destroy the callable while it runs. open_ is not reset here but in that callback.
  if (PopupCloser c = closer_) c();
}

// Opens the popup of one entry under its button; an index out of range is ignored. The old popup
// has to be closed before open_ is set, because its close callback would wipe the new index.
void MenuBar::openEntry(int index) {
  if (index < 0 || index >= int(entries_.size())) return;
  QWidget* button = buttons_[size_t(index)];
  QWidget* window = this->window();
  closeMenu();
  open_ = index;
  for (PressableArea* b : buttons_) b->update();
  // Positions are in window coordinates: the popup starts at the button's left edge and below the
  // bar, not below the button, which is only 26 high in a bar of 36.
  const QRectF bar(mapTo(window, QPoint(0, 0)), QSizeF(size()));
  const QPointF at(button->mapTo(window, QPoint(0, 0)).x(), bar.bottom() + popupGap());
  std::vector<MenuItem> items = entries_[size_t(index)].build ? entries_[size_t(index)].build() : std::vector<MenuItem>{};
  // The popup may outlive the bar, so the callback holds a guarded pointer and does nothing once
  // the bar is gone.
  QPointer<MenuBar> self(this);
  auto token = std::make_shared<int>(index);
  // The number after the callback is half the button's width less 8, but at least 12: a button 60
  // wide gives 22, one 30 wide gives 12.
  closer_ = showOverlayPopup(this, at, std::move(items), [self, token] {
    if (!self) return;
    self->closer_ = nullptr;
    self->open_.reset();
    for (PressableArea* b : self->buttons_) b->update();
    self->compactButton_->update();
  }, std::max(button->width() / 2.0 - 8, 12.0), bar);
}

void MenuBar::openCompact() {
  QWidget* window = this->window();
  closeMenu();
  // The single button stands for the whole bar, so 0 merely marks that something is open; its
  // painter tests only whether open_ holds a value.
  open_ = 0;
  std::vector<MenuItem> items;
  // Each entry becomes a row with its menu as submenu, so all the menus are built at once here. An
  // entry that builds no items has neither action nor submenu and therefore shows as a disabled
  // row.
  for (const MenuBarEntry& e : entries_) {
    MenuItem m;
    m.label = e.title;
    m.submenu = e.build ? e.build() : std::vector<MenuItem>{};
    items.push_back(std::move(m));
  }
  const QPoint b = compactButton_->mapTo(window, QPoint(0, 0));
  QPointer<MenuBar> self(this);
  closer_ = showOverlayPopup(this, QPointF(b.x(), b.y() + compactButton_->height() + popupGap()), std::move(items),
                             [self] {
                               if (!self) return;
                               self->closer_ = nullptr;
                               self->open_.reset();
                               self->compactButton_->update();
                             },
                             18);
  compactButton_->update();
}

void MenuBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const WindowStyle k = currentWindowStyle();
  p.fillRect(rect(), pal.surface);
  if (isInk(k))
    p.fillRect(QRectF(0, height() - 2, width(), 2), pal.ink);
  else
    p.fillRect(QRectF(0, height() - 1, width(), 1), k == WindowStyle::board ? pal.lineStrong : pal.line);
  // The title is painted on the bar itself, not laid out. It is cut with an ellipsis to the free
  // room and left out at 60 or less, where little of it could be read.
  const double room = menuBarTitleRoom(width(), compact_, leftGroupWidth());
  if (room > 60 && !title_.isEmpty()) {
    TextStyleOptions o;
    o.size = 12;
    o.colour = pal.muted;
    const TextStyle s = appTextStyle(o);
    const QString shown = QFontMetricsF(s.font()).elidedText(title_, Qt::ElideRight, room);
    const QSizeF t = measureText(shown, s);
    drawText(p, QPointF((width() - t.width()) / 2, (height() - t.height()) / 2), shown, s);
  }
}

}  // namespace quvrel
