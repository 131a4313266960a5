#pragma once

#include <QPointer>
#include <QWidget>

namespace quvrel {

class DocumentController;
class PageEditor;

// The page screen of the window: while the document shows the page editor, a fresh editor for
// each opening (on the open project and the page in the editor); none otherwise, so that leaving
// the screen releases its pictures. A save the user asks for shows "pe_saved" on its hint line.
class PageScreen : public QWidget {
  Q_OBJECT
 public:
  explicit PageScreen(DocumentController& document, QWidget* parent = nullptr);
  ~PageScreen() override;

  // The editor shown, none while the page screen is not current.
  PageEditor* editor() const { return editor_; }

 private:
  void sync();

  QPointer<DocumentController> document_;
  QPointer<PageEditor> editor_;
  int builtKey_ = -1;
  QString builtLanguage_;
};

}  // namespace quvrel
