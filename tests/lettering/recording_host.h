/*
 * Lets tests drive the lettering code without an editor. Calls that tell the host something are
 * counted or appended to lists, and calls that ask for something return public fields, which a
 * test may set beforehand. The tool works both ways: selectTool writes the field that currentTool
 * reads.
 */
#pragma once

// The editor's side of the lettering controller, recorded: what it was told and what it showed.

#include <QSizeF>
#include <QStringList>

#include <optional>

#include "core/ui_text.h"
#include "lettering/lettering_host.h"

namespace quvrel::test {

class RecordingHost : public LetteringHost {
 public:
  explicit RecordingHost(DrawingSession s) : sheet(std::move(s)) {}
  DrawingSession session() const override { return sheet; }
  void notify() override { ++notified; }
  void raiseCanvasRevision() override { ++revision; }
  // The tag is kept and the exception dropped, so tests compare failures by tag.
  void reportEngineFailure(const QString& tag, const std::exception_ptr&) override { failures << tag; }
  void refreshLayerState() override { ++refreshes; }
  const UiText& texts() const override { return uiTexts; }
  void showStatus(const QString& text) override { statuses << text; }
  // The same text for any exception, so an expected status can be written out in full.
  QString failureStatusText(const std::exception_ptr&) const override { return QStringLiteral("reason"); }
  const QString& currentTool() const override { return tool; }
  void selectTool(const QString& id) override { tool = id; }
  const std::optional<QSizeF>& canvasViewport() const override { return viewport; }
  bool shiftHeld() const override { return false; }
  void undo() override {}
  void redo() override {}

  DrawingSession sheet;
  UiText uiTexts;  // an empty table: every text is its key
  QString tool = QStringLiteral("bulle");
  std::optional<QSizeF> viewport = QSizeF(800, 600);
  int notified = 0;
  int revision = 0;
  int refreshes = 0;
  QStringList failures, statuses;
};

}  // namespace quvrel::test
