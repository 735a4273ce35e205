#pragma once

namespace targomat {

// Registers the program's pictures (":/icons/...", ":/pictures/..."). The resources live in a
// static library, whose registration the linker would otherwise drop; safe to call often.
void initResources();

} // namespace targomat
