#include "editor/editor_startup.h"

#include <QPointer>

#include "bridge/engine_calls.h"
#include "base/async.h"
#include "core/document_controller.h"
#include "base/errors.h"
#include "core/journal.h"
#include "editor/editor_controller.h"
#include "tools/brush_library.h"

namespace quvrel {

std::unique_ptr<EditorController> buildStartupEditor(const UiText& texts) {
  DrawingSession sheet =
      DocumentController::newFreeSheet(texts.textOr(QStringLiteral("layer_colors"), QStringLiteral("Couleurs")));
  try {
    DocumentController::defaultLayerNames(sheet, texts);
    return std::make_unique<EditorController>(sheet, texts);
  } catch (...) {
    sheet.dispose();
    throw;
  }
}

AutosaveHooks documentAutosaveHooks(DocumentController& document) {
  QPointer<DocumentController> target(&document);
  AutosaveHooks hooks;
  hooks.projectOpen = [target] { return target && target->project().has_value(); };
  hooks.savePanel = [target](const QString& reason) {
    // The save reports its own outcome; nobody waits for it.
    if (target) startDetached([](QPointer<DocumentController> document, QString tag) -> QCoro::Task<> {
      if (!document) co_return;
      auto saving = document->savePanel(tag);
      co_await std::move(saving);
    }(target, reason));
  };
  return hooks;
}

QCoro::Task<StartupLibraries> loadStartupLibraries(QString handFontsFolder, QString brushesFolder) {
  StartupLibraries loaded;
  try {
    auto fonts = engineLoadHandFonts(handFontsFolder);
    loaded.handFonts = co_await std::move(fonts);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("handfont.loadAll"), errorText(std::current_exception()));
  }
  try {
    auto brushes = engineImportedBrushes(brushesFolder);
    loaded.importedBrushes = co_await std::move(brushes);
  } catch (...) {
    Journal::instance().warn(QStringLiteral("brushes.imported"), errorText(std::current_exception()));
  }
  for (const ImportedBrushSet& set : loaded.importedBrushes) {
    BrushGroup group;
    group.id = set.id;
    group.name = set.name;
    for (const ImportedBrush& brush : set.brushes) group.brushes.append({brush.id, brush.name});
    BrushLibrary::instance().putGroup(std::move(group));
  }
  Q_EMIT BrushLibrary::instance().changed();
  co_return loaded;
}

QCoro::Task<> openNeighbourPanel(DocumentController& document, int step) {
  if (!document.project() || !document.currentPanel()) co_return;
  QList<std::pair<PageInfo, PanelInfo>> order;
  for (const PageInfo& page : engineProjectInfo(*document.project()).pages)
    for (const PanelInfo& panel : page.panels) order.append({page, panel});
  qsizetype at = -1;
  for (qsizetype i = 0; i < order.size(); ++i)
    if (order[i].second.id == *document.currentPanel()) at = i;
  if (at < 0 || at + step < 0 || at + step >= order.size()) co_return;
  auto opening = document.openPanel(order[at + step].first, order[at + step].second);
  co_await std::move(opening);
}

}  // namespace quvrel
