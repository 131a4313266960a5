#pragma once

class QScrollArea;
class QWidget;

namespace quvrel {

// A scroll area without bars, frame or background around a translucent content widget (its
// widget()): the strips of buttons that scroll by the wheel alone, over the panel that holds them.
QScrollArea* quietScrollArea(QWidget* parent);

}  // namespace quvrel
