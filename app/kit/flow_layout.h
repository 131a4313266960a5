#pragma once

#include <QLayout>

#include <vector>

namespace quvrel {

// Lays its items out left to right and wraps them onto new rows, with fixed gaps; rows may be
// centred. Its height follows from the width.
class FlowLayout : public QLayout {
 public:
  FlowLayout(QWidget* parent, int horizontalGap, int verticalGap, bool centred = false);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;
  std::vector<QLayoutItem*> items_;
  int hGap_, vGap_;
  bool centred_;
};

}  // namespace quvrel
