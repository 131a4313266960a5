#pragma once

#include <QString>

#include "kit/animated_box.h"
#include "kit/box_decoration.h"
#include "kit/pressable_area.h"
#include "kit/tween.h"

#include <functional>
#include <optional>

namespace quvrel {

class ThemedSwitch;

// A row listing a section of a screen: icon, and label with subtitle unless compact (then the
// label is its hover tip).
class SectionNavRow : public PressableArea {
  Q_OBJECT
 public:
  SectionNavRow(QString icon, QString label, QString subtitle, bool selected, Action action, QWidget* parent = nullptr);
  BoxDecoration look() const;
  bool isCompact() const { return subtitle_.isEmpty(); }
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_, label_, subtitle_;
  bool selected_;
  AnimatedBox box_{this, 130};
};

// A row that turns a setting on or off; the caller flips the checked flag after its action.
class CheckRow : public PressableArea {
  Q_OBJECT
 public:
  CheckRow(QString icon, QString label, QString description, bool checked, Action action, QWidget* parent = nullptr);
  ThemedSwitch* box() const { return switch_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString icon_, label_, description_;
  ThemedSwitch* switch_;
};

// One value of a small set.
struct ToggleChipLook {
  BoxDecoration box;
  QColor label;
  QColor secondary;
};
ToggleChipLook toggleChipLook(bool selected, bool hovered);

class ToggleChip : public PressableArea {
  Q_OBJECT
 public:
  ToggleChip(QString label, QString secondary, bool selected, Action action, std::optional<double> minWidth = std::nullopt,
             QWidget* parent = nullptr);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void fitToLabel();
  QString label_, secondary_;
  bool selected_;
  std::optional<double> minWidth_;
  AnimatedBox box_{this, 120};
};

// A preset tile of the effects panel: a white 66 px picture box drawn by the preset's painter.
class EffectPresetTile : public PressableArea {
  Q_OBJECT
 public:
  using PresetPainter = std::function<void(QPainter&, QSizeF)>;
  EffectPresetTile(PresetPainter painter, QString label, bool selected, Action action, QWidget* parent = nullptr);
  // A panel's rebuild: the label and the selection, changed in place.
  void setTile(const QString& label, bool selected);
  bool isSelected() const { return selected_; }
  const QString& text() const { return label_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PresetPainter painter_;
  QString label_;
  bool selected_;
  AnimatedBox box_{this, 120};
};

}  // namespace quvrel
