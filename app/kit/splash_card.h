#pragma once

#include <QString>
#include <QWidget>

#include "kit/tween.h"

#include <functional>
#include <optional>

class QScrollArea;

namespace quvrel {

class SecondaryButton;

// "82 %": the rounded percentage of a progress clamped to 0..1.
QString progressPercentText(double progress);

// The ease-out curve of the splash: cubic (0, 0, 0.58, 1).
QEasingCurve splashEaseOut();

// A thin bar that moves to each new value over 240 ms, with a label and the percentage (shown at
// once) under it.
class LabelledProgress : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMoveMs = 240;
  explicit LabelledProgress(QWidget* parent = nullptr);
  void setProgress(double progress, const QString& label);
  double target() const { return target_; }
  double shownFraction() const { return fraction_.value().toDouble(); }
  QString percentText() const { return progressPercentText(target_); }
  QSize sizeHint() const override { return {356, 36}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double target_ = 0;
  QString label_;
  Tween fraction_;
};

// The owl picture of the splash, 280 × 280.
class OwlIllustration : public QWidget {
  Q_OBJECT
 public:
  explicit OwlIllustration(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// The start-up card: the owl, the product word, an optional subtitle, and the progress or the error.
class SplashCard : public QWidget {
  Q_OBJECT
 public:
  explicit SplashCard(QWidget* parent = nullptr);
  void setProgress(double progress, const QString& label);
  void setSubtitle(const QString& subtitle);
  void setError(const QString& error);  // replaces the bar; empty shows the bar again
  LabelledProgress* progressBar() const { return progress_; }
  bool showsError() const;
  QWidget* card() const { return card_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QScrollArea* scroll_;
  QWidget* card_;
  LabelledProgress* progress_;
  class TextView* subtitle_;
  class TextView* error_;
  QWidget* subtitleGap_;
};

// The read-only folder field with its browse (and reset) button.
class FolderRow : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    QString path;
    bool showReset = false;
    QString browseLabel;
    QString resetLabel;
    std::function<void()> onBrowse;
    std::function<void()> onReset;
  };
  explicit FolderRow(Options options, QWidget* parent = nullptr);
  SecondaryButton* resetButton() const { return reset_; }
  SecondaryButton* browseButton() const { return browse_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SecondaryButton* reset_ = nullptr;
  SecondaryButton* browse_;
};

}  // namespace quvrel
