#pragma once

#include "base/enum_names.h"

namespace quvrel {

// The gesture under way on the canvas, and the joints of the pose figure a joint gesture drags.
QUVREL_ENUM(Joint, "Joint", head, neck, chest, pelvis, shoulderLeft, elbowLeft, handLeft, shoulderRight, elbowRight,
            handRight, hipLeft, kneeLeft, footLeft, hipRight, kneeRight, footRight)
QUVREL_ENUM(Gesture, "_Gesture", none, stroke, stamp, shape, rectangle, lasso, transform, gradient, move, lettering,
            joint, vanishing, placeRuler, placeTemplate)

}  // namespace quvrel
