/*
 * Draws the floating brush puck and turns drags on it into changes of brush size or opacity. Mouse
 * events on the puck and its two buttons pass through one event filter: a short press goes on to
 * the button as a tap, while a longer move starts a drag that lasts until the release. The editor
 * holds the settings; the puck writes to it, reads the result back and repaints when the editor
 * reports a change. During a drag a separate readout widget, a sibling of the puck, shows the
 * value.
 */
#include "tools/brush_hud.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "core/app_preferences.h"
#include "kit/app_palette.h"
#include "kit/brush_tip_icon.h"
#include "kit/pressable_area.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/window_move_handle.h"
#include "tools/tool_catalogue.h"
#include "tools/tool_settings_editor.h"

namespace quvrel {

namespace {

// The round face of the puck's buttons: the surface with a one-pixel border.
void paintPuckCircle(QPainter& p, const QRectF& r, bool hovered) {
  const AppPalette& pal = AppPalette::current();
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d;
  d.shape = BoxShape::circle;
  d.fill = hovered ? pal.hover : pal.surface;
  d.border = Border::all(pal.lineStrong, 1);
  paintBoxDecoration(p, r.adjusted(0.5, 0.5, -0.5, -0.5), d);
}

}  // namespace

// A tie counts as vertical: an offset of (5, -5) changes the size, (6, -5) the opacity.
bool PuckDrag::sizing() const { return std::abs(offset.y()) >= std::abs(offset.x()); }

PuckReadout::PuckReadout(QWidget* parent) : QWidget(parent) {
  // Mouse events pass through to whatever lies below, so the pill cannot get in the way of the
  // pointer.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void PuckReadout::setText(const QString& text) {
  text_ = text;
  resize(sizeHint());
  update();
}

QSize PuckReadout::sizeHint() const {
  const QSizeF text = measureText(text_, kitTextStyle(13, 600, Qt::black));
  // The added 24 and 14 are twice the 12 and 7 at which paintEvent places the text; change them
  // together.
  return {int(std::ceil(text.width())) + 24, int(std::ceil(text.height())) + 14};
}

void PuckReadout::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  BoxDecoration d = themedPanelDecoration(10);
  d.shadows.clear();
  paintBoxDecoration(p, QRectF(rect()), d);
  drawText(p, QPointF(12, 7), text_, kitTextStyle(13, 600, AppPalette::current().ink));
}

BrushHud::BrushHud(ToolSettingsEditor& editor, FloatingWindowPlaces* places, QWidget* parent)
    : QWidget(parent), editor_(editor) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 6, 6, 6);
  row->setSpacing(6);
  // Without places there is no grip and handle_ stays null, which refresh has to allow for.
  if (places) {
    handle_ = new WindowMoveHandle(places, QStringLiteral("palet"), QSizeF(1920, 1080), QSize(14, 54), 14, this);
    row->addWidget(handle_);
  }
  ToolSettingsEditor* e = &editor_;
  brush_ = new PressableArea(this);
  brush_->setFixedSize(54, 54);
  brush_->setAction([e] { e->toggleOpenMenu(Panel::settings); });
  brush_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    paintPuckCircle(p, r, hovered);
    // The face painters ask the editor at paint time and keep no copy, so a repaint is enough to
    // show new settings.
    const BrushSettings b = editor_.currentBrushSettings();
    TextStyle mono = monoTextStyle();
    mono.size = 11;
    mono.weight = 600;
    mono.colour = pal.inkSoft;
    const QString size = QString::number(std::lround(b.size));
    const QSizeF m = measureText(size, mono);
    drawText(p, QPointF(r.center().x() - m.width() / 2, r.top() + 5), size, mono);
    paintBrushTip(p, QRectF(r.center().x() - 8, r.bottom() - 1 - 27, 16, 27), editor_.currentTool(),
                  QColor::fromRgba(editor_.colour()));
  });
  colour_ = new PressableArea(this);
  colour_->setFixedSize(54, 54);
  colour_->setAction([e] { e->toggleOpenMenu(Panel::color); });
  colour_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    const AppPalette& pal = AppPalette::current();
    paintPuckCircle(p, r, hovered);
    QColor fill = QColor::fromRgba(editor_.colour());
    // An eraser shows the paper colour at full strength; the brush opacity tints the disc only for
    // the other tools.
    if (isEraserTool(editor_.currentTool()))
      fill = themePaperColour();
    else
      fill.setAlphaF(float(std::clamp(editor_.currentBrushSettings().opacity, 0.0, 1.0)));
    BoxDecoration disc;
    disc.shape = BoxShape::circle;
    disc.fill = fill;
    disc.border = Border::all(withAlpha(pal.ink, 0.14), 1);
    paintBoxDecoration(p, QRectF(r.center() - QPointF(22, 22), QSizeF(44, 44)), disc);
  });
  row->addWidget(brush_);
  row->addWidget(colour_);
  // The buttons need the filter too: Qt sends a mouse event to the child under the pointer first,
  // and what the child accepts never reaches the puck.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(brush_), static_cast<QWidget*>(colour_)})
    w->installEventFilter(this);
  editor_.onChanged(this, [this] { refresh(); });
  refresh();
}

QSize BrushHud::sizeHint() const { return layout()->sizeHint(); }

std::optional<QString> BrushHud::readout() const { return readout_; }

void BrushHud::refresh() {
  const UiText& texts = editor_.texts();
  const bool left = AppPreferences::instance().values().leftHanded;
  const TooltipSide side = left ? TooltipSide::right : TooltipSide::left;
  const QString brushLabel = tableTextOr(texts, QStringLiteral("brush_settings"), QStringLiteral("Réglages du pinceau"));
  brush_->setLabel(brushLabel);
  brush_->setTip(HoverTipConfig{brushLabel, {}, texts.text(QStringLiteral("tt_puck_drag")), side});
  const QString colourLabel = tableTextOr(texts, QStringLiteral("color"), QStringLiteral("Couleur"));
  colour_->setLabel(colourLabel);
  colour_->setTip(HoverTipConfig{colourLabel, QStringLiteral("C"), {}, side});
  // The parent may have been resized since the last refresh, so the grip gets its present size as
  // the work area.
  if (handle_ && parentWidget()) handle_->setWorkArea(QSizeF(parentWidget()->size()));
  brush_->update();
  colour_->update();
  if (readoutView_) {
    // No text means no drag, which hides the pill; it also stays hidden while the puck itself is
    // not visible.
    readoutView_->setVisible(readout_.has_value() && isVisible());
    if (readout_) readoutView_->setText(*readout_);
    placeReadout();
  }
}

void BrushHud::beginDrag() {
  const BrushSettings b = editor_.currentBrushSettings();
  // The values at the start are kept because each step is worked out from them and the total
  // offset, not from the value last set.
  drag_ = PuckDrag{b.size, b.opacity, {}};
}

void BrushHud::dragBy(QPointF delta) {
  if (!drag_) return;
  // From size 20, a first step of 5 px up gives 22.5 and a second one 25, since the total is then
  // 10 px.
  drag_->offset += delta;
  const UiText& texts = editor_.texts();
  if (drag_->sizing()) {
    editor_.setBrushSize(drag_->size());
    // Read back from the editor, so the readout tells what the editor holds, not what the drag
    // asked for.
    const int n = int(std::lround(editor_.currentBrushSettings().size));
    readout_ = tableTextOr(texts, QStringLiteral("hud_size"), QStringLiteral("Taille {n}"));
    readout_ = UiText::fillPlaceholders(*readout_, {{QStringLiteral("n"), n}});
  } else {
    editor_.setBrushOpacity(drag_->opacity());
    const int n = int(std::lround(editor_.currentBrushSettings().opacity * 100));
    readout_ = tableTextOr(texts, QStringLiteral("hud_opacity"), QStringLiteral("Opacité {n} %"));
    readout_ = UiText::fillPlaceholders(*readout_, {{QStringLiteral("n"), n}});
  }
  // Made on the first drag, as a child of the puck's parent: a child of the puck itself would be
  // clipped to the puck's edges and could not show above it.
  if (!readoutView_ && parentWidget()) readoutView_ = new PuckReadout(parentWidget());
  refresh();
}

void BrushHud::endDrag() {
  drag_.reset();
  readout_.reset();
  refresh();
}

void BrushHud::placeReadout() {
  if (!readoutView_) return;
  // Both widgets have the same parent, so pos() is already in the coordinates that move() expects.
  readoutView_->move(pos() + QPoint(4, -40));
  readoutView_->raise();
}

void BrushHud::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  placeReadout();
}

bool BrushHud::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Global coordinates, because the event may come from the puck or either button, each with its
  // own origin.
  const QPointF at = mouse->globalPosition();
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    pressAt_ = at;
    lastAt_ = at;
    // The press is let through, since it may still turn out to be a tap on the button.
    return false;
  }
  if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
    if (!drag_ && pressAt_ && QLineF(*pressAt_, at).length() >= kDragThreshold) {
      // A drag, not a tap: the button under the pointer lets go of its press.
      if (auto* button = qobject_cast<PressableArea*>(watched)) {
        // No button held, so that this filter lets it through.
        QMouseEvent away(QEvent::MouseMove, QPointF(-10000, -10000), QPointF(-10000, -10000), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &away);
      }
      beginDrag();
      // The first step covers the whole way from the press, so the pixels spent reaching the
      // threshold are not lost.
      dragBy(at - *pressAt_);
      lastAt_ = at;
      return true;
    }
    if (drag_) {
      dragBy(at - lastAt_);
      lastAt_ = at;
      return true;
    }
    return false;
  }
  if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
    pressAt_.reset();
    // The drag ends here, but the release still goes on to the watched widget.
    if (drag_) endDrag();
  }
  return false;
}

void BrushHud::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintFloatingPanelFace(p, QRectF(rect()), 15);
}

}  // namespace quvrel
