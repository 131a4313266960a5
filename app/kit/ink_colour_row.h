#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace quvrel {

class PressableArea;

// A colour that the artist replaces with the current ink by a tap: a 20 px swatch with its ring
// and the words that say so, set 80 in so that it lines up under the controls above it. It offers
// no other colour; a tap hands the ink on even when it equals the colour shown.
class InkColourRow : public QWidget {
  Q_OBJECT
 public:
  using InkColour = std::function<quint32()>;  // the current ink, ARGB
  using OnChange = std::function<void(quint32)>;

  InkColourRow(InkColour ink, QWidget* parent = nullptr);
  // The row's label (announced with the take-ink words), the take-ink words and the colour shown.
  void setContent(const QString& label, const QString& takeInk, quint32 colour, OnChange onChange);

  quint32 colour() const { return colour_; }
  // The tappable face: the swatch and the words.
  PressableArea* button() const { return button_; }

  static constexpr int kIndent = 80, kAbove = 2, kBelow = 4, kSwatch = 20, kGap = 6;

 private:
  InkColour ink_;
  OnChange onChange_;
  PressableArea* button_;
  QString takeInk_;
  quint32 colour_ = 0xFF000000u;
};

}  // namespace quvrel
