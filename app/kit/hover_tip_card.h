#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "kit/appearance.h"
#include "kit/tip_bubble.h"

namespace quvrel {

// The keys of a shortcut text: with a "+" in a text longer than one character, the pieces between
// the "+" signs (empty ones dropped) and a "+" key when the text ends with "++"; otherwise the
// text itself as the one key ("+" alone, "F2").
QStringList shortcutKeys(const QString& shortcut);

// One key of a shortcut, drawn as a key cap in the current window style.
class KeyCap : public QWidget {
  Q_OBJECT
 public:
  explicit KeyCap(QString key, QWidget* parent = nullptr);
  const QString& key() const { return key_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString key_;
};

// What a hover tip shows: the label, then the shortcut's key caps after a gap of 10 when there is
// a shortcut, then the description under them when there is one, at most 280 wide inside the
// style's inset, on the themed surface of tips.
class HoverTipCard : public QWidget {
  Q_OBJECT
 public:
  HoverTipCard(QString label, QString shortcut = {}, QString description = {}, QWidget* parent = nullptr);
  const TipBubbleContent& content() const { return content_; }
  // The laid-out card in the current style (its key caps, texts and size).
  TipBubbleLayout currentLayout() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TipBubbleContent content_;
};

// A hover tip card in a frameless tool-tip window of its own, for places the window's overlay
// cannot reach (beside a floating panel, over the window's edge): shown without taking focus,
// kept on the screen, hidden on the next press or key anywhere.
class HoverTipWindow : public QWidget {
  Q_OBJECT
 public:
  HoverTipWindow(QString label, QString shortcut = {}, QString description = {});
  HoverTipCard* card() const { return card_; }
  // Shows the card with its top centre at the global point, moved inside the point's screen.
  void showAt(QPoint globalPoint);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HoverTipCard* card_;
};

}  // namespace quvrel
