// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/preview/PreviewDocuments.h"

#include "generator/PageGenerator.h"
#include "marketplace/AllegroDescription.h"
#include "marketplace/EbayMobileSummary.h"
#include "marketplace/EbayPage.h"
#include "model/ProjectField.h"
#include "ui/common/QtText.h"
#include "ui/marketplace/AllegroSections.h"

#include <QStringList>

namespace targomat {
namespace {

// Turns a preview request into an HTML document and a note of plain text beside it. buildPreview()
// picks the builder by the requested view; the builder runs its generator or conversion on the
// request's project and settings and wraps the outcome with plainDocument(), except that Allegro's
// rich text stays a bare fragment. When the page or eBay generator gives no page, the html stays
// empty and the note alone carries the messages; a refused Allegro conversion puts its reason into
// both. No state is kept between calls.
QString messagesLine(const Messages& messages) {
    QStringList texts;
    // simplified() folds line breaks and runs of blanks into single spaces, so the joined messages
    // stay one line.
    for (const Message& message : messages)
        texts << toQString(message.text).simplified();
    return texts.join(QStringLiteral(" · "));
}

// A plain document such as a marketplace puts a description into. The page's own BODY and HTML
// attributes reach this document's elements, as they do on the site, because a browser merges a
// second BODY tag's attributes into the first.
QString plainDocument(const QString& style, const QString& body, const QString& bodyClass = {}) {
    // The three texts go in by one arg() call, which does not look for place markers in what it
    // has inserted. With chained calls, a "%2" or "%3" inside the style or the class would be
    // filled in as well.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                          "body{margin:0}%1</style></head><body class=\"%2\">%3</body></html>")
        .arg(style, bodyClass, body);
}

// A description's usual width on the sites; a narrower pane just wraps it.
const QString DescriptionStyle = QStringLiteral(".opis{max-width:1000px;margin:0 auto}");

PreviewDocument pagePreview(const PreviewRequest& request) {
    const GeneratedPage run = generatePage(request.project, request.settings);
    PreviewDocument document{{}, messagesLine(run.messages)};
    if (run.page)
        document.html =
            plainDocument(DescriptionStyle,
                          QStringLiteral("<div class=\"opis\">%1</div>").arg(toQString(*run.page)));
    return document;
}

QString summaryBox(const MobileSummary& summary) {
    // Escaped before the line breaks become tags; the other way round the br tags themselves would
    // be escaped and shown as text.
    QString text = utf8ToQString(summary.text).toHtmlEscaped();
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    const QString origin = summary.marked ? QStringLiteral("oznaczone na stronie")
                                          : QStringLiteral("eBay wybiera sam, zwykle z początku");
    // A text exactly at the limit adds nothing here. One 50 characters over it is reported with 50
    // that do not fit, while the count shown below stops at the limit.
    const QString cut = summary.characters > EbayMobileSummaryLimit
                            ? QStringLiteral(", %1 znaków opisu się nie zmieści")
                                  .arg(summary.characters - EbayMobileSummaryLimit)
                            : QString();
    // The two numbers are filled in first and the seller's text last, together with the other
    // strings, so a "%4" in the text stays as written.
    return QStringLiteral("<div class=\"podsumowanie\"><div class=\"podpis\">Na telefonie eBay "
                          "pokazuje najpierw to (%1 z %2 znaków; %3%4):</div>%5</div>"
                          "<div class=\"podpis\">Cały opis, po dotknięciu:</div>")
        .arg(std::min(summary.characters, EbayMobileSummaryLimit))
        .arg(EbayMobileSummaryLimit)
        .arg(origin, cut, text);
}

// What eBay would not show of the page, box by box: the first few, and how many more.
QString leftOutLine(const std::vector<LeftOut>& leftOut) {
    constexpr std::size_t Named = 3;
    QStringList named;
    std::size_t count = 0;
    for (const LeftOut& left : leftOut) {
        // Counted before the limit on names is tested, so the total covers the entries that are
        // not named too.
        count += left.count;
        if (named.size() >= static_cast<qsizetype>(Named))
            continue;
        // The box, and what of it when the construct has a text of its own (a META of a page
        // transition is the whole box).
        const QString what = toQString(left.what).simplified();
        named << utf8ToQString(fieldCaptionUtf8(left.field)) +
                     (what.isEmpty() ? QString() : QStringLiteral(": ") + what);
    }
    // The empty result is dropped by ebayPreview() before it joins the note.
    if (count == 0)
        return {};
    QString line = QStringLiteral("eBay pominie: %1").arg(named.join(QStringLiteral("; ")));
    // The total appears only when it says more than the names do: three entries met once each give
    // no total, four such entries name three and add "razem 4", and a single entry met five times
    // adds "razem 5".
    if (count > static_cast<std::size_t>(named.size()))
        line += QStringLiteral(" (razem %1)").arg(count);
    return line;
}

PreviewDocument ebayPreview(const PreviewRequest& request) {
    const EbayPage ebay = generateEbayPage(request.project, request.settings);
    QStringList lines{messagesLine(ebay.messages), leftOutLine(ebay.leftOut)};
    // Without this an empty part would leave a lone separator at the start or end of the note.
    lines.removeAll(QString());
    PreviewDocument document{{}, lines.join(QStringLiteral(" · "))};
    if (!ebay.page)
        return document;
    const QString page = toQString(*ebay.page);
    if (!request.phoneWidth) {
        document.html = plainDocument(DescriptionStyle,
                                      QStringLiteral("<div class=\"opis\">%1</div>").arg(page));
        return document;
    }
    // A page wider than the phone scrolls sideways inside its frame instead of widening it.
    const QString style =
        QStringLiteral(".telefon{width:%1px;margin:0 auto;overflow-x:auto;background:inherit}"
                       ".podsumowanie{font:15px/1.4 sans-serif;color:#111;background:#fff;"
                       "border:1px solid #ccc;padding:10px;margin-bottom:8px}"
                       ".podpis{font:12px sans-serif;color:#555;background:#fff;padding:4px 0}")
            .arg(PhoneWidth);
    document.html = plainDocument(style, QStringLiteral("<div class=\"telefon\">%1%2</div>")
                                             .arg(summaryBox(ebayMobileSummary(*ebay.page)), page));
    return document;
}

PreviewDocument allegroPreview(const PreviewRequest& request) {
    const allegro::Conversion conversion =
        allegro::convertProject(request.project, request.settings);
    PreviewDocument document;
    // Worked out before the outcome is tested, because the refusal shows the budget as well.
    const QString budget =
        QStringLiteral("Limity Allegro: %1")
            .arg(utf8ToQString(allegro::budgetLine(allegro::budgetOf(conversion.description))));
    if (conversion.outcome != allegro::Outcome::Converted) {
        // Nothing Allegro would take: the reason stands in place of the sections.
        document.note = utf8ToQString(conversion.refusal);
        // Only the copy for the document is escaped; the note keeps the plain text.
        const QString reason = document.note.toHtmlEscaped();
        document.html =
            request.richText
                ? QStringLiteral("<p style=\"color:#b00000\"><b>%1</b></p><p>%2</p>")
                      .arg(reason, budget.toHtmlEscaped())
                : plainDocument(QStringLiteral("body{font:14px sans-serif;padding:16px}"
                                               ".odmowa{color:#b00000;font-weight:bold}"),
                                QStringLiteral("<p class=\"odmowa\">%1</p><p>%2</p>")
                                    .arg(reason, budget.toHtmlEscaped()));
        return document;
    }
    if (request.richText) {
        // The text browser has no style sheet for a phone's width: the sections are drawn at it.
        document.html =
            QStringLiteral("<p style=\"color:#777777\">%1</p>%2")
                .arg(budget.toHtmlEscaped(),
                     allegroSectionsHtml(conversion.description, SectionsMarkup::TextBrowser,
                                         request.phoneWidth ? PhoneWidth : 0));
        return document;
    }
    // The style sheet gets the phone's width in either case; it takes effect only through the body
    // class "telefon", which is left empty for the wide view.
    document.html = plainDocument(
        allegroSectionsStyle(PhoneWidth),
        QStringLiteral("<div class=\"opis\"><p class=\"budzet\">%1</p>%2</div>")
            .arg(budget.toHtmlEscaped(),
                 allegroSectionsHtml(conversion.description, SectionsMarkup::Browser)),
        request.phoneWidth ? QStringLiteral("telefon") : QString());
    return document;
}

} // namespace

PreviewDocument buildPreview(const PreviewRequest& request) {
    // Without a default the compiler can warn of a view added to the enum but not handled here.
    // The Allegro case leaves the switch, so that the function ends in a return on every path.
    switch (request.view) {
    case PreviewView::Page:
        return pagePreview(request);
    case PreviewView::Ebay:
        return ebayPreview(request);
    case PreviewView::Allegro:
        break;
    }
    return allegroPreview(request);
}

} // namespace targomat
