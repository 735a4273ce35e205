// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/AuctionProject.h"

#include <cstddef>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

namespace targomat {

// The box or option of the main form that something comes from: a range of the page, a finding
// of the check, a note of the Allegro conversion, a row of the form's binding table.
enum class PageField {
    WholePage, // the page as a whole, or the program's own frame around the boxes
    Layout,
    MainHeader,
    DescriptionHeader,
    Description,
    InsertGallery,
    AskSellerLink,
    Phone,
    MessengerNumber,
    AccountNumber,
    Terms,
    ShippingCosts,
    SellerId,
    Gradient,
    BlockRightClick,
    UseKeywords,
    Colors,
    BackgroundImage,
    BackgroundColor,
    ActiveLinkColor,
    VisitedLinkColor,
    Banner,
    PageEnterTransition,
    PageExitTransition,
    SiteEnterTransition,
    SiteExitTransition,
};

// Each field with the caption of its box on the main form (UTF-8, spelling as on the form). The
// one list of the fields: everything else looks a field up here by its value, never by position.
struct PageFieldName {
    PageField field;
    std::string_view caption;
};
inline constexpr PageFieldName PageFieldNames[] = {
    {PageField::WholePage, "cała strona"},
    {PageField::Layout, "Układ strony"},
    {PageField::MainHeader, "Nagłówek główny"},
    {PageField::DescriptionHeader, "Nagłówek tabeli z  opisiem"},
    {PageField::Description, "Opis sprzedawanego przedmiotu"},
    {PageField::InsertGallery, "wstaw galerię"},
    {PageField::AskSellerLink, "\"Zadaj pytanie sprzedającemu\""},
    {PageField::Phone, "Telefon"},
    {PageField::MessengerNumber, "Gadu-Gadu"},
    {PageField::AccountNumber, "Numer konta"},
    {PageField::Terms, "Regulamin aukcji"},
    {PageField::ShippingCosts, "Koszt wysyłki"},
    {PageField::SellerId, "Numer sprzedawcy"},
    {PageField::Gradient, "dodaj gradient"},
    {PageField::BlockRightClick, "zablokuj prawy klawisz myszki"},
    {PageField::UseKeywords, "slowa kluczowe"},
    {PageField::Colors, "Kolory"},
    {PageField::BackgroundImage, "Obraz tła"},
    {PageField::BackgroundColor, "Kolor tła"},
    {PageField::ActiveLinkColor, "Link aktywny"},
    {PageField::VisitedLinkColor, "Link odwiedzony"},
    {PageField::Banner, "Banner"},
    {PageField::PageEnterTransition, "Wejście na stronę"},
    {PageField::PageExitTransition, "Wyjście ze strony"},
    {PageField::SiteEnterTransition, "Wejście do witryny"},
    {PageField::SiteExitTransition, "Wyjście z witryny"},
};
inline constexpr std::size_t PageFieldCount = std::size(PageFieldNames);

// The field's caption in UTF-8; empty for a value outside the list.
constexpr std::string_view fieldCaptionUtf8(PageField field) {
    for (const PageFieldName& name : PageFieldNames)
        if (name.field == field)
            return name.caption;
    return {};
}

// Every field of the enumeration is in the list once, so no caption is ever missing.
constexpr bool everyFieldNamedOnce() {
    for (std::size_t value = 0; value < PageFieldCount; ++value) {
        std::size_t found = 0;
        for (const PageFieldName& name : PageFieldNames)
            found += static_cast<std::size_t>(name.field) == value ? 1 : 0;
        if (found != 1)
            return false;
    }
    return static_cast<std::size_t>(PageField::SiteExitTransition) + 1 == PageFieldCount;
}
static_assert(everyFieldNamedOnce());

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
