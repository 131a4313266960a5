/*
 * Builds the zoom bar and links it to the editor in both directions. A button press or slider move
 * only asks the editor for a zoom factor, a centring or a fit. The editor's notifications then run
 * refresh(), which reads the zoom back and sets the slider and the percentage from it. The zoom
 * itself is not stored here, only its formatted text, so the bar follows changes made elsewhere
 * too.
 */
#include "tools/zoom_control.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/icon_button.h"
#include "kit/pressable_area.h"
#include "kit/text_block.h"
#include "kit/theme.h"
#include "kit/value_slider.h"
#include "kit/window_move_handle.h"
#include "tools/tool_settings_editor.h"

namespace quvrel {

namespace zoom_slider {
// Undoes zoomAt(): a zoom of 1 gives 0.75 / 7.75, about 0.097. A zoom beyond the slider's range
// rests at an end, so 10 gives 1.258, clamped to 1.
double positionOf(double zoom) { return std::clamp((zoom - 0.25) / 7.75, 0.0, 1.0); }
// Rounds to the nearest whole percent: 0.333 reads "33 %".
QString percentText(double zoom) { return QString::number(std::lround(zoom * 100)) + QStringLiteral(" %"); }
}  // namespace zoom_slider

ZoomControl::ZoomControl(ToolSettingsEditor& editor, FloatingWindowPlaces* places, QWidget* parent)
    : QWidget(parent), editor_(editor) {
  setFixedHeight(42);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(0);
  // Without places there is no grip and handle_ stays null, which refresh() has to check.
  if (places) {
    handle_ = new WindowMoveHandle(places, QStringLiteral("zoom"), QSizeF(1920, 1080), QSize(14, 32), 14, this);
    row->addWidget(handle_);
    row->addSpacing(2);
  }
  ToolSettingsEditor* e = &editor_;
  const auto button = [this](const QString& icon, std::function<void()> action) {
    IconButton::Options o;
    o.icon = icon;
    o.action = std::move(action);
    o.width = 32;
    o.iconColour = AppPalette::current().muted;
    return new IconButton(o, this);
  };
  out_ = button(QStringLiteral("zoomMoins"), [this, e] { e->zoomAt(viewCentre(), zoom_slider::kZoomOutStep); });
  ValueSlider::Options s;
  s.width = 104;
  // The editor is given a factor relative to the present zoom, while the slider stands for an
  // absolute one, hence the division. At position 0.5 the target is 4.125; from a zoom of 2 the
  // factor passed is 2.0625.
  s.onChange = [this, e](double p) { e->zoomAt(viewCentre(), zoom_slider::zoomAt(p) / e->viewZoom()); };
  slider_ = new ValueSlider(s, this);
  slider_->setFixedWidth(104);
  in_ = button(QStringLiteral("zoomPlus"), [this, e] { e->zoomAt(viewCentre(), zoom_slider::kZoomInStep); });
  centre_ = button(QStringLiteral("ajuste"), [this, e] { e->centreSheet(viewSize()); });
  percent_ = new PressableArea(this);
  percent_->setFixedSize(58, 32);
  percent_->setAction([e] { e->fitView(); });
  // The painter reads percentText_ each time it runs, so a new percentage needs only a repaint,
  // not a new painter.
  percent_->setFacePainter([this](QPainter& p, const QRectF& r, bool hovered, bool) {
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered) {
      BoxDecoration d;
      d.fill = AppPalette::current().hover;
      d.radius = CornerRadii::all(themeScaledSize(9));
      paintBoxDecoration(p, r, d);
    }
    const TextStyle style = kitTextStyle(12, 500, AppPalette::current().ink);
    const QSizeF m = measureText(percentText_, style);
    drawText(p, QPointF(r.center().x() - m.width() / 2, r.center().y() - m.height() / 2), percentText_, style);
  });
  row->addWidget(out_);
  row->addSpacing(4);
  row->addWidget(slider_);
  row->addSpacing(4);
  row->addWidget(in_);
  row->addSpacing(2);
  row->addWidget(centre_);
  row->addSpacing(2);
  row->addWidget(percent_);
  // Both notifications lead to the same refresh. The direct call after them fills in the labels,
  // slider and percentage before the first notification arrives.
  editor_.onViewChanged(this, [this] { refresh(); });
  editor_.onChanged(this, [this] { refresh(); });
  refresh();
}

QSize ZoomControl::sizeHint() const { return {layout()->sizeHint().width(), 42}; }

// The size falls back from the canvas viewport to the parent and then to this widget, so the zoom
// buttons and slider have a centre to zoom about even before the editor knows its viewport.
QSizeF ZoomControl::viewSize() const {
  if (const std::optional<QSizeF>& viewport = editor_.canvasViewport()) return *viewport;
  return parentWidget() ? QSizeF(parentWidget()->size()) : QSizeF(size());
}

QPointF ZoomControl::viewCentre() const {
  const QSizeF view = viewSize();
  return {view.width() / 2, view.height() / 2};
}

void ZoomControl::refresh() {
  const UiText& texts = editor_.texts();
  const double zoom = editor_.viewZoom();
  percentText_ = zoom_slider::percentText(zoom);
  slider_->setValue(zoom_slider::positionOf(zoom));
  const auto label = [&](IconButton* b, const QString& key, const QString& fallback, const QString& shortcut = {}) {
    IconButton::Options o = b->options();
    const QString text = tableTextOr(texts, key, fallback);
    // The button's options are set again only when its text differs, so a refresh caused by a zoom
    // change alone leaves the buttons untouched.
    if (o.label == text) return;
    o.label = text;
    o.tipText = text;
    o.tipShortcut = shortcut;
    b->setOptions(o);
  };
  label(out_, QStringLiteral("zoom_out"), QStringLiteral("Éloigner"));
  label(in_, QStringLiteral("zoom_in"), QStringLiteral("Rapprocher"));
  label(centre_, QStringLiteral("center_sheet"), QStringLiteral("center_sheet"));
  const QString zoomLabel = tableTextOr(texts, QStringLiteral("zoom"), QStringLiteral("Zoom"));
  slider_->setAccessibleName(zoomLabel);
  slider_->setToolTip(zoomLabel.toHtmlEscaped() + QStringLiteral(" · ") +
                      shortcutLabel(QStringLiteral("Wheel"), texts).toHtmlEscaped());
  const QString fit = texts.text(QStringLiteral("fit"));
  percent_->setLabel(fit);
  percent_->setTip(fit, QStringLiteral("0"));
  // The work area is taken from the parent's size at each refresh, so it is brought up to date
  // here and not at the moment the parent is resized.
  if (handle_ && parentWidget()) handle_->setWorkArea(QSizeF(parentWidget()->size()));
  percent_->update();
}

void ZoomControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintFloatingPanelFace(p, QRectF(rect()), 13);
}

}  // namespace quvrel
