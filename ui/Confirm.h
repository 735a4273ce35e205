#pragma once

#include <functional>

namespace targomat {

// What a value-editing dialog calls with the value the user confirms, before it closes: the
// caller stores the value (writes its file) and answers false to keep the dialog open, having
// told the user why.
template <class Value> using Confirm = std::function<bool(const Value&)>;

} // namespace targomat
