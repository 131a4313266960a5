/*
 * Builds the ring's entries as a snapshot: labels, enabled flags, the ink and the colour offered
 * are read now, so a later change needs a new call. The actions differ: they reach the editor
 * through a guarded pointer when they run, and do nothing once it is gone. The colour entry is
 * left out when no other colour is known, and recent brushes come ahead of the usual ones.
 */
#include "editor/quick_tools.h"

#include <QPainter>
#include <QPointer>

#include "editor/editor_controller.h"
#include "editor/lettering_ring_entries.h"
#include "kit/app_palette.h"
#include "kit/brush_tip_icon.h"
#include "tools/brush_library.h"
#include "tools/tool_catalogue.h"

namespace quvrel {

std::vector<QuickRingEntry> quickToolEntries(EditorController& editor) {
  std::vector<QuickRingEntry> entries;
  auto entry = [&](const QString& label, const QString& icon, std::function<void()> action, bool enabled = true) {
    QuickRingEntry e;
    e.label = label;
    e.icon = icon;
    e.action = std::move(action);
    e.enabled = enabled;
    entries.push_back(std::move(e));
    // Points into the vector, so it holds only until the next push may move the entries; callers
    // set drawIcon on it at once, in the same statement.
    return &entries.back();
  };
  const UiText& texts = editor.texts();
  const ToolState& tools = editor.tools();
  QPointer<EditorController> self(&editor);
  auto select = [self](QString id) {
    return [self, id] {
      if (self) self->selectTool(id);
    };
  };
  const QColor ink = QColor::fromRgba(tools.colour());
  // Ink and id are captured by value, as the painter can run after this function has returned.
  auto tip = [ink](QString id) {
    return [ink, id](QPainter& p, const QRectF& r) {
      const QRectF box(r.center() - QPointF(9, 15), QSizeF(18, 30));
      paintBrushTip(p, box, id, ink);
    };
  };

  entry(texts.textOr(QStringLiteral("undo"), QStringLiteral("Annuler le trait")), QStringLiteral("annuler"),
        [self] {
          if (self) self->undo();
        },
        editor.canUndo());
  entry(texts.textOr(QStringLiteral("redo"), QStringLiteral("Refaire")), QStringLiteral("refaire"),
        [self] {
          if (self) self->redo();
        },
        editor.canRedo());
  appendLetteringRingEntries(editor, entries);
  entry(texts.textOr(QStringLiteral("b_eyedropper"), QStringLiteral("Pipette")), tool_ids::eyedropper,
        select(tool_ids::eyedropper));
  if (tools.isEraserTool()) {
    entry(texts.textOr(QStringLiteral("back_to_brush"), QStringLiteral("Reprendre le pinceau")), {},
          select(tools.lastBrush()))
        ->drawIcon = tip(tools.lastBrush());
  } else {
    entry(texts.textOr(QStringLiteral("eraser"), QStringLiteral("Gomme")), tool_ids::eraser, select(tool_ids::eraser));
  }

  // The previous colour, or else the newest recent one that differs from the current colour.
  const quint32 colour = tools.colour();
  bool offered = tools.previousColour() && *tools.previousColour() != colour;
  quint32 value = offered ? *tools.previousColour() : 0;
  // With red current, red previous and recents of red then blue, the loop passes over red and
  // offers blue.
  for (qsizetype i = 0; !offered && i < tools.recentColours().size(); ++i)
    if (tools.recentColours()[i] != colour) {
      offered = true;
      value = tools.recentColours()[i];
    }
  if (offered) {
    const QColor disc = QColor::fromRgba(value);
    entry(texts.textOr(QStringLiteral("previous_color"), QStringLiteral("Couleur précédente")), {},
          [self, value] {
            if (self) self->setColour(value);
          })
        ->drawIcon = [disc](QPainter& p, const QRectF& r) {
      // A disc 26 across, its 2-pixel border included, over a faint shadow.
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 0, 0, 28));
      p.drawEllipse(r.center() + QPointF(0, 1), 13.5, 13.5);
      p.setPen(QPen(AppPalette::current().surface, 2));
      p.setBrush(disc);
      p.drawEllipse(r.center(), 12, 12);
      p.restore();
    };
  }

  QStringList brushes;
  // With the pen current and recents of pencil, pencil, brush, this leaves pencil and brush; the
  // usual tools below can then add only the marker, as the pen is in hand and the other two are
  // listed.
  for (const QString& id : tools.recentBrushes())
    if (id != tools.currentTool() && !brushes.contains(id)) brushes << id;
  for (const QLatin1String usual : {tool_ids::pen, tool_ids::pencil, tool_ids::brush, tool_ids::marker}) {
    const QString id = usual;
    if (id == tools.currentTool() || brushes.contains(id)) continue;
    if (tools.hasBrushSettings(id) || isNonBrushTool(id) || BrushLibrary::instance().findBrush(id)) brushes << id;
  }
  // Cutting after both loops lets recent brushes take the places first; mid returns a shorter list
  // when fewer than three were found.
  for (const QString& id : brushes.mid(0, 3)) entry(editor.toolLabel(id), {}, select(id))->drawIcon = tip(id);
  return entries;
}

}  // namespace quvrel
