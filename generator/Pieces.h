#pragma once

#include "generator/PageGenerator.h"
#include "model/AuctionProject.h"

#include <string>
#include <string_view>

// The builders of the pieces of the page, in the order generatePage joins them. Each appends its
// text to `out` (so the page grows in one string) and none changes the project.
namespace targomat::pieces {

// ---- Head ----
void appendTransitions(std::string& out, const AuctionProject& project);
void appendDisplayScript(std::string& out);
void appendKeywords(std::string& out, const AuctionProject& project);
void appendRightClick(std::string& out, const AuctionProject& project);
void appendBackground(std::string& out, const AuctionProject& project,
                      const GeneratorSettings& settings);
void appendStyle(std::string& out, const AuctionProject& project);

// ---- Top ----
void appendTopSpacer(std::string& out);
void appendBanner(std::string& out, const AuctionProject& project,
                  const GeneratorSettings& settings);
void appendMainHeader(std::string& out, const AuctionProject& project);

// ---- Column layouts (left form for layout 0, right form otherwise) ----
void appendLeftColumnBody(std::string& out, const AuctionProject& project,
                          const ShowMessage& showMessage);
void appendRightColumnBody(std::string& out, const AuctionProject& project,
                           const ShowMessage& showMessage);
void appendAboutSellerColumn(std::string& out, const AuctionProject& project);
void appendContactColumn(std::string& out, const AuctionProject& project);
void appendAccountColumn(std::string& out, const AuctionProject& project,
                         const ShowMessage& showMessage);
void appendTermsColumn(std::string& out, const AuctionProject& project);
void appendShippingColumn(std::string& out, const AuctionProject& project);

// ---- Row and centred layouts ----
void appendRowBody(std::string& out, const AuctionProject& project, const ShowMessage& showMessage);
void appendCentredBody(std::string& out, const AuctionProject& project,
                       const ShowMessage& showMessage);

// ---- Description box, in the form of the project's layout ----
void appendDescriptionSection(std::string& out, const AuctionProject& project);

// ---- Text made safe for the place it is put into ----
// Body of a JavaScript string literal in single quotes: \ ' CR LF and "</" escaped.
std::string javaScriptStringBody(std::string_view text);
// Value of a double-quoted HTML attribute: each '"' written as "&quot;".
std::string quotedAttributeValue(std::string_view text);

} // namespace targomat::pieces
