#pragma once

#include <QString>
#include <QWidget>

namespace quvrel {

// An explained row: an 18 px icon in the deep accent, and 16 to its right a bold title over a
// muted explanation that wraps; the texts start 34 from the row's left edge.
class InfoRow : public QWidget {
  Q_OBJECT
 public:
  InfoRow(QString icon, QString title, QString explanation, QWidget* parent = nullptr);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {420, heightForWidth(420)}; }

  static constexpr double kIconSize = 18, kGap = 16, kTextLeft = kIconSize + kGap;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_, title_, explanation_;
};

}  // namespace quvrel
