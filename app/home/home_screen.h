#pragma once

#include <QDate>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/recent_projects.h"
#include "core/ui_text.h"
#include "kit/pressable_area.h"
#include "kit/tween.h"

class QSpacerItem;
class QVBoxLayout;

namespace quvrel {

class DocumentController;
class FlowLayout;
class IconButton;
class TextView;

// The room kept around a card for its lift and its shadow.
inline constexpr int kHomeCardRoom = 10;

// One of the five ways to begin: an icon tile, a title and a two-line hint on a card 198 × 170,
// which lifts while hovered. A card without an action (while a project opens) ignores taps.
class HomeActionCard : public PressableArea {
  Q_OBJECT
 public:
  static constexpr double kWidth = 198;
  static constexpr double kHeight = 170;
  HomeActionCard(QString icon, bool primary, QWidget* parent = nullptr);
  void setTexts(QString title, QString hint);
  const QString& title() const { return title_; }
  const QString& hint() const { return hint_; }
  bool primary() const { return primary_; }
  QSize sizeHint() const override;
  // The card's box inside the widget for its state, settled.
  QRectF cardRect(bool hovered, bool pressed) const;

 private:
  void paintFace(QPainter& painter, bool hovered, bool pressed);
  QString icon_;
  bool primary_;
  QString title_;
  QString hint_;
  Tween lift_;
};

// The small widget a recent card shows beside its date for a project's cloud status (the cloud
// side installs it; without one, or when it gives none, the card has no badge).
using RecentCardBadge = std::function<QWidget*(const QString& path, const UiText& texts, QWidget* parent)>;
void setRecentCardBadge(RecentCardBadge make);

// A recent project as a book: a cover whose width follows the page's shape (a tap opens it unless
// its file is missing), under it the day it was last opened (or "home_missing") and, while hovered
// or missing, the button that forgets it.
class RecentProjectCard : public QWidget {
  Q_OBJECT
 public:
  RecentProjectCard(RecentProject entry, bool missing, const UiText& texts, QDate today, QWidget* parent = nullptr);
  const RecentProject& entry() const { return entry_; }
  bool missing() const { return missing_; }
  bool isDemo() const { return demo_; }
  double coverWidth() const { return coverWidth_; }
  QString dateText() const { return dateText_; }
  PressableArea* cover() const { return cover_; }
  IconButton* forgetButton() const { return forget_; }
  // The box of the cloud badge on the date line, when the cloud side gave one.
  QWidget* cloudBadge() const { return badge_; }
  QSize sizeHint() const override;

 Q_SIGNALS:
  void openRequested(const QString& path);
  void forgetRequested(const QString& path);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setHovered(bool hovered);
  void paintCover(QPainter& painter, const QRectF& box);
  RecentProject entry_;
  bool missing_;
  bool demo_;
  UiText texts_;
  double coverWidth_;
  QString dateText_;
  bool hovered_ = false;
  PressableArea* cover_;
  IconButton* forget_;
  QWidget* badge_ = nullptr;
  Tween lift_;
};

// The home screen, shown while no project is open (and whenever the user goes home): the
// wordmark, the headline, the five action cards, the recent projects and, below them, the place
// of the cloud shelf. Every opening goes through the document's one guarded opening, so a second
// tap while a project opens does nothing.
class HomeScreen : public QWidget {
  Q_OBJECT
 public:
  explicit HomeScreen(DocumentController& document, QWidget* parent = nullptr);
  ~HomeScreen() override;

  // The cards in their order: new project, new drawing, open, free sheet, demo.
  const QList<HomeActionCard*>& actionCards() const { return cards_; }
  QList<RecentProjectCard*> recentCards() const;
  std::optional<QString> errorText() const { return errorText_; }
  bool recentLoaded() const { return recent_.has_value(); }
  // Where the cloud shelf goes, under the recent projects; empty until it exists.
  QVBoxLayout* cloudShelfSlot() const { return shelfSlot_; }
  // Reads the recent list again, with the files that went missing.
  void reloadRecent();

  // The actions of the cards and the recent list, as their taps run them.
  void newProject();
  void newDrawing();
  void openFromDialog();
  void openFreeSheet();
  void openDemo();
  void openRecent(const QString& path);
  void forgetRecent(const QString& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void sync();
  void applyTexts();
  void layOutColumn();
  void rebuildRecent();
  void setErrorText(std::optional<QString> text);
  void runOpening(std::function<QCoro::Task<std::optional<QString>>(DocumentController&)> open);
  UiText texts() const;

  QPointer<DocumentController> document_;
  QString language_;
  std::optional<QList<RecentProject>> recent_;
  QSet<QString> missing_;
  std::optional<QString> errorText_;
  int loadSerial_ = 0;

  QWidget* column_ = nullptr;
  QWidget* wordmark_ = nullptr;
  QSpacerItem* wordmarkGap_ = nullptr;
  TextView* kicker_ = nullptr;
  QWidget* headline_ = nullptr;
  QList<HomeActionCard*> cards_;
  TextView* error_ = nullptr;
  QWidget* recentHeader_ = nullptr;
  QWidget* recentBox_ = nullptr;
  FlowLayout* recentFlow_ = nullptr;
  TextView* recentEmpty_ = nullptr;
  QWidget* recentSpace_ = nullptr;
  QVBoxLayout* shelfSlot_ = nullptr;
};

}  // namespace quvrel
