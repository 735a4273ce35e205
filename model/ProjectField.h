// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <type_traits>
#include <utility>

namespace targomat {

// One field of a project, read through a const project and written through a mutable one. Tables
// of fields (the lines of a file, the controls of the form) hold these rather than member
// pointers, since some fields are nested (a transition's duration, one shipping line).
template <class T> struct ProjectField {
    T& (*mutableField)(AuctionProject&) = nullptr;
    const T& (*constField)(const AuctionProject&) = nullptr;

    T& operator()(AuctionProject& project) const { return mutableField(project); }
    const T& operator()(const AuctionProject& project) const { return constField(project); }
    explicit operator bool() const { return mutableField != nullptr; }
};

// Both accessors from one generic lambda, so a field is named once:
//   projectField([](auto& p) -> auto& { return p.phone; })
template <class Access> constexpr auto projectField(Access) {
    using T = std::remove_reference_t<decltype(Access{}(std::declval<AuctionProject&>()))>;
    return ProjectField<T>{[](AuctionProject& project) -> T& { return Access{}(project); },
                           [](const AuctionProject& project) -> const T& {
                               return Access{}(project);
                           }};
}

} // namespace targomat
