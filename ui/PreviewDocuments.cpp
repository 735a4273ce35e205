// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/PreviewDocuments.h"

#include "generator/PageGenerator.h"
#include "marketplace/AllegroDescription.h"
#include "marketplace/EbayMobileSummary.h"
#include "marketplace/EbayPage.h"
#include "ui/AllegroDescriptionDialog.h"
#include "ui/QtText.h"

#include <QStringList>

namespace targomat {
namespace {

// Builds the HTML and the note for a preview of the plain page, the eBay page or the Allegro
// description. buildPreview() picks the builder by the requested view; the builder generates the
// content anew from the project and settings, so no state is kept between calls. The results are
// framed by plainDocument(), except for Allegro's rich text, which is a bare fragment with inline
// styles. If the page or eBay generator yields no page, the HTML stays empty and the note carries
// the generator's messages.
QString messagesLine(const Messages& messages) {
    QStringList texts;
    for (const Message& message : messages)
        texts << toQString(message.text).simplified();
    return texts.join(QStringLiteral(" · "));
}

// A plain document such as a marketplace puts a description into. The page's own BODY and HTML
// attributes reach this document's elements, as they do on the site, because a browser merges a
// second BODY tag's attributes into the first.
QString plainDocument(const QString& style, const QString& body, const QString& bodyClass = {}) {
    // The three texts go in with one arg() call, which does not search the inserted text again.
    // Chained calls would take a "%2" in the style or the body for a placeholder.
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
    // Escaping comes before the line breaks are put in; the other way round the <br> tags would be
    // shown as text.
    QString text = utf8ToQString(summary.text).toHtmlEscaped();
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    const QString origin = summary.marked ? QStringLiteral("oznaczone na stronie")
                                          : QStringLiteral("eBay wybiera sam, zwykle z początku");
    // For a summary 30 characters over the limit the caption says that 30 do not fit, and the
    // first number below is capped at the limit. The text itself is shown whole.
    const QString cut = summary.characters > EbayMobileSummaryLimit
                            ? QStringLiteral(", %1 znaków opisu się nie zmieści")
                                  .arg(summary.characters - EbayMobileSummaryLimit)
                            : QString();
    // The two numbers are filled in one after the other, but the summary's text comes with the
    // last call, so percent signs in it are left alone.
    return QStringLiteral("<div class=\"podsumowanie\"><div class=\"podpis\">Na telefonie eBay "
                          "pokazuje najpierw to (%1 z %2 znaków; %3%4):</div>%5</div>"
                          "<div class=\"podpis\">Cały opis, po dotknięciu:</div>")
        .arg(std::min(summary.characters, EbayMobileSummaryLimit))
        .arg(EbayMobileSummaryLimit)
        .arg(origin, cut, text);
}

PreviewDocument ebayPreview(const PreviewRequest& request) {
    const EbayPage ebay = generateEbayPage(request.project, request.settings);
    PreviewDocument document{{}, messagesLine(ebay.messages)};
    if (!ebay.page)
        return document;
    const QString page = toQString(*ebay.page);
    // Without the phone's width the page is framed as in pagePreview() and the summary box is left
    // out.
    if (!request.phoneWidth) {
        document.html = plainDocument(DescriptionStyle,
                                      QStringLiteral("<div class=\"opis\">%1</div>").arg(page));
        return document;
    }
    // The frame keeps the phone's width and scrolls sideways, so a wide table does not stretch it.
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

QString allegroItemHtml(const allegro::Item& item) {
    if (item.type == allegro::ItemType::Text)
        return utf8ToQString(item.content); // Allegro's small subset, safe as it is
    // Escaping keeps a quote in the address from ending the src attribute early.
    return QStringLiteral("<img src=\"%1\" alt=\"\">").arg(utf8ToQString(item.url).toHtmlEscaped());
}

// Allegro's sections: two items side by side in equal halves, one under the other at a phone's
// width; every picture at its place, loaded from its address.
QString allegroSectionsHtml(const allegro::Description& description) {
    QString html;
    for (const allegro::Section& section : description.sections) {
        html += QStringLiteral("<div class=\"sekcja\">");
        for (const allegro::Item& item : section.items)
            html += QStringLiteral("<div class=\"element\">%1</div>").arg(allegroItemHtml(item));
        html += QStringLiteral("</div>");
    }
    return html;
}

PreviewDocument allegroPreview(const PreviewRequest& request) {
    const allegro::Conversion conversion =
        allegro::convertProject(request.project, request.settings);
    PreviewDocument document;
    // The limits are worked out before the outcome is looked at, because a refusal shows them too.
    const QString budget =
        QStringLiteral("Limity Allegro: %1")
            .arg(utf8ToQString(allegro::budgetLine(allegro::budgetOf(conversion.description))));
    if (conversion.outcome != allegro::Outcome::Converted) {
        // Nothing Allegro would take: the reason stands in place of the sections.
        document.note = utf8ToQString(conversion.refusal);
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
    // Rich text takes its sections from allegroSectionsRichText() and returns before phoneWidth is
    // looked at, so that setting has no effect here.
    if (request.richText) {
        document.html =
            QStringLiteral("<p style=\"color:#777777\">%1</p>%2")
                .arg(budget.toHtmlEscaped(), allegroSectionsRichText(conversion.description));
        return document;
    }
    // Elements share a row equally: at 1000 px with a 24 px gap two of them get 488 px each, and a
    // single one takes the whole row. min-width:0 lets an element become narrower than its
    // picture. The media query stacks the items in a narrow pane; the "telefon" class does so in a
    // wide one.
    const QString style = QStringLiteral(
        "body{font:14px/1.5 Arial,sans-serif;color:#222;background:#fff;padding:16px}"
        ".opis{max-width:1000px;margin:0 auto}"
        ".budzet{font-size:12px;color:#666;margin:0 0 16px}"
        ".sekcja{display:flex;gap:24px;margin:0 0 24px}"
        ".element{flex:1 1 0;min-width:0}"
        ".element img{display:block;max-width:100%}"
        ".element h1{font-size:24px}.element h2{font-size:18px}"
        "@media (max-width:600px){.sekcja{flex-direction:column}}"
        "body.telefon .opis{max-width:%1px}body.telefon .sekcja{flex-direction:column}");
    // The phone's width fills the style's only numbered placeholder; the "100%" of the pictures
    // has no digit after its sign and is kept.
    document.html =
        plainDocument(style.arg(PhoneWidth),
                      QStringLiteral("<div class=\"opis\"><p class=\"budzet\">%1</p>"
                                     "%2</div>")
                          .arg(budget.toHtmlEscaped(), allegroSectionsHtml(conversion.description)),
                      request.phoneWidth ? QStringLiteral("telefon") : QString());
    return document;
}

} // namespace

PreviewDocument buildPreview(const PreviewRequest& request) {
    // Without a default label a compiler can warn when a view is added but not handled; until it
    // is handled, such a view would get the Allegro preview.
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
