// SPDX-License-Identifier: GPL-3.0-or-later

#include "marketplace/Compliance.h"

#include "marketplace/AllegroDescription.h"
#include "marketplace/ComplianceRules.h"
#include "marketplace/EbayPage.h"
#include "marketplace/Figures.h"
#include "marketplace/PageScan.h"
#include "model/Cp1250.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <tuple>

namespace targomat {

// Checks a page against the rules of one or more sites and returns findings sorted for each site.
// A page that can be parsed is scanned once into occurrences, to which sizes and counts are added
// as further occurrences; matchAll() then compares this one list with the rule table for each site
// in turn. A page that is refused before parsing gets a short fixed list instead and goes the same
// way. checkProject() differs from checkPage() in that it generates the page first and measures
// what each site is given.
std::string_view siteName(Site site) {
    return site == Site::Allegro ? "allegro" : "ebay";
}

// Compares with siteName(), so the two directions cannot drift apart. The match is exact: "Ebay"
// gives nullopt.
std::optional<Site> siteFromName(std::string_view name) {
    for (Site site : {Site::Allegro, Site::Ebay})
        if (siteName(site) == name)
            return site;
    return std::nullopt;
}

// The names stand in the order of the Verdict enum, whose value is the index; a new verdict needs
// its name at the same position.
const std::string& verdictName(Verdict verdict) {
    static const std::array<std::string, 4> names = {utf8ToCp1250("odrzuca"), utf8ToCp1250("usuwa"),
                                                     utf8ToCp1250("narusza zasady"),
                                                     utf8ToCp1250("bez skutku")};
    return names[static_cast<std::size_t>(verdict)];
}

namespace {

bool applies(const ComplianceRule& rule, const Occurrence& found, Site site) {
    if (rule.site != site || rule.construct != found.construct ||
        !holdsField(rule.fields, found.field))
        return false;
    // A limit of 0 means the rule has none. An amount equal to the limit is still allowed: with a
    // limit of 100, 100 passes and 101 is a finding.
    if (rule.limit != 0 && found.amount <= rule.limit)
        return false;
    // A link to the site's own pages stays on the site.
    const bool link =
        found.construct == Construct::ExternalLink || found.construct == Construct::InsecureLink;
    return !(link && isSiteHost(site, found.host));
}

// The rule's reason in Windows-1250, its limit written in.
std::string reasonText(const ComplianceRule& rule) {
    // A copy, so the rule table keeps its placeholder.
    std::string reason = rule.reason;
    constexpr std::string_view Placeholder = "{limit}";
    if (const std::size_t at = reason.find(Placeholder); at != std::string::npos)
        reason.replace(at, Placeholder.size(), allegro::groupedFigure(rule.limit));
    return utf8ToCp1250(reason);
}

std::vector<Finding> matchOccurrences(const std::vector<Occurrence>& occurrences, Site site) {
    // One finding per rule, field and construct as found (each address, attribute or element of
    // its own), counted.
    using Key = std::tuple<const ComplianceRule*, PageField, std::string_view>;
    std::map<Key, std::size_t> index;
    std::vector<std::pair<std::size_t, Finding>> found; // with the offset of the first
    for (const Occurrence& occurrence : occurrences) {
        for (const ComplianceRule& rule : complianceRules()) {
            if (!applies(rule, occurrence, site))
                continue;
            const auto [at, added] =
                index.try_emplace(Key{&rule, occurrence.field, occurrence.what}, found.size());
            if (!added) {
                ++found[at->second].second.count;
                continue;
            }
            found.push_back({occurrence.offset,
                             {site, rule.verdict, occurrence.field, rule.construct, occurrence.what,
                              1, reasonText(rule), utf8ToCp1250(rule.source)}});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(a.second.verdict, a.first) < std::tie(b.second.verdict, b.first);
    });
    std::vector<Finding> findings;
    findings.reserve(found.size());
    for (auto& entry : found)
        findings.push_back(std::move(entry.second));
    return findings;
}

} // namespace

namespace {

// The offset 0 puts such a finding ahead of those from further down the page with the same
// verdict.
Occurrence wholePage(Construct construct, std::string what, std::size_t amount = 0) {
    return {construct, PageField::WholePage, 0, std::move(what), amount, {}};
}

// The figure goes in twice: as text for the reader and as the amount that applies() compares with
// the limit.
Occurrence pageCharacters(std::size_t characters) {
    return wholePage(Construct::SizeCharacters,
                     allegro::groupedFigure(characters) + utf8ToCp1250(" znaków"), characters);
}

// A page that is not parsed: why, in the words and figures every command and window uses, named
// after the box where the bound is passed; and its size.
std::vector<Occurrence> unparsed(std::string_view page, const PageSources& sources,
                                 const HtmlRefusal& refusal) {
    return {wholePage(Construct::FreeHtml, "HTML"),
            {Construct::Unparsed,
             fieldAt(sources, refusal.offset),
             refusal.offset,
             utf8ToCp1250(refusalText(refusal)),
             0,
             {}},
            pageCharacters(page.size())};
}

std::vector<Finding> matchAll(const std::vector<Occurrence>& occurrences,
                              const std::vector<Site>& sites) {
    std::vector<Finding> findings;
    for (Site site : sites) {
        // Each site's findings are sorted on their own and appended in the order of the list, so a
        // mild finding of the first site stands before a refusal by the second.
        std::vector<Finding> forSite = matchOccurrences(occurrences, site);
        findings.insert(findings.end(), std::make_move_iterator(forSite.begin()),
                        std::make_move_iterator(forSite.end()));
    }
    return findings;
}

// Allegro's measures, on the sections description as the conversion makes it of the boxes: its
// size and pictures, or the box the conversion does not read and why, in its own words.
std::vector<Occurrence> allegroMeasures(const AuctionProject& project,
                                        const GeneratorSettings& settings, const HtmlTree* tree,
                                        const PageSources& sources) {
    allegro::ConversionOptions options;
    options.pageTree = tree; // the page parsed once for both sites and the conversion
    options.pageSources = &sources;
    const allegro::Conversion conversion = allegro::convertProject(project, settings, options);
    if (conversion.unread)
        return {{Construct::Unparsed,
                 conversion.unread->field,
                 0,
                 utf8ToCp1250(conversion.unread->reason),
                 0,
                 {}}};
    if (conversion.outcome == allegro::Outcome::EmptyMainHeader)
        return {};
    const allegro::Budget& budget = conversion.budget;
    return {wholePage(Construct::SizeBytes,
                      allegro::groupedFigure(budget.bytes) + " B (JSON opisu w sekcjach)",
                      budget.bytes),
            {Construct::PictureCount,
             PageField::Description,
             0,
             utf8ToCp1250(allegro::groupedFigure(budget.images) + " zdjęć"),
             budget.images,
             {}}};
}

} // namespace

std::vector<Finding> checkPage(std::string_view page, const PageSources& sources, Site site) {
    // The vector type is spelled out because a bare {site} would select this same overload and
    // recurse without end.
    return checkPage(page, sources, std::vector<Site>{site});
}

std::vector<Finding> checkPage(std::string_view page, const PageSources& sources,
                               const std::vector<Site>& sites) {
    if (const std::optional<HtmlRefusal> refusal = htmlRefusal(page))
        return matchAll(unparsed(page, sources, *refusal), sites);
    const HtmlTree tree(page);
    std::vector<Occurrence> occurrences = scanPage(page, tree, sources);
    occurrences.push_back(pageCharacters(page.size()));
    return matchAll(occurrences, sites);
}

ComplianceReport checkProject(const AuctionProject& project, const GeneratorSettings& settings,
                              Site site) {
    return checkProject(project, settings, std::vector<Site>{site});
}

ComplianceReport checkProject(const AuctionProject& project, const GeneratorSettings& settings,
                              const std::vector<Site>& sites) {
    GeneratedPage run = generatePage(project, settings);
    if (!run.page)
        return {false, std::move(run.messages), {}};
    const std::string& page = *run.page;
    // Each site is measured on what it gets: eBay on the page (the page for eBay is made of it),
    // Allegro on the boxes the sections description is made of, each read on its own. A page
    // that is not parsed leaves Allegro its refusal of the free HTML and its own measures.
    const std::optional<HtmlRefusal> refusal = htmlRefusal(page);
    std::optional<HtmlTree> tree;
    std::vector<Occurrence> scanned;
    if (!refusal) {
        tree.emplace(page);
        scanned = scanPage(page, *tree, run.sources);
    }
    std::vector<Occurrence> allegro;
    if (std::find(sites.begin(), sites.end(), Site::Allegro) != sites.end())
        allegro = allegroMeasures(project, settings, tree ? &*tree : nullptr, run.sources);
    std::vector<Finding> findings;
    for (Site site : sites) {
        std::vector<Occurrence> occurrences;
        if (site == Site::Ebay && refusal) {
            occurrences = unparsed(page, run.sources, *refusal);
        } else if (site == Site::Ebay) {
            occurrences = scanned;
            // Every link has a style of its own on the page for eBay.
            occurrences.push_back(
                pageCharacters(ebayPageOf(*tree, run.sources, project).page->size()));
        } else {
            occurrences = refusal ? std::vector{wholePage(Construct::FreeHtml, "HTML")} : scanned;
            occurrences.insert(occurrences.end(), allegro.begin(), allegro.end());
        }
        std::vector<Finding> forSite = matchOccurrences(occurrences, site);
        findings.insert(findings.end(), std::make_move_iterator(forSite.begin()),
                        std::make_move_iterator(forSite.end()));
    }
    return {true, std::move(run.messages), std::move(findings)};
}

// With findings for several sites, one refusal by any of them is enough; an empty list gives
// false.
bool anyRefused(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.verdict == Verdict::Refuses; });
}

} // namespace targomat
