#pragma once

#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"

#include <string>
#include <string_view>

// The builders of the pieces of the page, in the order generatePage joins them. Each appends its
// text to `out` (so the page grows in one string) and none changes the project.
namespace targomat::pieces {

// The page as it grows, with the messages of the run so far.
struct PageOutput {
    std::string text;
    Messages messages;
};

// ---- Head ----
void appendTransitions(PageOutput& out, const AuctionProject& project);
void appendDisplayScript(PageOutput& out);
void appendKeywords(PageOutput& out, const AuctionProject& project);
void appendRightClick(PageOutput& out, const AuctionProject& project);
void appendBackground(PageOutput& out, const AuctionProject& project,
                      const GeneratorSettings& settings);
void appendStyle(PageOutput& out, const AuctionProject& project);

// ---- Top ----
void appendTopSpacer(PageOutput& out);
void appendBanner(PageOutput& out, const AuctionProject& project,
                  const GeneratorSettings& settings);
void appendMainHeader(PageOutput& out, const AuctionProject& project);

// ---- Column layouts (left form for layout 0, right form otherwise) ----
void appendLeftColumnBody(PageOutput& out, const AuctionProject& project);
void appendRightColumnBody(PageOutput& out, const AuctionProject& project);
void appendAboutSellerColumn(PageOutput& out, const AuctionProject& project);
void appendContactColumn(PageOutput& out, const AuctionProject& project);
void appendAccountColumn(PageOutput& out, const AuctionProject& project);
void appendTermsColumn(PageOutput& out, const AuctionProject& project);
void appendShippingColumn(PageOutput& out, const AuctionProject& project);

// ---- Row and centred layouts ----
void appendRowBody(PageOutput& out, const AuctionProject& project);
void appendCentredBody(PageOutput& out, const AuctionProject& project);

// ---- Description box, in the form of the project's layout ----
void appendDescriptionSection(PageOutput& out, const AuctionProject& project);

// ---- Text made safe for the place it is put into ----
// Body of a JavaScript string literal in single quotes: \ ' CR LF and "</" escaped.
std::string javaScriptStringBody(std::string_view text);
// Value of a double-quoted HTML attribute: each '"' written as "&quot;".
std::string quotedAttributeValue(std::string_view text);

} // namespace targomat::pieces
