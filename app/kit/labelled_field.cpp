/*
 * Builds a form field as a column of painted caption, control and painted error line. The two
 * painted parts hold functions that read the field's strings and the palette at each measure and
 * paint, so a setter stores the new text first and then asks for layout and repaint. Several
 * controls are first put in a wrapping row, which then counts as the one control.
 */
#include "kit/labelled_field.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

#include "kit/appearance.h"
#include "kit/flow_layout.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {

TextStyle labelStyle() { return kitTextStyle(12.5, 500, AppPalette::current().inkSoft); }
TextStyle helpStyle() { return kitTextStyle(12, 400, AppPalette::current().muted, QStringLiteral("Geist"), 1.4); }
TextStyle errorStyle() { return kitTextStyle(12, 400, AppPalette::current().danger); }

// Lines of text painted in the current palette; the height follows the width.
class PaintedLines : public QWidget {
 public:
  using Lines = std::function<std::vector<std::pair<QString, TextStyle>>()>;
  PaintedLines(Lines lines, double gap, double top, QWidget* parent)
      : QWidget(parent), lines_(std::move(lines)), gap_(gap), top_(top) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  int heightForWidth(int width) const override {
    double h = top_;
    bool first = true;
    for (const auto& [text, style] : lines_()) {
      if (text.isEmpty()) continue;
      // Measures with a width of at least 1, even when a layout asks about zero or less.
      h += (first ? 0 : gap_) + measureText(text, style, std::max(width, 1)).height();
      first = false;
    }
    return int(std::ceil(h));
  }
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override { return {300, heightForWidth(300)}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    double y = top_;
    bool first = true;
    for (const auto& [text, style] : lines_()) {
      if (text.isEmpty()) continue;
      y += first ? 0 : gap_;
      drawText(p, QPointF(0, y), text, style, width());
      y += measureText(text, style, width()).height();
      first = false;
    }
  }

 private:
  Lines lines_;
  double gap_;
  double top_;
};

// A row of controls that wraps; its height follows from the width.
class WrapRow : public QWidget {
 public:
  WrapRow(const std::vector<QWidget*>& controls, WrapGaps gaps, QWidget* parent) : QWidget(parent) {
    auto* flow = new FlowLayout(this, gaps.horizontal, gaps.vertical, gaps.centred);
    for (QWidget* c : controls) flow->addWidget(c);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  // Passes the question to the flow layout, since the number of rows depends on the width.
  int heightForWidth(int width) const override { return layout()->heightForWidth(width); }
  bool hasHeightForWidth() const override { return true; }
};

}  // namespace

LabelledField::LabelledField(QString label, QString help, QWidget* control, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), help_(std::move(help)) {
  build(control);
}

LabelledField::LabelledField(QString label, QString help, const std::vector<QWidget*>& controls, WrapGaps gaps,
                             QWidget* parent)
    : QWidget(parent), label_(std::move(label)), help_(std::move(help)) {
  // Created without a parent; adding it to the column's layout in build makes it a child of the
  // field.
  build(new WrapRow(controls, gaps, nullptr));
}

void LabelledField::build(QWidget* control) {
  control_ = control;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, kBelow);
  v->setSpacing(0);
  // Captures the field, not copies of its texts, so later changes to the label or help show
  // without rebuilding the widget.
  caption_ = new PaintedLines([this] { return std::vector<std::pair<QString, TextStyle>>{{label_, labelStyle()}, {help_, helpStyle()}}; },
                              3, 0, this);
  v->addWidget(caption_);
  v->addSpacing(kControlGap);
  // Without a control the field still keeps its caption and the gap below it.
  if (control_) v->addWidget(control_);
  errorLine_ = new PaintedLines([this] { return std::vector<std::pair<QString, TextStyle>>{{error_, errorStyle()}}; }, 0, 6, this);
  v->addWidget(errorLine_);
  // An empty error line would still claim its top space of 6; while hidden it takes no room in the
  // layout.
  errorLine_->setVisible(false);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] {
    // Has the layout ask for the heights of the texts again under the new theme.
    caption_->updateGeometry();
    errorLine_->updateGeometry();
  });
}

void LabelledField::setLabel(const QString& label) {
  label_ = label;
  // A new text may wrap onto more or fewer lines, so the layout must learn of it as well as the
  // painter.
  caption_->updateGeometry();
  caption_->update();
}

void LabelledField::setHelp(const QString& help) {
  help_ = help;
  caption_->updateGeometry();
  caption_->update();
}

void LabelledField::setError(const QString& error) {
  error_ = error;
  // The text alone decides the visibility: setting an empty error hides the line and gives its
  // room back.
  errorLine_->setVisible(!error_.isEmpty());
  errorLine_->updateGeometry();
  errorLine_->update();
}

}  // namespace quvrel
