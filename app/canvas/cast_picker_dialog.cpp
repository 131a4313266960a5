/*
 * Lets the user pick a cast entry's picture as the reference. pickReferenceFromCast leads the way:
 * it lists the entries, shows the dialog, loads the chosen picture again through its loader and
 * hands the bytes to the editor. The dialog body is made of tiles that each load their own
 * preview, independently of one another and of the dialog's answer. Widgets can be destroyed while
 * a coroutine waits, so they are held by QPointer and tested after the waits before they are used.
 */
#include "canvas/cast_picker_dialog.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <cmath>
#include <utility>

#include "base/async.h"
#include "canvas/reference_window.h"
#include "core/error_report.h"
#include "core/ui_image.h"
#include "kit/app_palette.h"
#include "kit/buttons.h"
#include "kit/dialog_frame.h"
#include "kit/dialog_route.h"
#include "kit/flow_layout.h"
#include "kit/reference_picture_fill.h"
#include "kit/text_block.h"
#include "kit/themed_scroll_bar.h"

namespace quvrel {

namespace {

constexpr int kGap = 12, kAreaHeight = 320, kDialogWidth = 520;

TextStyle nameStyle() { return kitTextStyle(11, 500, AppPalette::current().inkSoft); }

}  // namespace

// The preview is loaded in a detached coroutine, so the tile appears at once with an empty box. An
// entry without a loader keeps that box.
CastPickerTile::CastPickerTile(CastPick entry, Action action, QWidget* parent)
    : PressableArea(parent), entry_(std::move(entry)) {
  setLabel(entry_.name);
  setAction(std::move(action));
  setFixedSize(sizeHint());
  // The border colour depends on isHovered(), so a change of face needs a repaint.
  connect(this, &PressableArea::faceChanged, this, [this] { update(); });
  if (!entry_.picture) return;
  QPointer<CastPickerTile> self(this);
  // The loader is copied into the lambda because the tile and its entry may be gone before the
  // call ends. The captures live in the lambda object, not in the coroutine's frame, so that
  // object must last until the coroutine finishes.
  startDetachedCall([self, load = entry_.picture]() -> QCoro::Task<> {
    try {
      auto loading = load();
      std::optional<QByteArray> bytes = co_await std::move(loading);
      if (!self || !bytes) co_return;
      auto decoding = decodeUiImage(std::move(*bytes));
      QImage image = co_await std::move(decoding);
      if (!self) co_return;
      self->picture_ = std::move(image);
      self->update();
    } catch (...) {
      // The tile stays empty; the picture is not the reference yet.
      reportError(QStringLiteral("reference.image"), std::current_exception());
    }
  });
}

// "Ag" has both an ascender and a descender, so the height leaves room for either and is the same
// for every name.
QSize CastPickerTile::sizeHint() const {
  return {kSide, kSide + kNameGap + int(std::ceil(measureText(QStringLiteral("Ag"), nameStyle()).height()))};
}

void CastPickerTile::paintEvent(QPaintEvent*) {
  const AppPalette& pal = AppPalette::current();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by half a pixel, the 1 wide border falls on whole pixels: the box runs from 0.5 to 107.5
  // and its stroke covers 0 to 108.
  const QRectF box(0.5, 0.5, kSide - 1, kSide - 1);
  QPainterPath shape;
  shape.addRoundedRect(box, 8, 8);
  p.fillPath(shape, pal.sunken);
  if (!picture_.isNull()) {
    // The restore drops the clip and the shift, which would otherwise cut the border and displace
    // the name.
    p.save();
    p.setClipPath(shape);
    p.translate(box.topLeft());
    ReferencePictureFill{picture_}.paint(p, box.size());
    p.restore();
  }
  p.strokePath(shape, QPen(isHovered() ? pal.accentStrong : pal.lineStrong, 1));
  const TextStyle style = nameStyle();
  drawText(p, QPointF(0, kSide + kNameGap), elidedLine(entry_.name, style, kSide), style);
}

QWidget* buildCastPickerBody(const QList<CastPick>& entries, std::function<void(QWidget*, int)> chosen) {
  auto* tiles = new QWidget;
  auto* flow = new FlowLayout(tiles, kGap, kGap);
  for (int i = 0; i < int(entries.size()); ++i) {
    auto* tile = new CastPickerTile(entries[i], {}, tiles);
    // Set after construction because the action needs the tile's own pointer; the index is
    // captured by value, one for each tile.
    tile->setAction([chosen, tile, i] { chosen(tile, i); });
    flow->addWidget(tile);
  }
  QScrollArea* area = themedScrollArea(tiles);
  area->setFixedHeight(kAreaHeight);
  return area;
}

QCoro::Task<std::optional<int>> showCastPicker(QWidget* context, QList<CastPick> entries, UiText texts) {
  auto showing = showAppDialog<int>(context, [entries, texts]() -> QWidget* {
    QWidget* body = buildCastPickerBody(entries, [](QWidget* tile, int index) { closeDialogWith(tile, index); });
    const QString closeText = texts.text(QStringLiteral("close"));
    auto* close = new SecondaryButton({closeText, {}, {}, false});
    // The close action refers to the button itself, so the button is first made without one.
    close->setOptions({closeText, {}, [close] { closeDialog(close); }, false});
    AppDialog::Options o;
    o.title = texts.text(QStringLiteral("cast_pick"));
    o.body = body;
    o.actions = {close};
    o.width = kDialogWidth;
    o.bodyPadding = QMargins(22, 8, 22, 18);
    // The body already scrolls by itself; a scrolling dialog would nest one scroll area in
    // another.
    o.scrollable = false;
    return new AppDialog(o);
  });
  std::optional<int> chosen = co_await std::move(showing);
  co_return chosen;
}

// The editor is held by reference across every wait, so it must outlive this coroutine.
QCoro::Task<> pickReferenceFromCast(QPointer<QWidget> context, ReferenceEditor& editor) {
  auto listing = editor.castEntries();
  const QList<CastPick> entries = co_await std::move(listing);
  if (!context) co_return;
  const UiText texts = editor.texts();
  if (entries.isEmpty()) {
    auto telling = showMessageDialog(context, texts.text(QStringLiteral("close")),
                                     texts.text(QStringLiteral("cast_pick_empty")), texts.text(QStringLiteral("cast_pick")));
    co_await std::move(telling);
    co_return;
  }
  auto asking = showCastPicker(context, entries, texts);
  const std::optional<int> chosen = co_await std::move(asking);
  // Ends on a closed dialog, an index outside the list or an entry without a loader. The index
  // refers to this function's own copy of the list, which does not change while the dialog is
  // open.
  if (!context || !chosen || *chosen < 0 || *chosen >= entries.size() || !entries[*chosen].picture) co_return;
  std::optional<QByteArray> bytes;
  try {
    auto loading = entries[*chosen].picture();
    bytes = co_await std::move(loading);
  } catch (...) {
    // A failed load is reported and the reference stays as it was.
    reportError(QStringLiteral("reference.image"), std::current_exception());
    co_return;
  }
  if (!context || !bytes) co_return;
  auto setting = editor.setReferenceFromBytes(std::move(*bytes));
  co_await std::move(setting);
}

}  // namespace quvrel
