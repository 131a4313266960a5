// The editor's side of the floating views of the drawing: the minimap's outline and its moves of
// the view, the board preview's page and place, and the reference window's picture and place.
#include <QPointer>

#include "bridge/engine_calls.h"
#include "core/app_preferences.h"
#include "core/error_report.h"
#include "core/file_selector.h"
#include "core/ui_image.h"
#include "editor/editor_controller.h"

namespace quvrel {

QList<float> EditorController::viewOutline(QSizeF viewSize) {
  // QSizeF counts as empty when either side is zero or less, so an area of 0 by 500 gets an empty
  // list without an engine call.
  if (viewSize.isEmpty()) return {};
  try {
    return engineViewOutline(session_, float(viewSize.width()), float(viewSize.height()));
  } catch (...) {
    // The caller sees a failure as an empty outline; the reason goes to the failure report.
    reportEngineFailure(QStringLiteral("engine.viewOutline"), std::current_exception());
    return {};
  }
}

void EditorController::setViewport(QPointF sheetPoint, QSizeF viewSize) {
  // An area not laid out yet has no centre to bring the point to, so the view stays put.
  if (viewSize.isEmpty()) return;
  if (moveView(QStringLiteral("showSheetPoint"), [&] {
        engineShowSheetPoint(session_, float(sheetPoint.x()), float(sheetPoint.y()), float(viewSize.width()),
                             float(viewSize.height()));
      }))
    refreshView();
}

void EditorController::toggleMinimap() {
  AppPreferences& preferences = AppPreferences::instance();
  // The map's visibility lives in the application preferences, not in windows_. The value passed
  // on is true when the map is hidden now and false when it is showing, which flips it.
  const bool hidden = preferences.values().hidden.contains(StudioWindow::map);
  preferences.update({.window = std::pair{StudioWindow::map, hidden}});
}

std::optional<BoardSheet> EditorController::boardSheet() const {
  const EditPlace* place = binding_.place();
  // There is no board to preview without a place, or when the place has its drawing flag set.
  if (!place || place->drawing) return std::nullopt;
  BoardSheet sheet;
  sheet.title = place->label;
  sheet.pageWidth = place->format.width;
  sheet.pageHeight = place->format.height;
  sheet.borderWidth = place->format.frame;
  // Outlines, bounds and pictures each gain one entry per panel, so one index addresses the same
  // panel in all three lists. Keep the appends unconditional, or the lists drift apart.
  for (const PanelInfo& panel : place->page.panels) {
    QPolygonF outline;
    for (const PagePoint& point : panel.outline) outline.append(QPointF(point.x, point.y));
    // Read before the outline is appended, the size is the index this panel is about to take: 2
    // for the third panel. After the append it would be one too high.
    if (panel.id == place->panelId) sheet.livePanelIndex = int(sheet.panels.size());
    sheet.panels.append(outline);
    sheet.bounds.append(QList<double>(panel.values5.begin(), panel.values5.end()));
    sheet.pictures.append(place->imageCache.value(panel.id));
  }
  return sheet;
}

void EditorController::moveBoardPreview(QPointF delta, QSizeF area) {
  if (windows_.moveBoardPreview(delta, area)) notify();
}

void EditorController::resizeBoardPreview(QPointF delta) {
  if (windows_.resizeBoardPreview(delta)) notify();
}

void EditorController::toggleReferenceMirror() {
  windows_.toggleReferenceMirror();
  notify();
}

void EditorController::moveReferenceWindow(QPointF delta, QSizeF area) {
  if (windows_.moveReference(delta, area)) notify();
}

void EditorController::resizeReferenceWindow(QPointF delta) {
  if (windows_.resizeReference(delta)) notify();
}

void EditorController::reportReferenceFailure(const std::exception_ptr& error) {
  // The error itself goes to the journal; the user reads a general sentence in the status line.
  reportError(QStringLiteral("reference.image"), error);
  showStatus(texts_.text(QStringLiteral("reference_unreadable")));
}

bool EditorController::setReferenceImage(QImage image) {
  // A picture the windows refuse is reported like one that cannot be decoded, so callers need not
  // report a false answer again.
  if (!windows_.setReferenceImage(std::move(image))) {
    reportReferenceFailure(std::make_exception_ptr(ImageDecodeError(QStringLiteral("no pixels"))));
    return false;
  }
  notify();
  return true;
}

QCoro::Task<> EditorController::setReferenceFromBytes(QByteArray bytes) {
  // The editor can be destroyed while the decoding is suspended. After the wait, self is tested
  // before disposed_, because disposed_ is itself a member of the editor.
  QPointer<EditorController> self(this);
  try {
    auto decoding = decodeUiImage(std::move(bytes));
    QImage image = co_await std::move(decoding);
    if (!self || disposed_) co_return;
    setReferenceImage(std::move(image));
  } catch (...) {
    if (self && !disposed_) reportReferenceFailure(std::current_exception());
  }
}

QCoro::Task<> EditorController::pickReferenceImage() {
  QPointer<EditorController> self(this);
  const FileTypeGroup images{QStringLiteral("Images"),
                             {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
                              QStringLiteral("gif"), QStringLiteral("bmp")},
                             QStringLiteral("public.image")};
  try {
    auto choosing = fileSelector().openFile({images});
    const std::optional<QString> chosen = co_await std::move(choosing);
    // A chooser closed without a choice ends quietly and leaves the present picture in place.
    if (!chosen || !self || disposed_) co_return;
    auto reading = readPictureFile(*chosen);
    QByteArray bytes = co_await std::move(reading);
    if (!self || disposed_) co_return;
    // Decoding failures are reported inside setReferenceFromBytes; the handler below serves
    // choosing and reading the file.
    auto setting = setReferenceFromBytes(std::move(bytes));
    co_await std::move(setting);
  } catch (...) {
    if (self && !disposed_) reportReferenceFailure(std::current_exception());
  }
}

void EditorController::setCastSource(CastSource source) {
  castSource_ = std::move(source);
  notify();
}

QCoro::Task<QList<CastPick>> EditorController::castEntries() {
  // An unset source gives an empty list, the same answer as a listing that fails.
  if (!castSource_) co_return QList<CastPick>{};
  QPointer<EditorController> self(this);
  // The local copy keeps the callable and its captures alive while the listing is suspended, even
  // if setCastSource replaces the member or the editor goes away.
  const CastSource source = castSource_;
  try {
    auto listing = source();
    QList<CastPick> entries = co_await std::move(listing);
    co_return entries;
  } catch (...) {
    if (self) reportEngineFailure(QStringLiteral("cast.list"), std::current_exception());
  }
  co_return QList<CastPick>{};
}

}  // namespace quvrel
