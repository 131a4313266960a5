#pragma once

#include <QWidget>

namespace quvrel {

// The top-level window: it holds the root screen over its whole client area.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);

  void setRootScreen(QWidget* screen);
  QWidget* rootScreen() const { return root_; }

 Q_SIGNALS:
  // Emitted once, after the window has painted its first frame.
  void firstFrameDrawn();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* root_ = nullptr;
  bool firstFrame_ = false;
};

}  // namespace quvrel
