// SPDX-License-Identifier: GPL-3.0-or-later
// The Allegro converter on a project decoded from the input: the first 38 lines are a snapshot
// (every field of the form), everything after them is free HTML added to the description, line
// breaks included.
//
// Properties: the converter's output always passes the validator (when over the limits, only the
// limits are broken); its JSON reads back to the same description; converting twice gives the
// same result; a refused main header leaves the description empty.

#include "FuzzSupport.h"

#include "marketplace/AllegroDescription.h"
#include "storage/ProjectFiles.h"

using namespace targomat;
using namespace targomat::allegro;
using namespace fuzzsupport;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    noteInputSize(size);
    const AuctionProject project = snapshotWithHtml(asText(data, size));

    const Conversion conversion = convertProject(project, {});
    const Conversion again = convertProject(project, {});
    FUZZ_CHECK(again.outcome == conversion.outcome);
    FUZZ_CHECK(again.description == conversion.description);
    FUZZ_CHECK(again.findings == conversion.findings);
    FUZZ_CHECK(again.otherTabs == conversion.otherTabs);

    const Description& description = conversion.description;
    switch (conversion.outcome) {
    case Outcome::EmptyMainHeader:
        FUZZ_CHECK(description.sections.empty() && description.images.empty());
        FUZZ_CHECK(!conversion.refusal.empty());
        break;
    case Outcome::Converted:
        FUZZ_CHECK(validate(description).empty());
        FUZZ_CHECK(conversion.refusal.empty());
        break;
    case Outcome::OverLimits:
        for (const ValidationFinding& finding : validate(description))
            FUZZ_CHECK(finding.where == "opis" || finding.where == "zdjęcia");
        FUZZ_CHECK(!conversion.refusal.empty());
        break;
    case Outcome::NotADescription:
        FUZZ_CHECK(false); // only a reading of JSON ends so
        break;
    }
    const ReadDescription read = parseJson(toJson(description));
    FUZZ_CHECK(read.outcome == Outcome::Converted && read.description == description);
    return 0;
}
