// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageGenerator.h"
#include "generator/PageSource.h"
#include "generator/Template.h"
#include "model/AuctionProject.h"

#include <string>
#include <string_view>

// The builders of the pieces of the page, in the order generatePage joins them. Each appends its
// text to `out` (so the page grows in one string) and none changes the project.
namespace targomat::pieces {

// The page as it grows, with the messages of the run so far and where its bytes come from.
struct PageOutput {
    std::string text;
    Messages messages;
    PageSources sources;
};

// The colours the boxes of the page are drawn with. The comments of the templates name them by
// letter: B border, F fill, H header text, T table text, K page background.
struct TableColors {
    explicit TableColors(const AuctionProject& project)
        : border(project.tableBorderColor), fill(project.tableFillColor),
          headerText(project.headerTextColor), text(project.tableTextColor),
          background(project.backgroundColor) {}

    const std::string& border;     // B
    const std::string& fill;       // F
    const std::string& headerText; // H
    const std::string& text;       // T
    const std::string& background; // K
};

// A template value that comes from a field of the form.
inline TemplateArg from(PageField field, const TemplateArg& value) {
    return value.tagged(static_cast<int>(field));
}

// Fills the template into the page; the values given through from() are recorded as sources.
void append(PageOutput& out, std::string_view tmpl, std::initializer_list<TemplateArg> args);

// Everything appended while it lives comes from `field` (an empty piece records nothing).
class FieldScope {
public:
    FieldScope(PageOutput& out, PageField field)
        : out_(out), begin_(out.text.size()), field_(field) {}
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    PageOutput& out_;
    std::size_t begin_;
    PageField field_;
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
