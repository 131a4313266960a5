#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include "kit/appearance_values.h"
#include "kit/box_decoration.h"
#include "kit/pressable_area.h"

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

namespace quvrel {

double frameRadius(WindowStyle kind);
double frameBorderWidth(WindowStyle kind);
BoxDecoration frameDecoration(const QColor& fill, WindowStyle kind);

// Where a dialog frame goes in a window of the given size.
struct DialogFrameGeometry {
  double width = 0;
  double maxHeight = 0;  // of the surface
  bool tab = false;      // the eyebrow shown as a tab on the frame's top edge (ink kinds)
  double top = 0;        // the surface's top inside the frame (12 with the tab)
};
DialogFrameGeometry dialogFrameGeometry(double width, std::optional<double> height, QSize window, bool hasEyebrow,
                                        WindowStyle kind);

// The box of a dialog or panel, with its child inset by the border and clipped to the inner radius.
class FramedSurface : public QWidget {
  Q_OBJECT
 public:
  explicit FramedSurface(QWidget* child, std::optional<QColor> fill = std::nullopt, QWidget* parent = nullptr);
  QWidget* child() const { return child_; }
  // The surface's height for a width: the child's own, plus the border.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<QWidget> child_;
  QWidget* rim_;
  std::optional<QColor> fill_;
};

// Centres a surface in the window, keeps it inside, and carries the eyebrow tab in the ink kinds.
class DialogFrame : public QWidget {
  Q_OBJECT
 public:
  DialogFrame(QWidget* child, double width, std::optional<double> height = std::nullopt, QString eyebrow = {},
              std::optional<QColor> fill = std::nullopt, QWidget* parent = nullptr);
  // Sizes itself for a window (or overlay) of the given size.
  void fitTo(QSize window);
  // A dialog whose steps differ in width; the route places it again.
  void setFrameWidth(double width) { width_ = width; }
  double frameWidth() const { return width_; }
  FramedSurface* surface() const { return surface_; }
  bool showsTab() const;
  // The dialog itself (surface and tab) in the frame's coordinates; the rest of the frame is room
  // for the shadow, where a press counts as one on the barrier.
  QRect boxRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FramedSurface* surface_;
  QWidget* tab_ = nullptr;
  double width_;
  std::optional<double> height_;
  QString eyebrow_;
};

// The 30 × 30 close button of dialogs.
class DialogCloseButton : public PressableArea {
  Q_OBJECT
 public:
  DialogCloseButton(const QString& tip, Action action, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Title, optional eyebrow and optional close button of a dialog.
class DialogHeader : public QWidget {
  Q_OBJECT
 public:
  DialogHeader(const QString& title, const QString& eyebrow, PressableArea::Action close, const QString& closeTip,
               QWidget* parent = nullptr);
  static QMargins padding(WindowStyle kind, bool tab);
  bool hasCloseButton() const { return close_ != nullptr; }
  DialogCloseButton* closeButton() const { return close_; }
  const QString& title() const { return title_; }
  void setTitle(const QString& title);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool tab() const;
  QString title_;
  QString eyebrow_;
  DialogCloseButton* close_ = nullptr;
};

// A row of actions aligned right, 10 apart.
class DialogFooter : public QWidget {
  Q_OBJECT
 public:
  explicit DialogFooter(const std::vector<QWidget*>& actions, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The shared dialog: header, scrolling body, footer with the actions, in a dialog frame.
class AppDialog : public DialogFrame {
  Q_OBJECT
 public:
  struct Options {
    QString title;
    QString eyebrow;
    PressableArea::Action close;  // no close button without it
    QString closeTip;
    QWidget* body = nullptr;
    std::vector<QWidget*> actions;
    double width = 460;
    QMargins bodyPadding{22, 8, 22, 20};
    bool scrollable = true;
  };
  explicit AppDialog(Options options, QWidget* parent = nullptr);
  DialogHeader* header() const { return header_; }
  DialogFooter* footer() const { return footer_; }
  QScrollArea* bodyArea() const { return scroll_; }

 private:
  DialogHeader* header_;
  QScrollArea* scroll_;
  DialogFooter* footer_ = nullptr;
};

// A one-button message dialog; completes when it closes.
QCoro::Task<> showMessageDialog(QWidget* context, const QString& closeLabel, const QString& message, const QString& title);

// A yes/no question: true only when the confirm button closed it (cancel and dismissal give false).
QCoro::Task<bool> showConfirmDialog(QWidget* context, const QString& cancelLabel, const QString& confirmLabel,
                                    const QString& title, const QString& message = {}, bool destructive = false);

// The same question with a third way between the two, drawn as a quiet danger button (discard
// beside save): cancel and dismissal give cancel.
enum class ConfirmAnswer { cancel, alternative, confirm };
QCoro::Task<ConfirmAnswer> showConfirmDialog(QWidget* context, const QString& cancelLabel, const QString& alternativeLabel,
                                             const QString& confirmLabel, const QString& title, const QString& message);

}  // namespace quvrel
