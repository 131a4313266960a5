#include "kit/outset_shadow.h"

#include "kit/theme.h"

#include <QEvent>
#include <QHash>
#include <QMoveEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace quvrel {

namespace {

// A paint engine that draws nothing and folds every command and state change into one hash, so
// that two paintings of a shadow can be compared without rendering either.
class FingerprintEngine : public QPaintEngine {
 public:
  FingerprintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  size_t hash = 0;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyTransform) {
      const QTransform t = s.transform();
      mix({t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()});
    }
    if (f & DirtyBrush) mix(s.brush());
    if (f & DirtyPen) {
      mix(s.pen().brush());
      mix({s.pen().widthF(), double(s.pen().style())});
    }
    if (f & DirtyOpacity) mix({s.opacity()});
    if (f & DirtyCompositionMode) mix({double(s.compositionMode())});
    if (f & DirtyClipEnabled) mix({double(s.isClipEnabled())});
    if (f & DirtyClipPath) mix(s.clipPath());
    if (f & DirtyClipRegion) {
      const QRect b = s.clipRegion().boundingRect();
      mix({double(b.x()), double(b.y()), double(b.width()), double(b.height())});
    }
  }
  void drawPath(const QPainterPath& path) override { mix(path); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    mix({double(mode), double(count)});
    for (int i = 0; i < count; ++i) mix({points[i].x(), points[i].y()});
  }
  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    mix({r.x(), r.y(), r.width(), r.height(), source.x(), source.y(), source.width(), source.height()});
    hash = qHash(pixmap.cacheKey(), hash);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
    mix({r.x(), r.y(), r.width(), r.height(), source.x(), source.y(), source.width(), source.height()});
    hash = qHash(image.cacheKey(), hash);
  }

 private:
  void mix(std::initializer_list<double> values) {
    for (double v : values) hash = qHash(v, hash);
  }
  void mix(const QBrush& b) {
    mix({double(b.style())});
    hash = qHash(b.color().rgba64(), hash);
    if (const QGradient* g = b.gradient())
      for (const QGradientStop& stop : g->stops()) {
        mix({stop.first});
        hash = qHash(stop.second.rgba64(), hash);
      }
  }
  void mix(const QPainterPath& path) {
    mix({double(path.fillRule()), double(path.elementCount())});
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      mix({double(e.type), e.x, e.y});
    }
  }
};

class FingerprintDevice : public QPaintDevice {
 public:
  FingerprintDevice(QSize size, double dpr) : size_(size), dpr_(dpr) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  size_t hash() const { return engine_.hash; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      // The shadow painters cache their blurred images per pixel ratio: ask for the parent's.
      case PdmDevicePixelRatio: return int(std::lround(dpr_));
      case PdmDevicePixelRatioScaled: return int(std::lround(dpr_ * devicePixelRatioFScale()));
    }
    return 0;
  }

 private:
  QSize size_;
  double dpr_;
  mutable FingerprintEngine engine_;
};

}  // namespace

// One per parent: a layer over the parent's whole area, stacked just under the lowest of its
// shadowed children, that paints all their shadows. It lies above whatever the parent shows
// beneath them (a canvas filling the parent, say), lets the pointer through, and is masked to the
// shadows' reach so that nothing else repaints it.
class ShadowHost : public QWidget {
 public:
  explicit ShadowHost(QWidget* parent) : QWidget(parent), parent_(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    hide();
  }

  static ShadowHost* of(QWidget* parent) {
    for (QObject* child : parent->children())
      if (auto* host = dynamic_cast<ShadowHost*>(child)) return host;
    return new ShadowHost(parent);
  }

  void add(OutsetShadow* shadow) {
    shadows_.push_back(shadow);
    relayout();
  }
  void remove(OutsetShadow* shadow) {
    std::erase_if(shadows_, [shadow](const QPointer<OutsetShadow>& s) { return !s || s == shadow; });
    relayout();
  }

  // Where the shadows may be and where the layer stands among its siblings, after any of the
  // shadowed children moved, resized, showed, hid or changed its stacking.
  void relayout() {
    std::vector<OutsetShadow*> shown = shownShadows();
    QRegion reach;
    for (OutsetShadow* s : shown) reach += s->reach();
    if (reach.isEmpty()) {
      hide();
      return;
    }
    if (reach != mask()) setMask(reach);
    stackUnder(shown.front()->owner_);
    show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent_ && event->type() == QEvent::Resize) {
      setGeometry(parent_->rect());
      relayout();
    }
    return false;
  }

  void paintEvent(QPaintEvent* event) override {
    const QRegion& region = event->region();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (OutsetShadow* s : shownShadows()) {
      const QRect reach = s->reach();
      if (!region.intersects(reach)) continue;
      p.save();
      p.translate(s->owner_->pos());
      s->paint_(p);
      p.restore();
      // A repaint that showed only part of a changed shadow leaves the old one around it.
      const size_t now = fingerprint(*s);
      if (now != s->painted_ && !QRegion(reach).subtracted(region).isEmpty()) update(reach);
      s->painted_ = now;
    }
  }

 private:
  // The shadows of the parent's shown children, lower siblings' first as their faces are stacked.
  std::vector<OutsetShadow*> shownShadows() {
    std::erase_if(shadows_, [](const QPointer<OutsetShadow>& s) { return !s || !s->owner_; });
    const QObjectList& order = parent_->children();
    std::vector<OutsetShadow*> shown;
    for (const QPointer<OutsetShadow>& s : shadows_)
      if (s->owner_->parentWidget() == parent_ && !s->owner_->isHidden() && s->paint_) shown.push_back(s);
    std::stable_sort(shown.begin(), shown.end(), [&order](OutsetShadow* a, OutsetShadow* b) {
      return order.indexOf(a->owner_.data()) < order.indexOf(b->owner_.data());
    });
    return shown;
  }

  size_t fingerprint(OutsetShadow& s) const {
    FingerprintDevice device(size(), devicePixelRatioF());
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(s.owner_->pos());
    s.paint_(p);
    p.end();
    return device.hash();
  }

  QWidget* parent_;
  std::vector<QPointer<OutsetShadow>> shadows_;
};

OutsetShadow::OutsetShadow(QWidget* owner, QMargins extent, Paint paint)
    : QObject(owner), owner_(owner), extent_(extent), paint_(std::move(paint)) {
  owner->installEventFilter(this);
  attach();
}

OutsetShadow::~OutsetShadow() {
  if (host_) host_->remove(this);
}

void OutsetShadow::attach() {
  QWidget* parent = owner_ ? owner_->parentWidget() : nullptr;
  ShadowHost* host = parent ? ShadowHost::of(parent) : nullptr;
  if (host == host_) return;
  if (host_) host_->remove(this);
  host_ = host;
  painted_ = 0;
  if (host_) host_->add(this);
}

QRect OutsetShadow::reach() const {
  if (!owner_ || !owner_->parentWidget()) return {};
  return owner_->geometry().marginsAdded(extent_) & owner_->parentWidget()->rect();
}

void OutsetShadow::refresh() {
  if (host_) host_->update(reach());
}

bool OutsetShadow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != owner_) return false;
  switch (event->type()) {
    case QEvent::ParentChange: attach(); break;
    case QEvent::Move:
      if (host_) {
        // Both where the shadow was and where it goes.
        const QPoint old = static_cast<QMoveEvent*>(event)->oldPos();
        host_->update(QRect(old, owner_->size()).marginsAdded(extent_));
        host_->relayout();
        host_->update(reach());
      }
      break;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
      if (host_) {
        host_->update();
        host_->relayout();
      }
      break;
    default: break;
  }
  return false;
}

void castBoxShadows(QWidget* owner, std::function<BoxDecoration()> decoration) {
  // The raised shadows reach the furthest of the themed boxes; the room holds them in any style.
  const QMargins mine = shadowExtent(decoration().shadows), raised = shadowExtent(raisedShadows());
  const QMargins extent(std::max(mine.left(), raised.left()), std::max(mine.top(), raised.top()),
                        std::max(mine.right(), raised.right()), std::max(mine.bottom(), raised.bottom()));
  new OutsetShadow(owner, extent, [owner, decoration = std::move(decoration)](QPainter& p) {
    const BoxDecoration d = decoration();
    const QPainterPath path = boxPath(QRectF(owner->rect()), d.radius, d.shape);
    for (const Shadow& s : d.shadows) paintShadow(p, path, s);
  });
}

}  // namespace quvrel
