#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "kit/control_painters.h"
#include "kit/pressable_area.h"

#include <functional>
#include <optional>

namespace quvrel {

// The fill (none when absent) and glyph colour of a caption button for its state.
struct CaptionButtonLook {
  std::optional<QColor> fill;
  QColor glyph;
};
CaptionButtonLook captionButtonLook(bool hovered, bool pressed, bool close);

// One of the minimise, maximise or restore, and close buttons of the application's title bar:
// 46 px wide, as high as the bar.
class CaptionButton : public PressableArea {
  Q_OBJECT
 public:
  CaptionButton(const QString& label, CaptionGlyph glyph, Action action, bool close, QWidget* parent = nullptr);
  void setGlyph(CaptionGlyph glyph, const QString& label);
  CaptionGlyph glyph() const { return glyph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CaptionGlyph glyph_;
  bool close_;
};

// The row of three caption buttons. The middle one follows the window manager: restore while the
// window is maximised (however it got there), maximise otherwise. Close runs the given action,
// so that leaving from the title bar goes through the same questions as every way out.
class CaptionButtons : public QWidget {
  Q_OBJECT
 public:
  struct Labels {
    QString minimise, maximise, restore, close;
  };
  CaptionButtons(Labels labels, std::function<void()> closeAction, QWidget* parent = nullptr);
  CaptionButton* middle() const { return middle_; }
  bool showsMaximized() const { return maximized_; }

 private:
  void setMaximized(bool maximized);
  Labels labels_;
  CaptionButton* middle_;
  bool maximized_ = false;
};

}  // namespace quvrel
