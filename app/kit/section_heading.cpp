/*
 * Draws one text in a single style and takes its height from measuring that same text at the width
 * it is given, so a new text and a theme change both ask the layout for a new height.
 */
#include "kit/section_heading.h"

#include <QPainter>

#include <cmath>

#include "kit/appearance.h"
#include "kit/text_block.h"
#include "kit/theme.h"

namespace quvrel {

namespace {
TextStyle headingStyle() { return displayTextStyle(22); }
}  // namespace

SectionHeading::SectionHeading(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(&KitSettings::instance(), &KitSettings::themeChanged, this, [this] { updateGeometry(); });
}

void SectionHeading::setText(const QString& text) {
  text_ = text;
  updateGeometry();
  update();
}

// A width of 0 or less is measured as 1; a text 26.4 high gives 27 + 18 = 45.
int SectionHeading::heightForWidth(int width) const {
  return int(std::ceil(measureText(text_, headingStyle(), std::max(width, 1)).height())) + kBelow;
}

void SectionHeading::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  drawText(p, QPointF(0, 0), text_, headingStyle(), width());
}

}  // namespace quvrel
