// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The one function the libvips module exports; the module is built with the same compiler and
// standard library as the program, so the C++ types may cross.

#include "pictures/PictureStep.h"

namespace targomat::pictures {

using PrepareFunction = void (*)(std::string_view bytes, const Limits& limits, Prepared& out);
inline constexpr const char* PrepareFunctionName = "targomat_prepare_picture";

} // namespace targomat::pictures
