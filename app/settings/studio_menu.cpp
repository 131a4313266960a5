/*
 * Builds the studio's main menu as a column of rows, some plain commands and some switches with a
 * check box. The constructor adds rows according to the hooks it is given, connects the preference
 * and theme signals to refresh, and calls refresh once to set the first checks. A switch does not
 * tick its own box: its action writes the inverted setting, and refresh reads the stored value
 * back into the box. Rows are found by their text key, which also gives their label.
 */
#include "settings/studio_menu.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "core/app_preferences.h"
#include "base/async.h"
#include "kit/appearance.h"
#include "kit/svg_icon.h"
#include "kit/text_block.h"
#include "kit/text_style.h"
#include "kit/theme.h"
#include "kit/themed_check_box.h"

namespace quvrel {

namespace {

// The row's inner measures, used for its size hint, its painting and the place of its check box,
// which have to agree.
constexpr double kIconSize = 18, kGap = 10, kInsetX = 10, kInsetY = 4;

TextStyle rowLabelStyle(const QColor& colour) {
  TextStyleOptions o;
  o.lineHeight = 1.5;
  o.colour = colour;
  return appTextStyle(o);
}

// The French texts of the rows whose keys come from the drawing table.
QString frenchOf(const QString& key) {
  // An empty result tells labelOf that the key belongs to the application table, so a new row with
  // a drawing key needs its French text here to get a fallback.
  if (key == QLatin1String("left_handed")) return QStringLiteral("Main gauche : inverser les colonnes");
  if (key == QLatin1String("stylus_only")) return QStringLiteral("Stylet : le doigt ne dessine pas");
  if (key == QLatin1String("shortcuts")) return QStringLiteral("Raccourcis clavier");
  if (key == QLatin1String("clear")) return QStringLiteral("Tout effacer");
  return {};
}

// A line 1 high in the line colour with 6 around it.
class Divider : public QWidget {
 public:
  // 13 is 6 above, the line of 1, and 6 below, matching the rectangle painted at 6.
  explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(13); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRectF(6, 6, width() - 12, 1), AppPalette::current().line);
  }
};

const Preferences& prefs() { return AppPreferences::instance().values(); }

}  // namespace

StudioMenuRow::StudioMenuRow(QString key, QString icon, QString label, std::optional<bool> checked, Action action,
                             bool destructive, QWidget* parent)
    : HoverArea(parent), key_(std::move(key)), icon_(std::move(icon)), label_(std::move(label)), destructive_(destructive) {
  // Reads the member, because the parameter has been moved from by now.
  setLabel(label_);
  setAction(std::move(action));
  // Whether a value is given decides if the row has a box at all; false still makes a switch,
  // nullopt makes a plain command.
  if (checked) box_ = new ThemedCheckBox(*checked, this);
  setMinimumHeight(kMinHeight);
  // The height is fixed to the size hint, so spare room in the column does not stretch the rows.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

std::optional<bool> StudioMenuRow::checked() const {
  // No value means a row without a box, as distinct from a switch that is off.
  if (!box_) return std::nullopt;
  return box_->isChecked();
}

void StudioMenuRow::setText(const QString& label) {
  if (label_ == label) return;
  label_ = label;
  setLabel(label_);
  update();
}

void StudioMenuRow::setChecked(bool checked) {
  if (box_) box_->setChecked(checked);
}

QSize StudioMenuRow::sizeHint() const {
  // Only the height is used, so the sample text and the black colour do not matter to the result.
  const double text = measureText(QStringLiteral("Ag"), rowLabelStyle(Qt::black)).height();
  return {int(StudioMenu::kWidth - 2 * StudioMenu::kInset), std::max(kMinHeight, int(std::ceil(text + 2 * kInsetY)))};
}

void StudioMenuRow::resizeEvent(QResizeEvent*) {
  // Placed by hand since the row has no layout: in a row of 288 by 42, a box of 20 by 20 goes to x
  // 258 and y 11.
  if (box_) box_->move(int(width() - kInsetX - box_->width()), (height() - box_->height()) / 2);
}

void StudioMenuRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  if (faceHovered()) {
    BoxDecoration d;
    d.fill = pal.hover;
    d.radius = CornerRadii::all(themeScaledSize(10));
    paintBoxDecoration(p, QRectF(rect()), d);
  }
  const QColor colour = destructive_ ? pal.danger : pal.inkSoft;
  paintIcon(p, QRectF(kInsetX, (height() - kIconSize) / 2, kIconSize, kIconSize), icon_, kIconSize, colour);
  const double x = kInsetX + kIconSize + kGap;
  // The label ends before the box and its gap. At 288 wide it starts at 38 and may run to 278, or
  // to 248 with a box 20 wide, and is shortened with an ellipsis beyond that.
  const double right = width() - kInsetX - (box_ ? box_->width() + kGap : 0);
  const TextStyle style = rowLabelStyle(colour);
  const QString shown = elidedLine(label_, style, std::max(0.0, right - x));
  drawText(p, QPointF(x, (height() - measureText(shown, style).height()) / 2), shown, style);
}

StudioMenu::StudioMenu(StudioMenuHooks hooks, QWidget* parent)
    : PopoverPanel(new QWidget, {kWidth, kInset, std::nullopt, Qt::AlignTop | Qt::AlignHCenter}, parent),
      hooks_(std::move(hooks)),
      column_(content()) {
  // The layout has to be in place before the first addRow or addDivider, since both add to it.
  auto* v = new QVBoxLayout(column_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  const StudioMenuHooks& h = hooks_;
  // Wraps an action so that the menus are closed before it runs. The action is copied into the
  // wrapper, while closeMenus is looked up at the press.
  const auto closeThen = [this](std::function<void()> then) {
    return [this, then] {
      if (hooks_.closeMenus) hooks_.closeMenus();
      if (then) then();
    };
  };
  if (h.goHome) {
    addRow(QStringLiteral("home_back"), QStringLiteral("retour"), std::nullopt, closeThen(h.goHome));
    addDivider();
  }
  // The false is only a start value; the refresh at the end of the constructor sets the real
  // check. The setting is read at the press, so it flips the current value even if the settings
  // screen changed it meanwhile.
  addRow(QStringLiteral("left_handed"), QStringLiteral("miroir"), false, [] { updatePreferences({.leftHanded = !prefs().leftHanded}); });
  addRow(QStringLiteral("stylus_only"), QStringLiteral("plume"), false, [] { updatePreferences({.penOnly = !prefs().penOnly}); });
  addRow(QStringLiteral("dark_mode"), QStringLiteral("goutte"), false, [this] {
    // The appearance is set before the redraw, so that the canvas is drawn in the new palette.
    setAppearance({.dark = !currentAppearance().dark});
    if (hooks_.redraw) hooks_.redraw();
  });
  if (h.openAppearance) addRow(QStringLiteral("menu_appearance"), QStringLiteral("palette"), std::nullopt, closeThen(h.openAppearance));
  addRow(QStringLiteral("minimap"), QStringLiteral("planche"), false, [] {
    // The flag is true exactly when the map is among the hidden windows at the press, so a hidden
    // map is asked for and a visible one is put away. The check in refresh is the opposite of
    // hidden.
    updatePreferences({.window = std::pair{StudioWindow::map, prefs().hidden.contains(StudioWindow::map)}});
  });
  if (h.openHandFonts)
    addRow(QStringLiteral("handfont_t"), QStringLiteral("crayon"), std::nullopt, [this] {
      if (hooks_.closeMenus) hooks_.closeMenus();
      // The two hooks are copied into the coroutine, so it reads nothing of this menu while it
      // waits for the dialog, even if the menu is gone by then. The reload starts only after that
      // wait has ended.
      startDetachedCall([open = hooks_.openHandFonts, reload = hooks_.reloadFonts]() -> QCoro::Task<> {
        auto showing = open();
        co_await std::move(showing);
        // Fonts made or changed there are offered at once.
        if (reload) {
          auto reloading = reload();
          co_await std::move(reloading);
        }
      });
    });
  // Passed without closeThen, because the card takes the menu's place instead of following its
  // closing.
  if (h.showShortcuts) addRow(QStringLiteral("shortcuts"), QStringLiteral("texte"), std::nullopt, h.showShortcuts);
  addDivider();
  addRow(QStringLiteral("clear"), QStringLiteral("vider"), std::nullopt, h.clear, true);

  // The menu is the context of both connections, so they end with it. Changes made elsewhere, such
  // as in the settings screen, reach the checks this way.
  connect(&AppPreferences::instance(), &AppPreferences::revisionChanged, this, [this] { refresh(); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { refresh(); });
  refresh();
}

QString StudioMenu::labelOf(const QString& key) const {
  // The texts are fetched anew for each label, so a refresh after a language change picks up the
  // new ones.
  const UiText texts = hooks_.texts ? hooks_.texts() : UiText();
  const QString french = frenchOf(key);
  return french.isEmpty() ? texts.text(key) : texts.textOr(key, french);
}

StudioMenuRow* StudioMenu::addRow(const QString& key, const QString& icon, std::optional<bool> checked,
                                  std::function<void()> action, bool destructive) {
  // labelOf reads hooks_, so rows can be added only once that member is set, as it is in the
  // constructor's body.
  auto* row = new StudioMenuRow(key, icon, labelOf(key), checked, std::move(action), destructive, column_);
  column_->layout()->addWidget(row);
  rows_.push_back(row);
  return row;
}

void StudioMenu::addDivider() {
  column_->layout()->addWidget(new Divider(column_));
  ++dividers_;
}

// Null for a key without a row, which is normal for rows whose hook is absent, so callers check
// the result.
StudioMenuRow* StudioMenu::row(const QString& key) const {
  for (StudioMenuRow* r : rows_)
    if (r->key() == key) return r;
  return nullptr;
}

void StudioMenu::refresh() {
  for (StudioMenuRow* r : rows_) r->setText(labelOf(r->key()));
  const Preferences& p = prefs();
  // Each switch needs its own line here: one added only in the constructor would stay at its start
  // value whatever is stored.
  if (StudioMenuRow* r = row(QStringLiteral("left_handed"))) r->setChecked(p.leftHanded);
  if (StudioMenuRow* r = row(QStringLiteral("stylus_only"))) r->setChecked(p.penOnly);
  if (StudioMenuRow* r = row(QStringLiteral("dark_mode"))) r->setChecked(currentAppearance().dark);
  if (StudioMenuRow* r = row(QStringLiteral("minimap"))) r->setChecked(!p.hidden.contains(StudioWindow::map));
  update();
}

}  // namespace quvrel
