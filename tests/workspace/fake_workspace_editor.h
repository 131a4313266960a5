/*
 * Stands in for the editor behind the workspace shell, with no engine. Queries return public
 * fields that a test sets directly; most commands add a line to `calls`, and some also change the
 * fields the shell reads back. Writing a field sends nothing, so the test calls `notify`
 * afterwards. A command is logged even when its condition keeps the state as it was, so a test can
 * tell that the shell asked from what came of it.
 */
#pragma once

#include <QObject>
#include <QStringList>

#include <algorithm>

#include "workspace/workspace_editor.h"

namespace quvrel::test {

// A workspace editor whose state the test sets and whose commands are written down in `calls`
// ("undo", "tool:gomme", "size:10"), applied to the state where the shell reads them back.
class FakeWorkspaceEditor : public QObject, public WorkspaceEditor {
  Q_OBJECT
 public:
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    // With the receiver as context, Qt drops the connection when the receiver is destroyed.
    connect(this, &FakeWorkspaceEditor::changed, receiver, std::move(callback));
  }
  void onViewChanged(QObject* receiver, std::function<void()> callback) override {
    connect(this, &FakeWorkspaceEditor::viewChanged, receiver, std::move(callback));
  }
  void notify() { Q_EMIT changed(); }
  const UiText& texts() const override { return uiText; }

  Panel openPanel() const override { return panel; }
  // Asking for the panel that is open closes it; asking for another replaces it, so at most one is
  // open.
  void toggleOpenMenu(Panel p) override {
    calls << QStringLiteral("menu:") + valueName(p);
    panel = panel == p ? Panel::none : p;
    notify();
  }
  void closeMenus() override {
    calls << QStringLiteral("closeMenus");
    // The call is logged first, but with nothing open no change is announced.
    if (panel == Panel::none) return;
    panel = Panel::none;
    notify();
  }
  bool interfaceVisible() const override { return interfaceShown; }
  void toggleInterface() override {
    calls << QStringLiteral("toggleInterface");
    interfaceShown = !interfaceShown;
    // Hiding the interface closes the open panel, and showing it again does not bring that panel
    // back.
    if (!interfaceShown) panel = Panel::none;
    notify();
  }
  const std::optional<QString>& status() const override { return statusText; }

  std::optional<QString> documentTitle() const override { return title; }
  bool hasHomeAction() const override { return homeAction; }
  std::optional<QString> homeLabel() const override { return home; }
  void goHome() override { calls << QStringLiteral("home"); }
  void savePanel() override { calls << QStringLiteral("save"); }
  std::optional<BoardPlaceInfo> boardPlace() const override { return board; }
  int pageCount() const override { return pages; }
  bool hasNotesAction() const override { return notesAction; }
  bool hasPagesAction() const override { return pagesAction; }
  bool hasStoryAction() const override { return storyAction; }
  bool hasCastAction() const override { return castAction; }
  void openNotes() override { calls << QStringLiteral("notes"); }
  void openStory() override { calls << QStringLiteral("story"); }
  void openCast() override { calls << QStringLiteral("cast"); }

  bool canUndo() const override { return undoable; }
  bool canRedo() const override { return redoable; }
  void undo() override { calls << QStringLiteral("undo"); }
  void redo() override { calls << QStringLiteral("redo"); }

  const QString& currentTool() const override { return tool; }
  const QString& lastBrush() const override { return brush; }
  void selectTool(const QString& id) override {
    calls << QStringLiteral("tool:") + id;
    tool = id;
    // The last brush follows brush tools only: "gomme" updates it, while "pot" leaves it as it
    // was, so the shell can return to it.
    if (!isNonBrush(id)) brush = id;
    notify();
  }
  const QStringList& engineBrushIds() const override { return brushIds; }
  QString toolLabel(const QString& id) const override { return QStringLiteral("label of ") + id; }
  quint32 colour() const override { return colourValue; }
  double brushSize() const override { return size; }
  double brushOpacity() const override { return opacity; }
  void setBrushSize(double s) override {
    // Clamped before it is logged, so a request for 500 is written down as "size:120". No change
    // is announced.
    size = std::clamp(s, 1.0, 120.0);
    calls << QStringLiteral("size:") + QString::number(size);
  }
  void setBrushOpacity(double o) override {
    // The lower limit is 0.01, not 0: a request for 0 is logged as "opacity:0.01".
    opacity = std::clamp(o, 0.01, 1.0);
    calls << QStringLiteral("opacity:") + QString::number(opacity);
  }

  bool boardPreviewShown() const override { return boardPreview; }
  bool onionSkinOn() const override { return onion; }
  bool referenceShown() const override { return reference; }
  bool handWindowShown() const override { return hand; }
  bool pagesPanelOpen() const override { return pagesPanel; }
  QString guideWindowKind() const override { return guide; }
  std::optional<QPointF> guideWindowOffset() const override { return std::nullopt; }
  void toggleBoardPreview() override {
    calls << QStringLiteral("boardPreview");
    // Nothing flips without a board or when the board is a whole sheet; the call is in the log
    // either way.
    if (board && !board->wholeSheet) boardPreview = !boardPreview;
  }
  void toggleOnionSkin() override {
    calls << QStringLiteral("onion");
    // Needs a board with a previous one to show through; otherwise just the log changes.
    if (board && board->hasPrevious) onion = !onion;
  }
  // Logged without changing the field, unlike the hand window below; a test that wants the
  // reference shown sets it itself.
  void toggleReference() override { calls << QStringLiteral("reference"); }
  void toggleHandWindow() override {
    calls << QStringLiteral("hand");
    hand = !hand;
  }
  void togglePagesPanel() override { calls << QStringLiteral("pages"); }
  const WindowLayout& windowLayout() const override { return places; }
  void placeWindow(const QString& name, QPointF position, std::optional<QSizeF> size) override {
    places.floatingPlaces.insert(name, position);
    // Without a size, the one stored earlier for this window is kept; the position is replaced in
    // both cases.
    if (size) places.floatingSizes.insert(name, *size);
    notify();
  }
  // Forgets both place and size, so the shell falls back on its own default for this window. Like
  // placing a window, it is not logged.
  void resetWindowPlace(const QString& name) override {
    places.floatingPlaces.remove(name);
    places.floatingSizes.remove(name);
    notify();
  }
  void saveWindowLayout() override { calls << QStringLiteral("saveWindowLayout"); }
  void resetWindowLayout() override {
    places.floatingPlaces.clear();
    places.floatingSizes.clear();
    calls << QStringLiteral("resetWindowLayout");
    notify();
  }

  int symmetryMode() const override { return symmetry; }
  std::optional<QString> shapeKind() const override { return shape; }
  QString rulerMode() const override { return ruler; }
  bool templateChosen() const override { return templateSet; }
  bool templatePlacing() const override { return placing; }
  void setTemplatePlacing(bool on) override {
    calls << QStringLiteral("placing:") + (on ? "on" : "off");
    // The log holds what was asked for; placing starts only if a template has been chosen, so
    // "placing:on" can appear while it stays off.
    placing = on && templateSet;
  }
  double viewRotation() const override { return rotation; }
  QList<double> viewMatrix() const override { return matrix; }
  void resetView() override {
    calls << QStringLiteral("resetView");
    // The matrix is left alone and no signal is sent, so a test that needs either has to see to
    // it.
    rotation = 0;
  }
  void fitView() override { calls << QStringLiteral("fit"); }
  bool quickRingOpen() const override { return ring; }
  void closeQuickRing() override {
    calls << QStringLiteral("closeRing");
    ring = false;
  }

  bool hasSelection() const override { return selection; }
  void copyOrCutSelection(bool cut) override { calls << (cut ? QStringLiteral("cut") : QStringLiteral("copy")); }
  void paste() override { calls << QStringLiteral("paste"); }
  void selectAll() override { calls << QStringLiteral("selectAll"); }
  void dropSelection() override {
    calls << QStringLiteral("dropSelection");
    // Clears the flag, whereas deleting the selection is only logged and leaves it set.
    selection = false;
  }
  void deleteSelection() override { calls << QStringLiteral("deleteSelection"); }
  void nudgeSelection(double dx, double dy) override {
    // The numbers are written in their short form: 0.5 and -10 give "nudge:0.5,-10".
    calls << QStringLiteral("nudge:%1,%2").arg(dx).arg(dy);
  }

  bool bubbleOnly() const override { return onlyBubble; }
  std::optional<BubbleBox> selectedBubble() const override { return bubble; }
  bool hasCopiedBubble() const override { return copiedBubble; }
  void duplicateBubble() override { calls << QStringLiteral("duplicateBubble"); }
  void copyBubble() override { calls << QStringLiteral("copyBubble"); }
  void pasteBubble() override { calls << QStringLiteral("pasteBubble"); }
  void deleteBubble() override { calls << QStringLiteral("deleteBubble"); }
  void deselectBubble() override {
    calls << QStringLiteral("deselectBubble");
    // Deselecting empties the selected bubble; deleting or copying one is only logged.
    bubble.reset();
  }
  void beginBubbleTextEdit() override { calls << QStringLiteral("editBubble"); }

  bool shiftHeld() const override { return shift; }
  // Plain state: neither logged nor announced.
  void setShiftHeld(bool held) override { shift = held; }

  // An id that is not listed counts as a brush, so made-up brush names work in tests, and a new
  // tool that does not paint has to be added here.
  static bool isNonBrush(const QString& id) {
    static const QStringList tools{"curseur", "pot", "pipette", "degrade", "selRect", "selLasso", "bulle", "texte"};
    return tools.contains(id);
  }

  // State.
  UiText uiText;
  Panel panel = Panel::none;
  bool interfaceShown = true;
  std::optional<QString> statusText;
  std::optional<QString> title;
  bool homeAction = false;
  std::optional<QString> home;
  std::optional<BoardPlaceInfo> board;
  int pages = 0;
  bool notesAction = false, pagesAction = false, storyAction = false, castAction = false;
  bool undoable = false, redoable = false;
  // Tool and last brush start out equal, as if the brush were in hand; keep them in step when
  // setting `tool` directly.
  QString tool = QStringLiteral("pinceau");
  QString brush = QStringLiteral("pinceau");
  QStringList brushIds;
  quint32 colourValue = 0xFF1A1612;
  double size = 10, opacity = 1;
  bool boardPreview = false, onion = false, reference = false, hand = false, pagesPanel = false;
  QString guide;
  WindowLayout places;
  int symmetry = 0;
  std::optional<QString> shape;
  QString ruler = QStringLiteral("aucune");
  bool templateSet = false, placing = false;
  double rotation = 0;
  // The identity transform: scale 1, no rotation and no offset.
  QList<double> matrix{1, 0, 0, 1, 0, 0};
  bool ring = false;
  bool selection = false;
  bool onlyBubble = false;
  std::optional<BubbleBox> bubble;
  bool copiedBubble = false;
  bool shift = false;

  // Grows in the order of the commands, so a test can check their sequence as well as their
  // presence.
  QStringList calls;

 Q_SIGNALS:
  void changed();
  void viewChanged();
};

}  // namespace quvrel::test
