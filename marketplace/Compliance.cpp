#include "marketplace/Compliance.h"

#include "marketplace/ComplianceRules.h"
#include "marketplace/Figures.h"
#include "marketplace/PageScan.h"
#include "model/Cp1250.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <tuple>

namespace targomat {

std::string_view siteName(Site site) {
    return site == Site::Allegro ? "allegro" : "ebay";
}

std::optional<Site> siteFromName(std::string_view name) {
    for (Site site : {Site::Allegro, Site::Ebay})
        if (siteName(site) == name)
            return site;
    return std::nullopt;
}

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
    if (rule.limit != 0 && found.amount <= rule.limit)
        return false;
    // A link to the site's own pages stays on the site.
    const bool link =
        found.construct == Construct::ExternalLink || found.construct == Construct::InsecureLink;
    return !(link && isSiteHost(site, found.host));
}

// The rule's reason in Windows-1250, its limit written in.
std::string reasonText(const ComplianceRule& rule) {
    std::string reason = rule.reason;
    constexpr std::string_view Placeholder = "{limit}";
    if (const std::size_t at = reason.find(Placeholder); at != std::string::npos)
        reason.replace(at, Placeholder.size(), allegro::groupedFigure(rule.limit));
    return utf8ToCp1250(reason);
}

std::vector<Finding> matchOccurrences(const std::vector<Occurrence>& occurrences, Site site) {
    // One finding per rule and field; the first construct stands for the others.
    using Key = std::tuple<const ComplianceRule*, PageField>;
    std::map<Key, std::size_t> index;
    std::vector<std::pair<std::size_t, Finding>> found; // with the offset of the first
    for (const Occurrence& occurrence : occurrences) {
        for (const ComplianceRule& rule : complianceRules()) {
            if (!applies(rule, occurrence, site))
                continue;
            const auto [at, added] = index.try_emplace(Key{&rule, occurrence.field}, found.size());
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

std::vector<Finding> checkPage(std::string_view page, const PageSources& sources, Site site) {
    return matchOccurrences(scanPage(page, sources), site);
}

std::vector<Finding> checkPage(std::string_view page, const PageSources& sources,
                               const std::vector<Site>& sites) {
    const std::vector<Occurrence> occurrences = scanPage(page, sources);
    std::vector<Finding> findings;
    for (Site site : sites) {
        std::vector<Finding> forSite = matchOccurrences(occurrences, site);
        findings.insert(findings.end(), std::make_move_iterator(forSite.begin()),
                        std::make_move_iterator(forSite.end()));
    }
    return findings;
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
    std::vector<Finding> findings = checkPage(*run.page, run.sources, sites);
    return {true, std::move(run.messages), std::move(findings)};
}

bool anyRefused(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.verdict == Verdict::Refuses; });
}

} // namespace targomat
