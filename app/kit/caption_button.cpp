/*
 * Paints the title bar's buttons and ties them to the window. Hover, press and the close flag are
 * turned into a fill and a glyph colour at each paint, so no colour is stored. The row sends
 * minimise, maximise and restore to the current WindowControls and takes the maximised state back
 * from its signal, so the middle glyph changes on a report and not on a tap.
 */
#include "kit/caption_button.h"

#include <QHBoxLayout>
#include <QPainter>

#include "kit/control_painters.h"
#include "kit/theme.h"
#include "kit/window_controls.h"

namespace quvrel {

CaptionButtonLook captionButtonLook(bool hovered, bool pressed, bool close) {
  const AppPalette& p = AppPalette::current();
  CaptionButtonLook l;
  // Close is tested first, so it keeps its red when pressed and does not take the palette's press
  // colour.
  if (close) {
    if (hovered || pressed) l.fill = QColor(0xC4, 0x2B, 0x1C);
  } else if (pressed) {
    l.fill = p.lineStrong;
  } else if (hovered) {
    l.fill = p.hover;
  }
  l.glyph = close && hovered ? QColor(Qt::white) : p.inkSoft;
  return l;
}

CaptionButton::CaptionButton(const QString& label, CaptionGlyph glyph, Action action, bool close, QWidget* parent)
    : PressableArea(parent), glyph_(glyph), close_(close) {
  setFixedWidth(46);
  setMinimumHeight(28);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setLabel(label);
  setTip(label);
  setAction(std::move(action));
}

void CaptionButton::setGlyph(CaptionGlyph glyph, const QString& label) {
  glyph_ = glyph;
  setLabel(label);
  setTip(label);
  update();
}

void CaptionButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const CaptionButtonLook l = captionButtonLook(faceHovered(), facePressed(), close_);
  if (l.fill) p.fillRect(rect(), *l.fill);
  CaptionGlyphPainter{glyph_, l.glyph}.paint(p, QSizeF(size()));
}

CaptionButtons::CaptionButtons(Labels labels, std::function<void()> closeAction, QWidget* parent)
    : QWidget(parent), labels_(std::move(labels)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(new CaptionButton(labels_.minimise, CaptionGlyph::minimise, [] {
    // The controls are looked up at each tap, not captured; with none present the tap does
    // nothing.
    if (WindowControls* m = WindowControls::current()) m->minimize();
  }, false, this));
  middle_ = new CaptionButton(labels_.maximise, CaptionGlyph::maximise, [this] {
    WindowControls* m = WindowControls::current();
    if (!m) return;
    // The state itself follows the manager's report, not this tap.
    if (maximized_)
      m->restore();
    else
      m->maximize();
  }, false, this);
  row->addWidget(middle_);
  row->addWidget(new CaptionButton(labels_.close, CaptionGlyph::close, std::move(closeAction), true, this));
  // The signal carries later changes only, so the present state is also read once. middle_ must
  // exist by now, since setMaximized changes its glyph.
  if (WindowControls* m = WindowControls::current()) {
    connect(m, &WindowControls::maximizedChanged, this, &CaptionButtons::setMaximized);
    setMaximized(m->isMaximized());
  }
}

void CaptionButtons::setMaximized(bool maximized) {
  maximized_ = maximized;
  middle_->setGlyph(maximized ? CaptionGlyph::restore : CaptionGlyph::maximise,
                    maximized ? labels_.restore : labels_.maximise);
}

}  // namespace quvrel
