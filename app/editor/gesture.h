#pragma once

#include "base/enum_names.h"
#include "canvas/pose_mannequin.h"

namespace quvrel {

// The gesture under way on the canvas (the joints of the pose figure a joint gesture drags are
// the mannequin's own, see pose_mannequin.h).
QUVREL_ENUM(Gesture, "_Gesture", none, stroke, stamp, shape, rectangle, lasso, transform, gradient, move, lettering,
            joint, vanishing, placeRuler, placeTemplate)

}  // namespace quvrel
