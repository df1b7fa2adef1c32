#pragma once

#include <array>

using Mat4 = std::array<double, 16>; // column-major, as GL stores it
