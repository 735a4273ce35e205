// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/marketplace/AllegroSections.h"

#include "ui/common/QtText.h"

#include <QStringList>

namespace targomat {
namespace {

using allegro::Item;
using allegro::ItemType;
using allegro::Section;

// Turns a description's sections into HTML for two readers: the dialog's text browser, which needs
// tables and placeholder boxes, and a web page, which gets classed `div` elements and real images.
// `allegroSectionsHtml` picks the form by its `markup` argument and goes through the sections in
// order. Captions and anchors are built from the same 0-based index and shown counting from 1, so
// the dialog can find a section in the drawn document again.
QString itemKind(const Item& item) {
    return item.type == ItemType::Image ? QStringLiteral("zdjęcie") : QStringLiteral("tekst");
}

// The text browser shows no picture from outside; a grey box with its address stands in for
// it. Breaks are allowed after each slash so a long address wraps inside its half.
QString imagePlaceholder(const Item& item) {
    // Escaped before the zero-width spaces go in. The entities contain no slash, so the
    // replacement cannot split one.
    QString address = utf8ToQString(item.url).toHtmlEscaped();
    address.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return QStringLiteral("<table width=\"100%\" cellpadding=\"18\" cellspacing=\"0\" "
                          "bgcolor=\"#e4e4e4\"><tr><td align=\"center\"><p><b>Zdjęcie</b></p>"
                          "<p><small>%1</small></p></td></tr></table>")
        .arg(address);
}

// The TEXT items hold Allegro's own small subset of HTML, safe as it is and drawn by both as
// Allegro does.
QString textBrowserSection(const Section& section, std::size_t index, int phoneWidth) {
    const QString width = phoneWidth > 0 ? QString::number(phoneWidth) : QStringLiteral("100%");
    // All three values go in with one `arg` call, so a percent sign in one of them is not taken
    // for a placeholder of the next.
    QString html =
        QStringLiteral("<p style=\"color:#777777; font-size:small;\"><a name=\"%1\">%2</a>"
                       "</p><table width=\"%3\" cellpadding=\"6\" cellspacing=\"0\"><tr>")
            .arg(allegroSectionAnchor(index), allegroSectionCaption(section, index).toHtmlEscaped(),
                 width);
    // Items share a row just at full width; with a phone width each gets a row of its own. Two
    // items give cells of 50% in one row, or 100% in two rows.
    const bool sideBySide = phoneWidth == 0 && section.items.size() > 1;
    const int share = sideBySide ? 50 : 100;
    bool first = true;
    for (const Item& item : section.items) {
        if (!sideBySide && !first)
            html += QStringLiteral("</tr><tr>");
        first = false;
        // The `%` after `%1` stays as the CSS-like unit, giving `50%`. The item's content is
        // filled in last, so that text such as "%1" inside it is left alone.
        html += QStringLiteral("<td width=\"%1%\" valign=\"top\">%2</td>")
                    .arg(share)
                    .arg(item.type == ItemType::Image ? imagePlaceholder(item)
                                                      : utf8ToQString(item.content));
    }
    return html + QStringLiteral("</tr></table>");
}

// Text is already HTML and goes in unchanged; the address lands inside an attribute and must be
// escaped.
QString browserItem(const Item& item) {
    if (item.type == ItemType::Text)
        return utf8ToQString(item.content);
    return QStringLiteral("<img src=\"%1\" alt=\"\">").arg(utf8ToQString(item.url).toHtmlEscaped());
}

} // namespace

// A picture followed by text, at index 0, gives "Sekcja 1 · zdjęcie + tekst".
QString allegroSectionCaption(const Section& section, std::size_t index) {
    QStringList kinds;
    for (const Item& item : section.items)
        kinds << itemKind(item);
    return QStringLiteral("Sekcja %1 · %2").arg(index + 1).arg(kinds.join(QStringLiteral(" + ")));
}

// `AllegroDescriptionDialog::showSections` takes the number back out of this name, so prefix and
// counting must change in both places.
QString allegroSectionAnchor(std::size_t index) {
    return AllegroSectionAnchorPrefix + QString::number(index + 1);
}

// `phoneWidth` affects the text browser's markup alone; the web markup leaves the width to
// `allegroSectionsStyle`. No sections give an empty string.
QString allegroSectionsHtml(const allegro::Description& description, SectionsMarkup markup,
                            int phoneWidth) {
    QString html;
    for (std::size_t i = 0; i < description.sections.size(); ++i) {
        const Section& section = description.sections[i];
        if (markup == SectionsMarkup::TextBrowser) {
            if (i > 0)
                html += QStringLiteral("<hr/>");
            html += textBrowserSection(section, i, phoneWidth);
            continue;
        }
        html += QStringLiteral("<div class=\"sekcja\">");
        for (const Item& item : section.items)
            html += QStringLiteral("<div class=\"element\">%1</div>").arg(browserItem(item));
        html += QStringLiteral("</div>");
    }
    return html;
}

// The classes `sekcja` and `element` must match those written by `allegroSectionsHtml`. The phone
// width takes effect when the page's body has the class `telefon`.
QString allegroSectionsStyle(int phoneWidth) {
    return QStringLiteral(
               "body{font:14px/1.5 Arial,sans-serif;color:#222;background:#fff;padding:16px}"
               ".opis{max-width:1000px;margin:0 auto}"
               ".budzet{font-size:12px;color:#666;margin:0 0 16px}"
               ".sekcja{display:flex;gap:24px;margin:0 0 24px}"
               ".element{flex:1 1 0;min-width:0}"
               ".element img{display:block;max-width:100%}"
               ".element h1{font-size:24px}.element h2{font-size:18px}"
               "@media (max-width:600px){.sekcja{flex-direction:column}}"
               "body.telefon .opis{max-width:%1px}body.telefon .sekcja{flex-direction:column}")
        .arg(phoneWidth);
}

} // namespace targomat
