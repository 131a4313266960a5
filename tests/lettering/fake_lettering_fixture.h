#pragma once

// A lettering controller over the recording fake engine, with the editor's side recorded: what it
// was told and what it showed.

#include <gtest/gtest.h>

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "bridge/fake_engine_control.h"
#include "bridge/wire_writer.h"
#include "core/journal.h"
#include "core/ui_text.h"
#include "lettering/lettering_bar_editor.h"
#include "lettering/lettering_controller.h"
#include "lettering/lettering_host.h"
#include "test_env.h"

namespace quvrel::test {

class RecordingHost : public LetteringHost {
 public:
  explicit RecordingHost(DrawingSession s) : sheet(std::move(s)) {}
  DrawingSession session() const override { return sheet; }
  void notify() override { ++notified; }
  void raiseCanvasRevision() override { ++revision; }
  void reportEngineFailure(const QString& tag, const std::exception_ptr&) override { failures << tag; }
  void refreshLayerState() override { ++refreshes; }
  const UiText& texts() const override { return uiTexts; }
  void showStatus(const QString& text) override { statuses << text; }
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

// A controller on a sheet of the fake engine, with a journal of its own.
class FakeLetteringTest : public ::testing::Test {
 protected:
  static FakeEngine& fake() { return processFakeEngine(); }
  void SetUp() override {
    fake().reset();
    journal = std::make_unique<Journal>(freshDir(QStringLiteral("logs")));
    scoped = std::make_unique<ScopedJournal>(*journal);
    host = std::make_unique<RecordingHost>(DrawingSession::adopt(0x7070, 0, fake().library()));
    lettering = std::make_unique<LetteringController>(*host, nullptr);
  }
  void TearDown() override {
    lettering.reset();
    scoped.reset();
    journal->waitForPendingWrites();
  }
  // A reply of the engine: success with what write puts, or a failure with its text.
  static QByteArray ok(const std::function<void(bridge::WireWriter&)>& write) {
    return writtenBytes(*fake().library(), [&](bridge::WireWriter& w) {
      w.putUint8(0);
      write(w);
    });
  }
  static QByteArray failure(const QString& text) {
    return writtenBytes(*fake().library(), [&](bridge::WireWriter& w) {
      w.putUint8(1);
      w.putText(text);
    });
  }

  std::unique_ptr<Journal> journal;
  std::unique_ptr<ScopedJournal> scoped;
  std::unique_ptr<RecordingHost> host;
  std::unique_ptr<LetteringController> lettering;
};

// The editor as the lettering bar and panel see it, over the recording host.
class FakeBarEditor : public LetteringBarEditor {
 public:
  FakeBarEditor(RecordingHost& host, LetteringController& lettering) : host_(host), lettering_(lettering) {}
  void onChanged(QObject*, std::function<void()>) override {}
  const UiText& texts() const override { return host_.uiTexts; }
  LetteringController& lettering() override { return lettering_; }
  const QString& currentTool() const override { return host_.tool; }
  void selectTool(const QString& id) override { host_.selectTool(id); }
  Panel openPanel() const override { return panel; }
  void toggleOpenMenu(Panel p) override { panel = panel == p ? Panel::none : p; }
  quint32 colour() const override { return 0xFF123456u; }
  void hideLetteringBar() override {
    closed = true;
    lettering_.deselect();
  }
  bool letteringBarClosed() const override { return closed; }
  std::optional<QList<StoryLine>> storyLines() const override { return lines; }

  Panel panel = Panel::none;
  std::optional<QList<StoryLine>> lines;  // none: the open sheet is not an album page
  bool closed = false;

 private:
  RecordingHost& host_;
  LetteringController& lettering_;
};

}  // namespace quvrel::test
