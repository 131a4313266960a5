#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include "kit/text_style.h"

class QPainter;

namespace quvrel {

// A key written in a small box: fill `sunken`, a 1 px border in `line`, the text inset 7 left
// and right and 2 above and below. Used by the help's tables and the studio's shortcut card.
QSizeF keyBoxSize(const QString& keys, const TextStyle& style);
void paintKeyBox(QPainter& painter, const QRectF& box, const QString& keys, const TextStyle& style, double radius);

// An explained item of a help page: a 30 × 30 tile in the soft accent holding the icon, and 12
// to its right the title over the explanation.
class HelpItemRow : public QWidget {
  Q_OBJECT
 public:
  HelpItemRow(QString icon, QString title, QString explanation, QWidget* parent = nullptr);
  const QString& title() const { return title_; }
  const QString& explanation() const { return explanation_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {600, heightForWidth(600)}; }

  static constexpr double kTile = 30, kGap = 12;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString icon_, title_, explanation_;
};

// A screenshot of a help page over its caption: a frame as wide as the page at 1.6 : 1, the
// picture covering it (cropped, never letter-boxed). A picture that cannot be read leaves the
// frame empty; the caption still shows.
class HelpScreenshot : public QWidget {
  Q_OBJECT
 public:
  HelpScreenshot(QString asset, QString caption, QWidget* parent = nullptr);
  const QString& asset() const { return asset_; }
  const QString& caption() const { return caption_; }
  bool hasPicture() const { return !picture_.isNull(); }
  // The frame for a width, in the widget's coordinates.
  static QRectF frameRect(double width);
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {600, heightForWidth(600)}; }

  static constexpr double kAspect = 1.6;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString asset_, caption_;
  QImage picture_;
};

// Where each piece of a shortcut table lies at a width: the title, then one line per row with its
// key cap at the left of a 190 wide cell and its description 10 further.
struct ShortcutTableGeometry {
  QRectF title;
  std::vector<QRectF> rows, keyCaps, descriptions;
  double height = 0;
};
inline constexpr double kShortcutKeyColumn = 190, kShortcutDescriptionGap = 10;
ShortcutTableGeometry shortcutTableGeometry(const QString& title, const std::vector<std::pair<QString, QString>>& rows,
                                            double width);

// A titled table of shortcuts: the keys (already in the language) and what they do.
class ShortcutTable : public QWidget {
  Q_OBJECT
 public:
  ShortcutTable(QString title, std::vector<std::pair<QString, QString>> rows, QWidget* parent = nullptr);
  const QString& title() const { return title_; }
  const std::vector<std::pair<QString, QString>>& rows() const { return rows_; }
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {600, heightForWidth(600)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  std::vector<std::pair<QString, QString>> rows_;
};

}  // namespace quvrel
