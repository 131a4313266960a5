/*
 * Gives the document frame a model made of plain fields, with one signal to tell it that they
 * changed.
 */
#pragma once

#include <QObject>

#include "workspace/document_frame.h"

namespace quvrel::test {

// The document side as the frame sees it, set by the test.
class FakeFrameModel : public QObject, public DocumentFrameModel {
  Q_OBJECT
 public:
  void onChanged(QObject* receiver, std::function<void()> callback) override {
    // The receiver is the connection's context, so the callback goes away with it.
    connect(this, &FakeFrameModel::changed, receiver, std::move(callback));
  }
  Screen mode() const override { return screen; }
  std::optional<QString> projectTitle() const override { return project; }
  bool isDrawing() const override { return drawing; }
  std::optional<QString> editorTitle() const override { return editor; }
  void quitRequest() override { ++quits; }
  // Emits even if the screen is the same, which lets a test announce other fields it has changed.
  void set(Screen s) {
    screen = s;
    Q_EMIT changed();
  }

  Screen screen = Screen::studio;
  std::optional<QString> project;
  bool drawing = false;
  std::optional<QString> editor;
  int quits = 0;

 Q_SIGNALS:
  void changed();
};

}  // namespace quvrel::test
