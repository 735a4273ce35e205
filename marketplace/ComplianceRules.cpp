// SPDX-License-Identifier: GPL-3.0-or-later
// What Allegro and eBay do with the constructs of a page today. The sites change these rules
// without notice, so every rule lives here and nowhere else.
#include "marketplace/ComplianceRules.h"

#include "marketplace/AllegroRules.h"
#include <array>

namespace targomat {

namespace {

using C = Construct;
using V = Verdict;
using F = PageField;

// These source texts end up in Finding::source. matchOccurrences passes them through utf8ToCp1250,
// so they are written as UTF-8 but should keep to characters that Windows-1250 has, such as the
// Polish letters, „ ”, – and …. Rows hold plain pointers to them, which stay valid because string
// literals live as long as the program. This one backs the two Allegro refusals that concern the
// form of the code: free HTML and code that is not parsed.
constexpr const char* AllegroSections =
    "Allegro REST API: opis tylko w sekcjach (description.sections), od 25.04.2018";
// Cited by the Allegro rows whose verdict is Removes, except the one for insecure pictures, which
// names its own source. Those rows describe what is lost when the description becomes sections,
// not a reason for refusing the listing, so anyRefused ignores them.
constexpr const char* AllegroConverter = "Allegro: zasady konwersji opisu (convert-description)";
// Backs the Allegro rows with the verdict AgainstRules. Three of them share the construct
// FieldContent and differ only in their field sets, which must not overlap: matchOccurrences does
// not stop at the first matching row, so a field placed in two sets would be reported twice.
constexpr const char* AllegroTerms = "Regulamin Allegro, załącznik 2, art. 1";
// Goes with eBay rows for active content, all with the verdict Refuses. The compiler joins the two
// adjacent literals into one string, so the space that ends the first piece has to stay or the
// last two words would run together.
constexpr const char* EbayScripts = "eBay: zasady dotyczące JavaScriptu i aktywnej treści (pomoc "
                                    "4247)";
constexpr const char* EbayDescription = "eBay: zasady dotyczące HTML i linków w opisie oferty";
// Used for hidden text, which is AgainstRules, and for META keywords, which are NoEffect.
constexpr const char* EbaySearch = "eBay: zasady dotyczące manipulowania wynikami wyszukiwania";
// A reason, not a source, unlike its neighbours; C::Unparsed in the same rows is the construct.
// Both sites' rows share it, so it speaks of the code in general, while the particular refusal for
// a page or box arrives in Finding::what. It holds no {limit}, because those rows have limit 0 and
// reasonText would write that 0 into the message.
constexpr const char* Unparsed =
    "kodu za dużego, za głęboko zagnieżdżonego albo z tysiącami atrybutów program nie czyta i "
    "nie sprawdza (przeglądarki czytają taki kod każda inaczej); skróć opis albo popraw "
    "znaczniki";
// Serves the eBay rows for page transitions and gradient filters, whose verdict is NoEffect. The
// same two constructs are Removes for Allegro, whose rows cite the converter instead.
constexpr const char* InternetExplorerOnly =
    "Microsoft: przejścia i filtry DirectX tylko w Internet Explorerze 4–9";

// Allegro refuses the free HTML as a whole, so the page's own frame (its style, tables, links
// and credit line) gets one finding; the rows below name what the seller must move or drop when
// the description is turned into sections.
constexpr std::array rules = {
    // ---- Allegro ----
    ComplianceRule{C::FreeHtml, Site::Allegro, V::Refuses, 0, 0,
                   "Allegro przyjmuje opis tylko w sekcjach, a kod HTML odrzuca: użyj okna "
                   "„Opis sekcyjny Allegro” (menu Eksport)",
                   AllegroSections},
    ComplianceRule{C::SizeBytes, Site::Allegro, V::Refuses, 0, allegro::rules::MaxBytes,
                   "opis w sekcjach (JSON, UTF-8) może mieć najwyżej {limit} bajtów",
                   "Allegro REST API: limit rozmiaru opisu (allegro-api #153, #3856, #12520)"},
    ComplianceRule{C::FieldContent, Site::Allegro, V::AgainstRules,
                   fieldSet({F::AskSellerLink, F::Phone, F::MessengerNumber, F::SellerId}), 0,
                   "dane kontaktowe i wszystko o sprzedającym należą do zakładki „O sprzedającym”",
                   AllegroTerms},
    ComplianceRule{C::FieldContent, Site::Allegro, V::AgainstRules,
                   fieldSet({F::AccountNumber, F::ShippingCosts}), 0,
                   "płatność i koszty wysyłki należą do zakładki „Dostawa i płatność”",
                   AllegroTerms},
    ComplianceRule{C::FieldContent, Site::Allegro, V::AgainstRules, fieldSet({F::Terms}), 0,
                   "zwroty, reklamacje i gwarancja należą do zakładek „Zwroty”, „Reklamacja” i "
                   "„Gwarancja”",
                   AllegroTerms},
    ComplianceRule{C::Script, Site::Allegro, V::Removes, 0, 0,
                   "skrypty są usuwane: opis w sekcjach nie ma skryptów", AllegroConverter},
    ComplianceRule{C::EventAttribute, Site::Allegro, V::Removes, 0, 0,
                   "każdy atrybut, także zdarzenia on…, jest usuwany", AllegroConverter},
    ComplianceRule{C::TransitionMeta, Site::Allegro, V::Removes, 0, 0,
                   "elementy META są usuwane: opis w sekcjach ma tylko tekst i zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::KeywordsMeta, Site::Allegro, V::Removes, 0, 0,
                   "elementy META są usuwane: opis w sekcjach ma tylko tekst i zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::PlugIn, Site::Allegro, V::Removes, 0, 0,
                   "Flash i wtyczki są usuwane: opis w sekcjach ma tylko tekst i zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::BodyBackground, Site::Allegro, V::Removes, 0, 0,
                   "obraz tła jest usuwany: opis w sekcjach nie ma kolorów ani tła",
                   AllegroConverter},
    ComplianceRule{C::GradientFilter, Site::Allegro, V::Removes, 0, 0,
                   "style są usuwane: opis w sekcjach nie ma kolorów ani cieniowania",
                   AllegroConverter},
    ComplianceRule{C::Form, Site::Allegro, V::Removes, 0, 0,
                   "formularze są usuwane: opis w sekcjach ma tylko tekst i zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::Frame, Site::Allegro, V::Removes, 0, 0,
                   "ramki są usuwane: opis w sekcjach ma tylko tekst i zdjęcia", AllegroConverter},
    ComplianceRule{C::ExternalLink, Site::Allegro, V::Removes, fieldSet({F::Description, F::Terms}),
                   0, "linki są usuwane, zostaje sam tekst", AllegroConverter},
    ComplianceRule{C::InsecureLink, Site::Allegro, V::Removes, fieldSet({F::Description, F::Terms}),
                   0, "linki są usuwane, zostaje sam tekst", AllegroConverter},
    ComplianceRule{C::InsecurePicture, Site::Allegro, V::Removes,
                   fieldSet({F::Description, F::Terms}), 0,
                   "zdjęcia opisu muszą pochodzić z serwera Allegro (https://a.allegroimg.com/…) "
                   "i z galerii oferty",
                   "Allegro REST API: adresy zdjęć (allegro-api #6545, #7339)"},
    ComplianceRule{C::HiddenText, Site::Allegro, V::AgainstRules, fieldSet({F::UseKeywords}), 0,
                   "ukryte słowa kluczowe: opis może zawierać tylko informacje o przedmiocie",
                   AllegroTerms},

    ComplianceRule{C::Unparsed, Site::Allegro, V::Refuses, 0, 0, Unparsed, AllegroSections},
    ComplianceRule{C::PictureCount, Site::Allegro, V::Refuses, fieldSet({F::Description}),
                   allegro::rules::MaxImages, "opis może mieć najwyżej {limit} różnych zdjęć",
                   "Allegro REST API: liczba zdjęć (allegro-api #7339, #5692)"},
    ComplianceRule{C::ForeignPicture, Site::Allegro, V::Refuses, fieldSet({F::Description}), 0,
                   "zdjęcie nie leży na serwerze Allegro: dodaj je do galerii oferty i wstaw "
                   "adres skopiowany z galerii",
                   "Allegro REST API: adresy zdjęć (allegro-api #6545)"},
    ComplianceRule{C::Refresh, Site::Allegro, V::Removes, 0, 0,
                   "elementy META są usuwane: opis w sekcjach ma tylko tekst i zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::ShadowRoot, Site::Allegro, V::Removes, 0, 0,
                   "szablony (TEMPLATE) są usuwane: opis w sekcjach ma tylko tekst i zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::ParserTrick, Site::Allegro, V::Removes, 0, 0,
                   "kod SVG, MathML i NOSCRIPT jest usuwany: opis w sekcjach ma tylko tekst i "
                   "zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::ActiveStyle, Site::Allegro, V::Removes, 0, 0,
                   "style są usuwane: opis w sekcjach nie ma stylów", AllegroConverter},
    ComplianceRule{C::DataAddress, Site::Allegro, V::Removes, fieldSet({F::Description, F::Terms}),
                   0, "adresy data: są usuwane: opis w sekcjach ma tylko tekst i zdjęcia Allegro",
                   AllegroConverter},
    ComplianceRule{C::ExternalResource, Site::Allegro, V::Removes, 0, 0,
                   "filmy, dźwięki i kod SVG są usuwane: opis w sekcjach ma tylko tekst i zdjęcia",
                   AllegroConverter},
    ComplianceRule{C::OutsideChange, Site::Allegro, V::Removes, 0, 0,
                   "elementy LINK i BASE oraz @import są usuwane: opis w sekcjach ma tylko tekst "
                   "i zdjęcia",
                   AllegroConverter},

    // ---- eBay ----
    ComplianceRule{C::Script, Site::Ebay, V::Refuses, 0, 0,
                   "JavaScript w opisie: oferta jest odrzucana („Disallowed JavaScript/HTML "
                   "Syntax”)",
                   EbayScripts},
    ComplianceRule{C::EventAttribute, Site::Ebay, V::Refuses, 0, 0,
                   "atrybut zdarzenia to JavaScript: oferta jest odrzucana", EbayScripts},
    ComplianceRule{C::PlugIn, Site::Ebay, V::Refuses, 0, 0,
                   "Flash i wtyczki nie są wyświetlane, a oferta z nimi jest odrzucana",
                   EbayScripts},
    ComplianceRule{C::Form, Site::Ebay, V::Refuses, 0, 0,
                   "formularz to aktywna treść: oferta jest odrzucana", EbayScripts},
    ComplianceRule{C::Frame, Site::Ebay, V::Refuses, 0, 0,
                   "ramka wczytuje obcą stronę (aktywna treść): oferta jest odrzucana",
                   EbayScripts},
    ComplianceRule{C::SizeCharacters, Site::Ebay, V::Refuses, 0, EbayMaxCharacters,
                   "opis (wersja dla eBay) może mieć najwyżej {limit} znaków razem z kodem HTML",
                   EbayDescription},
    ComplianceRule{C::Unparsed, Site::Ebay, V::Refuses, 0, 0, Unparsed, EbayDescription},
    ComplianceRule{C::Refresh, Site::Ebay, V::Refuses, 0, 0,
                   "META refresh przenosi kupującego na inną stronę (aktywna treść): oferta jest "
                   "odrzucana",
                   EbayScripts},
    ComplianceRule{C::ShadowRoot, Site::Ebay, V::Refuses, 0, 0,
                   "szablon z shadowrootmode wstawia na stronę żywą treść poza opisem (aktywna "
                   "treść): oferta jest odrzucana",
                   EbayScripts},
    ComplianceRule{C::ParserTrick, Site::Ebay, V::Refuses, 0, 0,
                   "kod w SVG, MathML albo NOSCRIPT, który przeglądarki czytają inaczej niż "
                   "filtry, przemyca aktywną treść: oferta jest odrzucana",
                   EbayScripts},
    ComplianceRule{C::ActiveStyle, Site::Ebay, V::Refuses, 0, 0,
                   "styl uruchamia kod albo wczytuje dokument (url(javascript:), expression(), "
                   "behavior, -moz-binding): oferta jest odrzucana",
                   EbayScripts},
    ComplianceRule{C::DataAddress, Site::Ebay, V::Refuses, 0, 0,
                   "adres data: niesie cały dokument, także ze skryptem (tylko zdjęcie "
                   "data:image/ jest nieszkodliwe): oferta jest odrzucana",
                   EbayScripts},
    ComplianceRule{C::ExternalResource, Site::Ebay, V::AgainstRules, 0, 0,
                   "film, dźwięk albo zasób SVG wczytywany spoza opisu: poza eBay wolno tylko "
                   "linkować zdjęcia, filmy o produkcie i informacje wymagane prawem",
                   EbayDescription},
    ComplianceRule{C::OutsideChange, Site::Ebay, V::AgainstRules, 0, 0,
                   "LINK, BASE i @import zmieniają stronę poza opisem (style, adresy)",
                   EbayDescription},
    ComplianceRule{C::InsecurePicture, Site::Ebay, V::Removes, 0, 0,
                   "strona oferty jest pod HTTPS, więc przeglądarka nie pokaże obrazu z adresu "
                   "http://",
                   EbayDescription},
    ComplianceRule{C::PageStyle, Site::Ebay, V::AgainstRules, 0, 0,
                   "opis nie może zmieniać niczego poza sobą (tło, czcionki i kolory strony, "
                   "style BODY i linków)",
                   EbayDescription},
    ComplianceRule{C::BodyBackground, Site::Ebay, V::AgainstRules, 0, 0,
                   "opis nie może zmieniać tła całej strony", EbayDescription},
    ComplianceRule{C::ExternalLink, Site::Ebay, V::AgainstRules, 0, 0,
                   "linki poza eBay tylko do zdjęć, filmów o produkcie, przesyłek gabarytowych "
                   "i informacji wymaganych prawem",
                   EbayDescription},
    ComplianceRule{C::InsecureLink, Site::Ebay, V::AgainstRules, 0, 0,
                   "adres poza eBay musi zaczynać się od https://, a link poza eBay jest "
                   "dozwolony tylko do zdjęć, filmów, przesyłek i informacji wymaganych prawem",
                   EbayDescription},
    ComplianceRule{C::MessengerLink, Site::Ebay, V::AgainstRules, 0, 0,
                   "link do komunikatora prowadzi poza eBay", EbayDescription},
    ComplianceRule{C::WidePicture, Site::Ebay, V::AgainstRules, 0, EbayWidestPicture,
                   "zdjęcia najwyżej {limit} px szerokości; szerokości względne", EbayDescription},
    ComplianceRule{C::HiddenText, Site::Ebay, V::AgainstRules, 0, 0,
                   "tekst, którego nie widać, to manipulowanie wynikami wyszukiwania", EbaySearch},
    ComplianceRule{C::TransitionMeta, Site::Ebay, V::NoEffect, 0, 0,
                   "przejścia strony działały tylko w Internet Explorerze", InternetExplorerOnly},
    ComplianceRule{C::GradientFilter, Site::Ebay, V::NoEffect, 0, 0,
                   "cieniowanie filtrem działało tylko w Internet Explorerze",
                   InternetExplorerOnly},
    ComplianceRule{C::KeywordsMeta, Site::Ebay, V::NoEffect, 0, 0,
                   "META w opisie nie trafia do nagłówka strony; wyszukiwarka eBay jej nie czyta",
                   EbaySearch},
};

// One domain that counts as the site's own when isSiteHost decides whether a link leaves the site.
// The view points into a string literal, so an entry owns nothing and can sit in a constexpr
// table.
struct SiteHost {
    // Ownership is per site: a link to ebay.de is internal when eBay is checked, but still
    // external when the same page is checked for Allegro.
    Site site;
    std::string_view host; // the host itself or any of its subdomains
};

// Order does not matter, as any matching row is enough. Each national domain needs a row of its
// own, because ebay.pl says nothing about ebay.de; subdomains need none, so allegroimg.com also
// covers a.allegroimg.com. The array size is deduced from the entries, which is why each one
// spells out SiteHost.
constexpr std::array siteHosts = {
    SiteHost{Site::Allegro, "allegro.pl"}, SiteHost{Site::Allegro, "allegroimg.com"},
    SiteHost{Site::Ebay, "ebay.com"},      SiteHost{Site::Ebay, "ebay.pl"},
    SiteHost{Site::Ebay, "ebay.de"},       SiteHost{Site::Ebay, "ebay.co.uk"},
    SiteHost{Site::Ebay, "ebayimg.com"},
};

} // namespace

// Returns a view of the one static table, so nothing is copied and the span never dangles. Every
// call must give the same rows at the same addresses: matchOccurrences calls this again for each
// occurrence and uses a row's address as part of the key under which it counts repeats. A table
// rebuilt per call would break that counting.
std::span<const ComplianceRule> complianceRules() {
    return rules;
}

// Lets applies drop the ExternalLink and InsecureLink rules for links that stay on the site; other
// constructs, pictures included, never get this exemption. Expects a bare host, without scheme,
// port or trailing dot, and does no case folding. An empty host matches no row and gives false.
bool isSiteHost(Site site, std::string_view host) {
    for (const SiteHost& own : siteHosts) {
        // Another site's domains must not excuse a link, so they are skipped before any
        // comparison.
        if (own.site != site)
            continue;
        // The bare domain needs its own test, because the suffix test below accepts only longer
        // hosts.
        if (host == own.host)
            return true;
        if (host.size() > own.host.size() && host.ends_with(own.host) &&
            host[host.size() - own.host.size() - 1] == '.')
            return true;
    }
    // A host that fits no row counts as foreign, so applies lets the link rule stand and a finding
    // is made.
    return false;
}

} // namespace targomat
