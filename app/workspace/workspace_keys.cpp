/*
 * Turns key events into calls on the workspace editor through a chain of ordered steps, where the
 * first step that takes the key ends the search and returns true. Keys held with Control or
 * Command branch off early into their own handler; the others pass through Escape, the interface,
 * the brush settings, the selected bubble and the selection before they reach the table of single
 * keys. That table also supplies key texts to the shortcut card, so a key changed there changes in
 * both places. The tool, bubble and selection are read from the editor for each event, and nothing
 * is remembered here between events.
 */
#include "workspace/workspace_keys.h"

#include <algorithm>
#include <cmath>

#include "tools/tool_catalogue.h"
#include "workspace/workspace_editor.h"

namespace quvrel {

namespace {

void toggleMenu(WorkspaceEditor& editor, Panel panel) { editor.toggleOpenMenu(panel); }

bool isDeleteKey(int key) { return key == Qt::Key_Delete || key == Qt::Key_Backspace; }

// Steps 4 to 10: the keys held with Control (or Command).
bool handleCommandKey(WorkspaceEditor& editor, const KeyEventInfo& key, bool letteringTool, bool bubbleSelected) {
  // Shift is looked at for Z and S only, so Ctrl+Shift+Y redoes just as Ctrl+Y does.
  switch (key.key) {
    case Qt::Key_Z:  // 4.
      if (key.shift)
        editor.redo();
      else
        editor.undo();
      return true;
    case Qt::Key_Y: editor.redo(); return true;  // 5.
    case Qt::Key_S:                              // 6. Ctrl+Shift+S is the document's.
      if (key.shift) return false;
      editor.savePanel();
      return true;
    default: break;
  }
  // 7.
  if (bubbleSelected && key.key == Qt::Key_D) {
    editor.duplicateBubble();
    return true;
  }
  // Has to stand before step 8, which would otherwise take Ctrl+C for the selection. Ctrl+X has no
  // bubble form: it goes on to step 8 even while a bubble is selected.
  if (bubbleSelected && key.key == Qt::Key_C) {
    editor.copyBubble();
    return true;
  }
  // Needs a lettering tool and a copied bubble, but no selected one. When either is missing,
  // Ctrl+V goes on to the general paste below.
  if (letteringTool && key.key == Qt::Key_V && editor.hasCopiedBubble()) {
    editor.pasteBubble();
    return true;
  }
  // 8.
  if (key.key == Qt::Key_C || key.key == Qt::Key_X) {
    editor.copyOrCutSelection(key.key == Qt::Key_X);
    return true;
  }
  if (key.key == Qt::Key_V) {
    editor.paste();
    return true;
  }
  // 9.
  if (key.key == Qt::Key_A && !letteringTool) {
    // Reached under the other tools only; with a lettering tool Ctrl+A is reported as unused.
    editor.selectAll();
    return true;
  }
  return false;  // 10.
}

// Step 17: the keys that delete or nudge the selection.
bool handleSelectionKey(WorkspaceEditor& editor, const KeyEventInfo& key) {
  // The caller has checked that there is a selection. Without one, these keys are not taken here
  // and stay free for whoever gets the event next.
  if (isDeleteKey(key.key)) {
    editor.deleteSelection();
    return true;
  }
  // Returns true so that an arrow case can move the selection and report the key as used in one
  // statement. Up is negative because y grows downwards.
  const auto nudge = [&](double dx, double dy) {
    editor.nudgeSelection(dx, dy);
    return true;
  };
  switch (key.key) {
    case Qt::Key_Left: return nudge(-1, 0);
    case Qt::Key_Right: return nudge(1, 0);
    case Qt::Key_Up: return nudge(0, -1);
    case Qt::Key_Down: return nudge(0, 1);
    default: break;
  }
  return false;
}

}  // namespace

double steppedBrushSize(double size, int direction) {
  // The step comes from the size before the change, so a step up and a step down need not cancel
  // out: 120 goes down by 12 to 108, and 108 goes up by round(10.8) = 11 to 119. From 25 the step
  // is round(2.5) = 3, giving 28.
  const double step = size >= 10 ? std::round(size / 10) : 1;
  return std::clamp(size + direction * step, 1.0, 120.0);
}

const std::vector<SingleKeyShortcut>& singleKeyShortcuts() {
  using enum WorkspaceCommand;
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<SingleKeyShortcut> table{
      {"0", Qt::Key_0, fitView},           {"B", Qt::Key_B, lastBrush},         {"E", Qt::Key_E, eraserToggle},
      {"C", Qt::Key_C, colorMenu},         {"L", Qt::Key_L, layersMenu},        {"S", Qt::Key_S, symmetryMenu},
      {"U", Qt::Key_U, shapesMenu},        {"Y", Qt::Key_Y, effectsMenu},       {"M", Qt::Key_M, selectRectangle},
      {"V", Qt::Key_V, selectLasso},       {"G", Qt::Key_G, fill},              {"I", Qt::Key_I, eyedropper},
      {"K", Qt::Key_K, boardPreview},      {"J", Qt::Key_J, onionSkin},         {"R", Qt::Key_R, reference},
      {"N", Qt::Key_N, minimap},
  };
  return table;
}

std::vector<ShortcutCardRow> shortcutCardRows() {
  // Gives the key text of the first entry with this command, or an empty string when the table has
  // none. A command listed on the card therefore needs its entry in the table.
  const auto single = [](WorkspaceCommand command) {
    for (const SingleKeyShortcut& s : singleKeyShortcuts())
      if (s.command == command) return s.keys;
    return QString();
  };
  const auto label = [](const char* key, const char* french = "") {
    return ShortcutLabelKey{QString::fromUtf8(key), QString::fromUtf8(french)};
  };
  using enum WorkspaceCommand;
  // The others are the handler's own steps: 16 (T), 13 ([ ]), 14 (the digits), 4 and 12; Space
  // and the wheel are the canvas's.
  return {
      {single(lastBrush), label("brush", "Pinceau")},
      {single(eraserToggle), label("eraser_toggle", "Gomme / reprendre le pinceau")},
      {QStringLiteral("T"), label("help_keys_bubble")},
      {QStringLiteral("Shift+T"), label("help_keys_text")},
      {QStringLiteral("[  ]"), label("size", "Taille")},
      {QStringLiteral("1 … 9"), label("opacity", "Opacité")},
      {QStringLiteral("Ctrl+Z"), label("undo", "Annuler le trait")},
      {QStringLiteral("Ctrl+Shift+Z"), label("redo", "Refaire")},
      {QStringLiteral("Space"), label("pan", "Déplacer la feuille")},
      {QStringLiteral("Wheel"), label("zoom", "Zoom")},
      {single(fitView), label("fit")},
      {single(colorMenu), label("color", "Couleur")},
      {single(layersMenu), label("layers", "Calques")},
      {single(minimap), label("minimap")},
      {QStringLiteral("Tab"), label("hide_ui", "Masquer l’interface")},
  };
}

void runWorkspaceCommand(WorkspaceEditor& editor, WorkspaceCommand command, const WorkspaceKeyContext& context) {
  // There is no default case, so that a compiler can warn when a new command is added without
  // being handled here.
  switch (command) {
    case WorkspaceCommand::fitView: editor.fitView(); break;
    case WorkspaceCommand::lastBrush: editor.selectTool(editor.lastBrush()); break;
    case WorkspaceCommand::eraserToggle:
      // The same key goes both ways: from an eraser it returns to the last brush, from another
      // tool it takes the eraser.
      editor.selectTool(isEraserTool(editor.currentTool()) ? editor.lastBrush() : QString(tool_ids::eraser));
      break;
    case WorkspaceCommand::colorMenu: toggleMenu(editor, Panel::color); break;
    case WorkspaceCommand::layersMenu: toggleMenu(editor, Panel::layers); break;
    case WorkspaceCommand::symmetryMenu: toggleMenu(editor, Panel::symmetry); break;
    case WorkspaceCommand::shapesMenu: toggleMenu(editor, Panel::shapes); break;
    case WorkspaceCommand::effectsMenu: toggleMenu(editor, Panel::effects); break;
    case WorkspaceCommand::selectRectangle: editor.selectTool(tool_ids::rectangleSelection); break;
    case WorkspaceCommand::selectLasso: editor.selectTool(tool_ids::lassoSelection); break;
    case WorkspaceCommand::fill: editor.selectTool(tool_ids::fill); break;
    case WorkspaceCommand::eyedropper: editor.selectTool(tool_ids::eyedropper); break;
    case WorkspaceCommand::boardPreview: editor.toggleBoardPreview(); break;
    case WorkspaceCommand::onionSkin: editor.toggleOnionSkin(); break;
    case WorkspaceCommand::reference: editor.toggleReference(); break;
    case WorkspaceCommand::minimap:
      // Calling an empty std::function throws, hence the test. The key still counts as used when
      // no callback is set.
      if (context.toggleMinimap) context.toggleMinimap();
      break;
  }
}

bool handleWorkspaceKey(WorkspaceEditor& editor, const KeyEventInfo& key, const WorkspaceKeyContext& context) {
  // 1. Shift is tracked for the canvas gestures whatever else happens.
  if (key.key == Qt::Key_Shift) editor.setShiftHeld(key.kind != KeyEventKind::release);
  // 2.
  if (key.kind == KeyEventKind::release) return false;
  // 3. A text input keeps every key; Escape leaves it.
  if (context.focusInTextInput) {
    // Even Escape is reported as unused, so the event goes on after the callback has run.
    if (key.key == Qt::Key_Escape && context.leaveTextInput) context.leaveTextInput();
    return false;
  }

  // Holds the direction for the brush size step, or nothing when the key is not a bracket.
  const std::optional<int> bracket = bracketKey(key);
  // A bracket typed with AltGr is a typed character, not a command: it falls through to step 13.
  const bool typedWithAltGr = bracket && key.altGr;
  // AltGr can be reported as Control with Alt. Both are dropped for such a bracket, or the two
  // early returns below would end the search before step 13.
  const bool command = key.command() && !typedWithAltGr;
  const bool alt = key.alt && !typedWithAltGr;
  const QString tool = editor.currentTool();
  const bool letteringTool = isLetteringTool(tool);
  // A bubble counts as selected only while a lettering tool is active. Under a brush, Escape and
  // Delete pass it by.
  const bool bubbleSelected = letteringTool && editor.selectedBubble().has_value();

  // The answer is final: an unknown Control combination does not fall through to the single keys,
  // so Ctrl+B cannot pick the brush.
  if (command) return handleCommandKey(editor, key, letteringTool, bubbleSelected);
  if (alt) return false;

  // 11.
  if (key.key == Qt::Key_Escape) {
    // One press undoes one thing, the first that applies. With a selection and an open menu, the
    // first Escape drops the selection and the next closes the menu. The key counts as used even
    // when nothing was open.
    if (editor.quickRingOpen())
      editor.closeQuickRing();
    else if (editor.templatePlacing())
      editor.setTemplatePlacing(false);
    else if (bubbleSelected)
      editor.deselectBubble();
    else if (!editor.hasSelection())
      editor.closeMenus();
    else
      editor.dropSelection();
    return true;
  }
  // 12.
  if (key.key == Qt::Key_Tab || key.key == Qt::Key_Backtab) {
    // Qt reports Shift+Tab as Key_Backtab, which is why both keys lead here.
    editor.toggleInterface();
    return true;
  }
  // 13.
  if (bracket) {
    editor.setBrushSize(steppedBrushSize(editor.brushSize(), *bracket));
    return true;
  }
  // 14. The number row by position, so that it works whatever the layout prints on it.
  const std::optional<int> digit = digitKey(key);
  // The digits give tenths: 3 sets 0.3 and 9 sets 0.9. Zero is left for step 18.
  if (digit && *digit >= 1) {
    editor.setBrushOpacity(*digit / 10.0);
    return true;
  }
  // 15.
  if (bubbleSelected) {
    // Comes before step 17, so that with both a bubble and a selection present, Delete removes the
    // bubble.
    if (isDeleteKey(key.key)) {
      editor.deleteBubble();
      return true;
    }
    if (key.key == Qt::Key_Return || key.key == Qt::Key_Enter || key.key == Qt::Key_F2) {
      editor.beginBubbleTextEdit();
      return true;
    }
  }
  // 16.
  if (key.key == Qt::Key_T) {
    editor.selectTool(key.shift ? tool_ids::text : tool_ids::bubble);
    return true;
  }
  // 17.
  if (editor.hasSelection() && handleSelectionKey(editor, key)) return true;
  // 18.
  if (digit == 0) {
    runWorkspaceCommand(editor, WorkspaceCommand::fitView, context);
    return true;
  }
  for (const SingleKeyShortcut& s : singleKeyShortcuts()) {
    // Zero was already matched by position in step 18; a key that only carries the code Key_0 must
    // not trigger the command from here. Shift is not looked at, so Shift+B acts as B.
    if (s.key == Qt::Key_0 || s.key != key.key) continue;
    runWorkspaceCommand(editor, s.command, context);
    return true;
  }
  return false;
}

}  // namespace quvrel
