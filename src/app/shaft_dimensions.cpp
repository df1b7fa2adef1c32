/*
 * Gives the shared record static storage, zeroed before other initialization.
 */
#include "shaft_dimensions.h"

ShaftDimensions shaftDimensions;
