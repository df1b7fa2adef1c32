#pragma once

// What the dialogue read, kept for the page once the window is created
// (afterTheWindowIsCreated): the page names its picture and the saved file
// after the values (src/page_glue/page_exports.cpp). Empty values and
// default records before then.

#include "record/shaft_dimensions.h"

const ShaftDimensions& shownShaft();
const TypedAnswers& shownAnswers();
