/*
 * Builds the tool rail: a settings button, a round button for the tool in hand, and a scrolling
 * column of picture tiles. The tiles are created once from the engine's brush list; after that the
 * rail only rewrites their contents. The editor's notifications lead to refresh(), which reads the
 * tool, colour, texts and open panel again and pushes them into the existing widgets. Clicks go
 * the other way, as commands to the editor, and the rail changes its look when the resulting
 * notification returns. sizeHint() and resizeEvent() share the same paddings and gaps, so they
 * have to be changed together.
 */
#include "tools/tool_rail.h"

#include <QFile>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

#include "core/shortcut_labels.h"
#include "kit/app_palette.h"
#include "kit/appearance.h"
#include "kit/brush_tip_icon.h"
#include "kit/icon_button.h"
#include "kit/panel_face.h"
#include "kit/quiet_scroll_area.h"
#include "kit/theme.h"
#include "tools/tool_rail_editor.h"

namespace quvrel {

namespace {

// A button or tile is 46 wide in a column of 62, which leaves 8 on each side; kPadding applies to
// the top and bottom only.
constexpr int kColumnWidth = 62, kPadding = 6, kTileGap = 2, kButtonGap = 6, kButtonSize = 46;

QColor argb(quint32 value) { return QColor::fromRgba(QRgb(value)); }

// The tips show the colour in hand; one that would vanish into the rail (black ink in the dark
// theme, white in the light one) shows in the theme's ink instead.
QColor tipColour(const QColor& colour) {
  // Brightness runs from 0 to 1 and alpha plays no part. Pure blue has 0.114, so on a surface of
  // 0.2 the difference is 0.086 and the ink replaces it; pure red at 0.299 on a surface of 0.95
  // keeps its own colour.
  const AppPalette& palette = AppPalette::current();
  const auto luma = [](const QColor& c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); };
  return std::abs(luma(colour) - luma(palette.surface)) < 0.2 ? palette.ink : colour;
}

bool hasTipAsset(const QString& id) {
  return QFile::exists(QStringLiteral(":/assets/quvrel/tips/") + id + QStringLiteral(".svg"));
}

// The first control point lies above 1, so the value runs about 5 % past its target before
// settling: a picture rising from 11 to 4 briefly goes some 0.35 beyond 4. The segment has to end
// at (1, 1) for the curve to be complete.
QEasingCurve overshoot() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.3, 1.4), QPointF(0.5, 1.0), QPointF(1.0, 1.0));
  return curve;
}

// The round button that shows the tool in hand.
class BrushInHandButton : public PressableArea {
 public:
  explicit BrushInHandButton(QWidget* parent) : PressableArea(parent) { setFixedSize(kButtonSize, kButtonSize); }
  void setTool(const QString& id, const QColor& colour) {
    // Every editor notification reaches this method through refresh(), so an unchanged tool and
    // colour must not cost a repaint.
    if (id == id_ && colour == colour_) return;
    id_ = id;
    colour_ = colour;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration d = themedSurfaceDecoration(faceHovered(), false);
    d.shape = BoxShape::circle;
    d.shadows.clear();
    paintBoxDecoration(p, QRectF(rect()), d);
    paintBrushTip(p, QRectF((width() - 26) / 2.0, (height() - 43) / 2.0, 26, 43), toolTipPicture(id_), colour_);
  }

 private:
  QString id_;
  QColor colour_;
};

}  // namespace

QString toolTipPicture(const QString& id) {
  // An imported id is returned before the resource lookup, because its picture is not expected
  // among the built-in tips. Other ids fall back first to their family's picture, then to
  // "pinceau".
  if (isImportedBrush(id) || hasTipAsset(id)) return id;
  static const QHash<QString, QString> byFamily{
      {"gradues", "crayon"},   {"alcool", "feutre"},    {"projection", "pinceau"}, {"estompe", "fusain"},
      {"trame", "feutre"},     {"tampon", "stylo"},     {"lueur", "aerographe"},   {"pastel", "fusain"},
      {"texture", "crayon"},   {"concepteur", "stylo"}, {"artiste", "pinceau"},    {"peinture", "aquarelle"},
      {"encre", "stylo"},      {"crayon", "crayon"},    {"outils", "curseur"}};
  if (const ToolCatalogueEntry* e = findCatalogueEntry(id)) return byFamily.value(e->family, QStringLiteral("pinceau"));
  return QStringLiteral("pinceau");
}

ToolRailTile::ToolRailTile(QWidget* parent)
    : PressableArea(parent), top_(180, 11.0, [this] { update(); }, this) {
  top_.setEasing(overshoot());
  setFixedSize(kWidth, kHeight);
  // Hovering changes the face, which only sets a new target; the tween's own callback does the
  // repainting while the picture moves.
  connect(this, &PressableArea::faceChanged, this, [this] { top_.setTarget(targetPictureTop()); });
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
}

void ToolRailTile::setEntry(const ToolRailEntry& entry) {
  // An empty id means that the tile has never been filled. The first entry places the picture at
  // once, so that a new rail does not animate; later entries glide to their place.
  const bool first = entry_.id.isEmpty();
  entry_ = entry;
  setLabel(entry.label);
  setTip(HoverTipConfig{entry.label, entry.shortcut, {}, entry.tipSide});
  setAction(entry.action);
  if (first)
    top_.jumpTo(targetPictureTop());
  else
    top_.setTarget(targetPictureTop());
  update();
}

double ToolRailTile::targetPictureTop() const {
  // Selection is tested first, so hovering over the selected tile does not lower its picture.
  if (entry_.selected) return 4;
  return faceHovered() ? 7 : 11;
}

void ToolRailTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const AppPalette& pal = AppPalette::current();
  const QRectF box(rect());
  const CornerRadii radius = CornerRadii::all(themeScaledSize(10));
  BoxDecoration d;
  d.radius = radius;
  if (entry_.selected) {
    d.fill = pal.accentPale;
    d.border = Border::all(pal.accentStrong, 1.5);
  } else if (faceHovered()) {
    d.fill = pal.hover;
  }
  paintBoxDecoration(p, box, d);
  // The picture is 57 high in a tile of 48, so even at the top position of 4 it would reach 61.
  // The clip cuts it at the rounded lower edge and makes it seem to stand in the tray.
  p.setClipPath(boxPath(box, radius));
  paintBrushTip(p, QRectF(7, pictureTop(), 34, 57), toolTipPicture(entry_.id), entry_.colour);
}

ToolRail::ToolRail(ToolRailEditor* editor, double maxHeight, QWidget* parent)
    : QWidget(parent), editor_(editor), maxHeight_(maxHeight) {
  IconButton::Options o;
  o.icon = QStringLiteral("reglages");
  o.width = kButtonSize;
  o.iconSize = 20;
  o.radius = 10;
  settings_ = new IconButton(o, this);
  inHand_ = new BrushInHandButton(this);
  scroll_ = quietScrollArea(this);
  list_ = scroll_->widget();

  // The rail's tools are fixed for the editor's life: its brush list is read once.
  const std::vector<ToolCatalogueEntry> tools = railTools(editor_->engineBrushIds());
  for (size_t i = 0; i < tools.size(); ++i) {
    auto* tile = new ToolRailTile(list_);
    tile->move(0, int(i) * (ToolRailTile::kHeight + kTileGap));
    // Only the id is set here; refresh(), called at the end of the constructor, fills in the
    // label, colour, action and shortcut.
    ToolRailEntry entry;
    entry.id = tools[i].id;
    tile->setEntry(entry);
    tiles_.push_back(tile);
  }
  // The gap after the last tile is taken off: 10 tiles give 10 × 50 − 2 = 498. With no tile the
  // result would be −2, hence the floor of 0.
  list_->resize(ToolRailTile::kWidth,
                std::max(0, int(tools.size()) * (ToolRailTile::kHeight + kTileGap) - kTileGap));
  castPanelShadow(this, 15);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { update(); });
  editor_->onChanged(this, [this] { refresh(); });
  refresh();
}

ToolRailTile* ToolRail::tile(const QString& id) const {
  for (ToolRailTile* t : tiles_)
    if (t->entry().id == id) return t;
  return nullptr;
}

void ToolRail::setMaxHeight(double maxHeight) {
  if (maxHeight_ == maxHeight) return;
  maxHeight_ = maxHeight;
  updateGeometry();
}

void ToolRail::setLeftHanded(bool leftHanded) {
  if (leftHanded_ == leftHanded) return;
  leftHanded_ = leftHanded;
  refresh();
}

double ToolRail::naturalHeight() const {
  const double list = list_->height();
  // The fixed part is 12 + 92 + 12 = 116, the same space that resizeEvent() keeps around the list.
  return 2 * kPadding + 2 * kButtonSize + 2 * kButtonGap + list;
}

QSize ToolRail::sizeHint() const {
  return QSize(kColumnWidth, int(std::ceil(std::min(naturalHeight(), std::max(maxHeight_, 0.0)))));
}

void ToolRail::refresh() {
  const UiText& texts = editor_->texts();
  const TooltipSide side = leftHanded_ ? TooltipSide::left : TooltipSide::right;
  const QString current = editor_->currentTool();
  const QColor colour = tipColour(argb(editor_->colour()));
  ToolRailEditor* editor = editor_;

  // Starting from the button's present options keeps the icon and sizes given in the constructor.
  IconButton::Options o = settings_->options();
  o.label = texts.textOr(QStringLiteral("brush_settings"), QStringLiteral("Réglages du pinceau"));
  o.tipSide = side;
  o.selected = editor_->openPanel() == Panel::settings;
  o.action = [editor] { editor->toggleOpenMenu(Panel::settings); };
  settings_->setOptions(o);

  // The cast holds because the constructor creates this very type; the header knows only the base
  // class, as the button's class is local to this file.
  static_cast<BrushInHandButton*>(inHand_)->setTool(current, colour);
  inHand_->setLabel(texts.textOr(QStringLiteral("brush_library"), QStringLiteral("Pinceaux")));
  inHand_->setTip(HoverTipConfig{inHand_->label(), {},
                                 texts.text(QStringLiteral("tt_brush_in_hand"), {{"name", editor_->toolLabel(current)}}),
                                 side});
  inHand_->setAction([editor] { editor->toggleOpenMenu(Panel::brushes); });

  for (ToolRailTile* tile : tiles_) {
    // The copy keeps the id, which ties the tile to its tool for good; the other fields are
    // written anew. When the current tool is not in the rail, no tile is selected and only the
    // round button shows it.
    ToolRailEntry entry = tile->entry();
    const ToolCatalogueEntry* catalogued = findCatalogueEntry(entry.id);
    entry.label = catalogued ? catalogueEntryLabel(*catalogued, texts) : entry.id;
    entry.selected = entry.id == current;
    entry.colour = colour;
    const QString id = entry.id;
    entry.action = [editor, id] { editor->selectTool(id); };
    const std::optional<QString> shortcut = toolShortcut(id);
    entry.shortcut = shortcut ? shortcutLabel(*shortcut, texts) : QString();
    entry.tipSide = side;
    tile->setEntry(entry);
  }

  updateGeometry();
}

void ToolRail::resizeEvent(QResizeEvent*) {
  const int x = (kColumnWidth - kButtonSize) / 2;
  settings_->move(x, kPadding);
  inHand_->move(x, kPadding + kButtonSize + kButtonGap);
  const int listTop = kPadding + 2 * (kButtonSize + kButtonGap);
  // The list takes what remains under the two buttons and scrolls inside it; below a height of 116
  // it shrinks to 0 instead of going negative.
  scroll_->setGeometry(x, listTop, ToolRailTile::kWidth, std::max(0, height() - listTop - kPadding));
}

void ToolRail::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintBoxDecoration(p, QRectF(rect()), panelFace(15));
}

}  // namespace quvrel
