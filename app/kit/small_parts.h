#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <QCoroTask>

#include "kit/tween.h"

#include <functional>
#include <memory>
#include <optional>

namespace quvrel {

// The render size of an engine-made preview: the logical size times the device pixel ratio
// clamped to 1..3, each side rounded.
QSize previewPixelSize(QSizeF logical, double devicePixelRatio);

// An engine-made preview image with the generation rule: a render is asked for only when the key
// changes; each request takes a new generation; a result that is no longer the newest, or that
// arrives after the owner is gone, is dropped unseen. A failed render leaves the held image as it
// was and goes to the kit's warnings under the warning tag.
class PreviewImage : public QObject {
  Q_OBJECT
 public:
  using Render = std::function<QCoro::Task<QImage>()>;
  explicit PreviewImage(QObject* parent = nullptr) : PreviewImage(QStringLiteral("preview"), parent) {}
  explicit PreviewImage(QString warningTag, QObject* parent = nullptr);

  // Renders when the key differs from the one asked for last; answers whether it asked.
  bool request(const QString& key, Render render);
  const QImage& image() const { return image_; }
  const QString& imageKey() const { return imageKey_; }
  int generation() const { return generation_; }

 Q_SIGNALS:
  void imageChanged();

 private:
  static QCoro::Task<> run(QPointer<PreviewImage> self, int generation, QString key, Render render, QString tag);

  QString tag_;
  QImage image_;
  QString imageKey_;
  QString requestedKey_;
  bool requested_ = false;
  int generation_ = 0;
};

// The kit slider: a 22 px track; x on it gives clamp(x / w, 0, 1).
class ValueSlider : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    double value = 0;
    std::function<void(double)> onChange;
    std::function<void(double)> onChangeEnd;
    bool filled = false;
    std::optional<double> width;
  };
  explicit ValueSlider(Options options, QWidget* parent = nullptr);
  void setValue(double value);
  double value() const { return options_.value; }
  static double valueAt(double x, double width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Options options_;
  bool pressed_ = false;
  bool dragged_ = false;
  double pressValue_ = 0;
};

// The theme's on/off switch (its action belongs to the control that places it).
class ThemedSwitch : public QWidget {
  Q_OBJECT
 public:
  explicit ThemedSwitch(bool on, QWidget* parent = nullptr);
  void setOn(bool on);
  bool isOn() const { return on_; }
  // Track radius and thumb side for the current kind.
  static double trackRadius();
  static double thumbSide();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_;
  Tween position_;
};

// Three accent dots lit one after another (a 1200 ms cycle).
double cyclingDotOpacity(int index, double t);
class CyclingDots : public QWidget {
  Q_OBJECT
 public:
  explicit CyclingDots(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation animation_;
};

// A block sliding through a sunken bar (a 1100 ms cycle).
double indeterminateBlockAlignment(double t);
class IndeterminateBar : public QWidget {
  Q_OBJECT
 public:
  explicit IndeterminateBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVariantAnimation animation_;
};

// A one-line prompt in a dialog: the entered text, trimmed, or none when cancelled or dismissed.
QCoro::Task<std::optional<QString>> showTextPrompt(QWidget* context, const QString& cancelLabel,
                                                   const QString& confirmLabel, const QString& initialText,
                                                   const QString& title);

}  // namespace quvrel
