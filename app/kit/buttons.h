#pragma once

#include <QColor>
#include <QString>

#include "kit/box_decoration.h"
#include "kit/pressable_area.h"
#include "kit/tween.h"

#include <optional>

namespace quvrel {

class OutsetShadow;

// Each button widget keeps 4 px around its face for the face's offset and shadow.

// The look of a button's face for a state, so that tests and painters share one rule.
struct ButtonLook {
  QColor fill;
  Border border;
  CornerRadii radius;
  Shadows shadows;
  QPointF offset;
  QColor label;
  QColor icon;
  double opacity = 1;
  bool operator==(const ButtonLook&) const = default;
};

// A colour mixed toward opaque black by the given fraction.
QColor mixTowardBlack(const QColor& colour, double fraction);

ButtonLook primaryButtonLook(bool hovered, bool pressed, bool enabled, bool danger);
ButtonLook secondaryButtonLook(bool hovered, bool pressed, bool enabled, bool danger);
ButtonLook pageArrowButtonLook(bool hovered, bool pressed, bool enabled);

// The filled call to action: label, then an optional 16 px icon. Busy shows it disabled (0.55)
// and makes it ignore taps.
class PrimaryButton : public PressableArea {
  Q_OBJECT
 public:
  struct Options {
    QString label;
    QString icon;
    Action action;
    bool busy = false;
    bool danger = false;
    // A compact button (a panel's header): a face 34 high with 12 at each side, instead of 40
    // high with 20.
    bool compact = false;
  };
  explicit PrimaryButton(Options options, QWidget* parent = nullptr);
  void setOptions(Options options);
  void setBusy(bool busy);
  void setLabel(const QString& label);
  const Options& options() const { return options_; }
  bool isButtonEnabled() const { return bool(options_.action) && !options_.busy; }
  ButtonLook look() const;                 // for the current state, settled
  double shownOpacity() const { return opacity_.value().toDouble(); }
  QPointF shownOffset() const { return offset_.value().toPointF(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply();
  void repaintWithShadow();
  Options options_;
  Tween offset_;
  Tween opacity_;
  OutsetShadow* shadow_ = nullptr;
};

// The quiet action beside the primary one: an optional 16 px icon, then the label.
class SecondaryButton : public PressableArea {
  Q_OBJECT
 public:
  struct Options {
    QString label;
    QString icon;
    Action action;
    bool danger = false;
  };
  explicit SecondaryButton(Options options, QWidget* parent = nullptr);
  void setOptions(Options options);
  const Options& options() const { return options_; }
  ButtonLook look() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void apply();
  Options options_;
  Tween fill_;
};

// The round 38 × 38 button that flips pages of a preview ("retour" or "suivant").
class PageArrowButton : public PressableArea {
  Q_OBJECT
 public:
  PageArrowButton(const QString& tipText, const QString& icon, Action action, QWidget* parent = nullptr);
  ButtonLook look() const;
  static QString arrowKeyFor(const QString& icon);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_;
};

}  // namespace quvrel
