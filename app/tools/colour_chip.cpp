/*
 * Draws and runs a narrow column of colours: one button that toggles the colour panel, above a
 * scrollable list of recent colours. The editor holds the current and recent colours; the chip
 * stores only how many slots are shown. Each change the editor reports leads to refresh(), which
 * relabels, shows or hides a fixed set of slots and, when their number changes, resizes the list
 * so that sizeHint() grows or shrinks with it. The slots' painters read the editor again at paint
 * time, while their tap actions keep the colour of the last refresh.
 */
#include "tools/colour_chip.h"

#include <QConicalGradient>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

#include "core/app_preferences.h"
#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/panel_face.h"
#include "kit/quiet_scroll_area.h"
#include "kit/pressable_area.h"
#include "kit/theme.h"
#include "tools/colour_editor.h"
#include "tools/colour_math.h"

namespace quvrel {

namespace {

constexpr int kButtonSize = 42, kButtonGap = 10;
constexpr int kRecentWidth = 42, kRecentHeight = 32, kRecentGap = 4;
constexpr double kPanelRadius = 15;

}  // namespace

void ColourRingDotPainter::paint(QPainter& p, QSizeF size) const {
  const QPointF c(size.width() / 2, size.height() / 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Reversed stops on a gradient started at the top turn the hues clockwise.
  QConicalGradient ring(c, 90);
  // Hue 60 gets stop 0.83, which is 300° counter-clockwise from the top and so 60° clockwise. Hues
  // 0 and 360 are both red, which closes the ring without a seam.
  for (int h = 0; h <= 360; h += 60) ring.setColorAt(1 - h / 360.0, hslToColor(h, 1, 0.5));
  p.setBrush(ring);
  p.drawEllipse(c, outer / 2, outer / 2);
  // The discs must be painted from largest to smallest, as each covers the middle of the one
  // before. With the default sizes the radii are 21, 18 and 15, leaving a ring 3 wide and a gap 3
  // wide.
  p.setBrush(AppPalette::current().surface);
  p.drawEllipse(c, dot / 2 + gap, dot / 2 + gap);
  p.setBrush(colour);
  p.drawEllipse(c, dot / 2, dot / 2);
  p.restore();
}

void RecentColourSwatchPainter::paint(QPainter& p, QSizeF size) const {
  const AppPalette& pal = AppPalette::current();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d;
  d.fill = colour;
  d.radius = CornerRadii::all(themeScaledSize(7));
  d.border = Border::all(withAlpha(pal.ink, 0.14), 1);
  if (current) d.shadows = {Shadow{pal.accent, {0, 0}, 0, 3.5}, Shadow{pal.surface, {0, 0}, 0, 2}};
  paintBoxDecoration(p, QRectF(QPointF(0, 0), size), d);
  p.restore();
}

ColourChip::ColourChip(ColourEditor* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  button_ = new PressableArea(this);
  button_->setFixedSize(kButtonSize, kButtonSize);
  button_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool pressed) {
    // Pressed wins over hovered: the ring and dot measure 40 and 29 when pressed, 44 and 31 when
    // hovered, 42 and 30 at rest.
    const double grow = pressed ? -1 : hovered ? 1 : 0;
    p.translate(r.topLeft());
    ColourRingDotPainter{colourOf(editor_->colour()), 42 + 2 * grow, 30 + grow, 3}.paint(p, r.size());
  });
  ColourEditor* e = editor_;
  button_->setAction([e] { e->toggleOpenMenu(Panel::color); });

  scroll_ = quietScrollArea(this);
  list_ = scroll_->widget();
  // Slots are created once at a fixed pitch of 36, so slot 2 sits at y = 72; refresh() never moves
  // them.
  for (int i = 0; i < kMaxRecent; ++i) {
    auto* area = new HoverArea(list_);
    area->setGeometry(0, i * (kRecentHeight + kRecentGap), kRecentWidth, kRecentHeight);
    area->setFacePainter([this, i](QPainter& p, const QRectF& r, bool hovered, bool) {
      const QList<quint32>& recent = editor_->recentColours();
      // The list is read live here and may be shorter than at the last refresh, so the index is
      // checked again.
      if (i >= recent.size()) return;
      // At rest the swatch is 32 × 24 at (5, 4); hovered it is 34 × 26 at (4, 3), so it stays
      // centred in the 42 × 32 slot.
      const double inset = hovered ? 4 : 5;
      p.translate(r.topLeft() + QPointF(inset, inset - 1));
      RecentColourSwatchPainter{colourOf(recent[i]), recent[i] == editor_->colour()}.paint(
          p, QSizeF(r.width() - 2 * inset, r.height() - 2 * inset + 2));
    });
    recent_.push_back(area);
  }
  castPanelShadow(this, kPanelRadius);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
  editor_->onChanged(this, [this] { refresh(); });
  refresh();
}

std::vector<HoverArea*> ColourChip::recentButtons() const { return {recent_.begin(), recent_.begin() + shown_}; }

void ColourChip::refresh() {
  const UiText& texts = editor_->texts();
  const TooltipSide side = AppPreferences::instance().values().leftHanded ? TooltipSide::right : TooltipSide::left;
  const QString label = texts.textOr(QStringLiteral("color"), QStringLiteral("Couleur"));
  button_->setLabel(label);
  button_->setTip(HoverTipConfig{label, shortcutLabel(QStringLiteral("C"), texts), {}, side});
  button_->update();

  const QList<quint32>& recent = editor_->recentColours();
  const int shown = int(std::min<qsizetype>(recent.size(), kMaxRecent));
  const QString tip = texts.text(QStringLiteral("tt_recent_color"));
  ColourEditor* e = editor_;
  for (int i = 0; i < kMaxRecent; ++i) {
    HoverArea* area = recent_[size_t(i)];
    area->setVisible(i < shown);
    if (i >= shown) continue;
    const quint32 colour = recent[i];
    const QString hex = colorToHex(colourOf(colour));
    area->setLabel(hex);
    area->setTip(HoverTipConfig{hex, {}, tip, side});
    // The colour is captured by value, so a tap applies the one named by the slot's label even if
    // the list has changed since.
    area->setAction([e, colour] { e->setColour(colour, true); });
    area->update();
  }
  if (shown != shown_) {
    shown_ = shown;
    // The last slot has no gap after it: three colours give 3 × 36 − 4 = 104. Without the clamp,
    // an empty list would give −4.
    list_->resize(kRecentWidth, std::max(0, shown * (kRecentHeight + kRecentGap) - kRecentGap));
    updateGeometry();
  }
}

QSize ColourChip::sizeHint() const {
  // With three colours this is 12 + 42 + 10 + 104 = 168.
  return {kWidth, 2 * kPadding + kButtonSize + kButtonGap + list_->height()};
}

void ColourChip::resizeEvent(QResizeEvent*) {
  const int x = (kWidth - kButtonSize) / 2;
  button_->move(x, kPadding);
  const int top = kPadding + kButtonSize + kButtonGap;
  // The list gets whatever height is left, and scrolls when that is less than its own; the clamp
  // covers a chip too short for the button.
  scroll_->setGeometry((kWidth - kRecentWidth) / 2, top, kRecentWidth, std::max(0, height() - top - kPadding));
}

void ColourChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(kPanelRadius));
}

}  // namespace quvrel
