/*
 * Builds the items of the main rail from the editor's current state and measures them for the
 * layout. A builder appends buttons and separators in display order and notes the position of each
 * panel's button, by which the layout later finds the centre to open a popover under. Highlights,
 * available actions and optional buttons are fixed at the moment of building, so a change in the
 * editor shows only after a new build. The items and the index belong together and must come from
 * the same build. The actions hold a plain pointer to the editor, which has to outlive them.
 */
#include "workspace/workspace_rail.h"

#include "core/shortcut_labels.h"
#include "workspace/workspace_editor.h"

namespace quvrel {

namespace {

// False when there is no shape. The result decides whether a chosen shape lights the effects
// button or the shapes button.
bool isEffectShape(const std::optional<QString>& shape) {
  return shape && (*shape == QLatin1String("focus") || *shape == QLatin1String("vitesse"));
}

class RailBuilder {
 public:
  explicit RailBuilder(WorkspaceEditor& editor) : editor_(editor), texts_(editor.texts()) {}

  void separator(const char* key) { rail_.items.push_back(RailItem::separatorItem(QString::fromUtf8(key))); }

  // A button whose label has a French default (drawing table) or none (application table).
  RailItem& button(const char* key, const char* frenchDefault, const char* shortcut, const char* icon,
                   std::function<void()> action, bool highlighted) {
    RailItem item;
    item.key = QString::fromUtf8(key);
    item.label = frenchDefault ? texts_.textOr(item.key, QString::fromUtf8(frenchDefault)) : texts_.text(item.key);
    item.shortcut = QString::fromUtf8(shortcut);
    if (!item.shortcut.isEmpty()) item.shortcutLabel = shortcutLabel(item.shortcut, texts_);
    item.icon = QString::fromUtf8(icon);
    item.action = std::move(action);
    item.highlighted = highlighted;
    rail_.items.push_back(std::move(item));
    // Refers into the vector, which may move its items when it grows. Use the reference before
    // adding the next item.
    return rail_.items.back();
  }

  RailItem& menuButton(Panel panel, const char* key, const char* frenchDefault, const char* shortcut, const char* icon,
                       bool highlighted) {
    // The action captures this pointer rather than the builder, which is gone once the menu is
    // built.
    WorkspaceEditor* editor = &editor_;
    RailItem& item =
        button(key, frenchDefault, shortcut, icon, [editor, panel] { editor->toggleOpenMenu(panel); }, highlighted);
    item.panel = panel;
    // Separators count as well: after menu, a separator, undo, redo and another separator, the
    // brushes button has index 5.
    rail_.buttonIndex.insert(panel, int(rail_.items.size()) - 1);
    return item;
  }

  // Empties the builder, so it comes last.
  MainRailItems take() { return std::move(rail_); }

 private:
  WorkspaceEditor& editor_;
  const UiText& texts_;
  MainRailItems rail_;
};

}  // namespace

double railItemWidth(const RailItem& item) { return item.separator ? kRailSeparatorWidth : kRailButtonSize; }

double railWidth(const std::vector<RailItem>& items) {
  // The 12 is 6 of padding at each end, the same 6 that railItemCentre starts from. An empty rail
  // is 12 wide.
  double width = 12;
  for (const RailItem& item : items) width += railItemWidth(item);
  // Gaps lie only between items: five items have four.
  if (!items.empty()) width += kRailGap * double(items.size() - 1);
  return width;
}

double railItemCentre(const std::vector<RailItem>& items, int index) {
  double x = 6;
  for (int i = 0; i < index && i < int(items.size()); ++i) x += railItemWidth(items[size_t(i)]) + kRailGap;
  // An index outside the list has no item to centre on: a negative one gives 6, one past the end
  // gives the point after the last gap.
  return index >= 0 && index < int(items.size()) ? x + railItemWidth(items[size_t(index)]) / 2 : x;
}

MainRailItems buildMainMenu(WorkspaceEditor& editor) {
  WorkspaceEditor* e = &editor;
  RailBuilder b(editor);
  const Panel open = editor.openPanel();
  const std::optional<BoardPlaceInfo> board = editor.boardPlace();

  // Also lit for the shortcuts panel, which has no button of its own in the rail.
  b.menuButton(Panel::menu, "menu", "Menu", "", "menu", open == Panel::menu || open == Panel::shortcuts);
  b.separator("sep_history");
  // With nothing to undo, the button keeps its place but gets no action, so the rail's width and
  // the later indexes do not change. Redo works the same way.
  b.button("undo", "Annuler le trait", "Ctrl+Z", "annuler", editor.canUndo() ? std::function<void()>([e] { e->undo(); }) : nullptr,
           false);
  b.button("redo", "Refaire", "Ctrl+Shift+Z", "refaire",
           editor.canRedo() ? std::function<void()>([e] { e->redo(); }) : nullptr, false);
  b.separator("sep_panels");
  b.menuButton(Panel::brushes, "brush_library", "Pinceaux", "", "pinceau", open == Panel::brushes);
  RailItem& colour = b.menuButton(Panel::color, "color", "Couleur", "C", "", open == Panel::color);
  colour.swatch = true;
  b.menuButton(Panel::layers, "layers", "Calques", "L", "calques", open == Panel::layers);
  // Left out when there is no board or when the sheet is the whole board.
  if (board && !board->wholeSheet)
    b.button("board_preview", "Aperçu de la planche", "K", "planche", [e] { e->toggleBoardPreview(); },
             editor.boardPreviewShown());
  if (board && board->hasPrevious) {
    // Both forms share the key, the icon and the action; only the label differs.
    if (board->wholeSheet)
      b.button("onion_sheet", nullptr, "J", "pelure", [e] { e->toggleOnionSkin(); }, editor.onionSkinOn());
    else
      b.button("onion_skin", "Case précédente en transparence", "J", "pelure", [e] { e->toggleOnionSkin(); },
               editor.onionSkinOn());
  }
  if (editor.hasNotesAction()) b.button("notes_title", nullptr, "", "epingle", [e] { e->openNotes(); }, false);
  // The layout shows the pages panel under the same condition of at least two pages.
  if (editor.pageCount() >= 2 && editor.hasPagesAction())
    b.button("pages_title", nullptr, "", "storyboard", [e] { e->togglePagesPanel(); }, editor.pagesPanelOpen());
  if (editor.hasStoryAction()) b.button("story_title", nullptr, "", "texte", [e] { e->openStory(); }, false);
  if (editor.hasCastAction()) b.button("cast_title", nullptr, "", "livre", [e] { e->openCast(); }, false);
  b.button("reference", "Référence", "R", "image", [e] { e->toggleReference(); }, editor.referenceShown());
  b.button("hand_title", nullptr, "", "plume", [e] { e->toggleHandWindow(); }, editor.handWindowShown());
  b.separator("sep_guides");
  // Lit by the mode in force rather than by the open panel, so it stays lit after the popover
  // closes.
  b.menuButton(Panel::symmetry, "symmetry", "Symétrie", "S", "miroir", editor.symmetryMode() != 0);
  const std::optional<QString> shape = editor.shapeKind();
  const bool effect = isEffectShape(shape);
  // An active ruler lights this button too. Effect shapes are left out, as they light the next
  // button instead.
  b.menuButton(Panel::shapes, "shapes", "Formes", "U", "ligne",
               (shape && !effect) || editor.rulerMode() != QLatin1String("aucune"));
  b.menuButton(Panel::effects, "fx_title", nullptr, "Y", "baguette", effect || open == Panel::effects);
  b.menuButton(Panel::templates, "templates", "Gabarits", "", "formes",
               editor.templateChosen() || open == Panel::templates);
  // Present only while the view is turned. It widens the rail and moves the help button's index by
  // one.
  if (editor.viewRotation() != 0) b.button("reset_view", nullptr, "", "pivoter", [e] { e->resetView(); }, false);
  b.separator("sep_help");
  b.menuButton(Panel::help, "help", "Aide", "", "aide", open == Panel::help);
  b.button("hide_ui", "Masquer l’interface", "Tab", "plein", [e] { e->toggleInterface(); }, false);
  return b.take();
}

}  // namespace quvrel
