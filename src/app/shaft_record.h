#pragma once

#include "record/shaft_dimensions.h"

// The one record of the running program (main.cpp): the dialogue fills it, the
// strips are built from it, and the view fits it again on every resize. In
// the web program the page's exports read its values (web_page.cpp).
extern ShaftDimensions shaftDimensions;
