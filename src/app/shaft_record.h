#pragma once

#include "dialogue/dialogue.h"
#include "record/shaft_dimensions.h"

// The one record of the running program (main.cpp): the dialogue fills it, the
// strips are built from it, and the view fits it again on every resize. In
// the web program the page's exports read its values and the text they were
// read from (page_exports.cpp).
extern ShaftDimensions shaftDimensions;
extern TypedAnswers typedAnswers;
