#pragma once

#include <QPointer>
#include <QWidget>

namespace quvrel {

// The top-level window the embedding makes for runners that do not make their own: it holds the
// view as its only content, filling it.
class HostWindow : public QWidget {
  Q_OBJECT
 public:
  HostWindow(const QString& title, const QRect& geometry);

  void setContent(QWidget* view);
  QWidget* content() const { return content_; }
  // With quit-on-close set, closing the window ends the event loop with exit code 0.
  void setQuitOnClose(bool quitOnClose) { quitOnClose_ = quitOnClose; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPointer<QWidget> content_;
  bool quitOnClose_ = false;
};

}  // namespace quvrel
