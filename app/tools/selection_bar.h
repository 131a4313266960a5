#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace quvrel {

class FlowLayout;
class IconButton;
class SelectionBarEditor;

// The floating bar of a selection's actions: flips, a quarter turn, corner distortion and the
// reset of size and angle, then copy, cut, paste, fill and clear, then done. Its buttons wrap
// onto more rows when the bar is narrow; it holds no state and refreshes in place whenever the
// editor notifies.
class SelectionBar : public QWidget {
  Q_OBJECT
 public:
  explicit SelectionBar(SelectionBarEditor* editor, QWidget* parent = nullptr);

  // Reads the editor again: the distort button's look, and the reset and paste buttons' enabled
  // states (the engine is asked whether it can paste).
  void refresh();
  // The button of a label key ("sel_flip_h", "copy", "palette_done", …); null for another key.
  IconButton* button(const QString& key) const;
  // The keys of the buttons in order, with "|" for each divider.
  QStringList order() const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  static constexpr double kRadius = 13;
  static constexpr int kPadding = 5;
  static constexpr int kRowGap = 4;
  static constexpr int kButtonGap = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Entry {
    QString key;
    IconButton* button = nullptr;  // null for a divider
  };
  SelectionBarEditor* editor_;
  FlowLayout* flow_;
  std::vector<Entry> entries_;
};

}  // namespace quvrel
