/*
 * Wraps the content in a new widget without a parent, whose layout margins supply the two gaps.
 */
#include "kit/spaced_block.h"

#include <QVBoxLayout>
#include <QWidget>

namespace quvrel {

QWidget* spacedBlock(QWidget* content, int above, int below) {
  auto* block = new QWidget;
  auto* v = new QVBoxLayout(block);
  v->setContentsMargins(0, above, 0, below);
  v->setSpacing(0);
  v->addWidget(content);
  return block;
}

}  // namespace quvrel
