// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/AllegroDescriptionDialog.h"

#include "storage/AtomicFile.h"
#include "ui/DialogButtons.h"
#include "ui/Interaction.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace targomat {
namespace {

using allegro::Item;
using allegro::ItemType;
using allegro::Section;

// Each drawn section starts at an anchor "sekcja-N" (N from 1).
const QString SectionAnchorPrefix = QStringLiteral("sekcja-");

// Turns a zero-based index into the one-based anchor name: 0 gives "sekcja-1". sectionHtml writes
// these names, the section list scrolls to them, and showSections reads the number back, so the
// three must agree.
QString sectionAnchor(std::size_t index) {
    return SectionAnchorPrefix + QString::number(index + 1);
}

QString itemKind(const Item& item) {
    return item.type == ItemType::Image ? QStringLiteral("zdjęcie") : QStringLiteral("tekst");
}

// "Sekcja 2 · zdjęcie + tekst": the caption above a section and its entry in the list.
QString sectionCaption(const Section& section, std::size_t index) {
    QStringList kinds;
    for (const Item& item : section.items)
        kinds << itemKind(item);
    return QStringLiteral("Sekcja %1 · %2").arg(index + 1).arg(kinds.join(QStringLiteral(" + ")));
}

// Allegro shows a picture the seller uploads to the offer; here a grey box with its address stands
// in for it. Breaks are allowed after each slash so a long address wraps inside its half.
QString imagePlaceholder(const Item& item) {
    // Escaped first, then given a zero-width space after each slash. The entities that escaping
    // produces contain no slash, so none of them is split.
    QString address = utf8ToQString(item.url).toHtmlEscaped();
    address.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    return QStringLiteral("<table width=\"100%\" cellpadding=\"18\" cellspacing=\"0\" "
                          "bgcolor=\"#e4e4e4\"><tr><td align=\"center\"><p><b>Zdjęcie</b></p>"
                          "<p><small>%1</small></p></td></tr></table>")
        .arg(address);
}

// The TEXT items hold Allegro's own small subset of HTML, which the text browser draws as Allegro
// does; two items of a section stand side by side in equal halves.
QString sectionHtml(const Section& section, std::size_t index) {
    // The anchor encloses the caption's text, so it ends up in the character format of a text
    // fragment, where showSections looks for it. The caption is escaped, whereas the content of a
    // text item goes in below as HTML.
    QString html =
        QStringLiteral("<p style=\"color:#777777; font-size:small;\"><a name=\"%1\">%2</a>"
                       "</p><table width=\"100%\" cellpadding=\"6\" cellspacing=\"0\">"
                       "<tr>")
            .arg(sectionAnchor(index), sectionCaption(section, index).toHtmlEscaped());
    const int width = section.items.size() > 1 ? 50 : 100;
    // The item's content is substituted last, so a "%1" or "%2" inside the seller's text is not
    // taken for a placeholder.
    for (const Item& item : section.items)
        html += QStringLiteral("<td width=\"%1%\" valign=\"top\">%2</td>")
                    .arg(width)
                    .arg(item.type == ItemType::Image ? imagePlaceholder(item)
                                                      : utf8ToQString(item.content));
    return html + QStringLiteral("</tr></table>");
}

// What one section gives to Allegro's own editor: the HTML of its text, and the same as plain
// text; a section of pictures only gives their addresses.
std::pair<QString, QString> sectionClip(const Section& section) {
    // Returns HTML first and plain text second. Addresses are used only when no text was
    // collected, so a section with a picture and a text gives just the text. An empty first string
    // tells the caller that there is no HTML to offer.
    QString html;
    QStringList addresses;
    for (const Item& item : section.items) {
        if (item.type == ItemType::Text)
            html += utf8ToQString(item.content);
        else
            addresses << utf8ToQString(item.url);
    }
    if (html.isEmpty())
        return {QString(), addresses.join(QLatin1Char('\n'))};
    // One line a paragraph, heading or list item; list items keep a bullet, which the plain text
    // of a document would drop.
    QTextDocument document;
    // The document splits the HTML into blocks, one for each paragraph, heading or list item, and
    // textList() is null outside a list. "<p>A</p><ul><li>B</li></ul>" becomes the two lines "A"
    // and "• B".
    document.setHtml(html);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << (block.textList() ? QStringLiteral("• ") : QString()) + block.text();
    return {html, lines.join(QLatin1Char('\n'))};
}

// The clipboard takes ownership of the data, so callers create it with new and must not delete or
// use it afterwards.
void putOnClipboard(QMimeData* mime) {
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

// Builds the widgets and connects them, but shows no data: setConversion has to fill the window
// before it is used. The mnemonic letters, including those added later by offerSending and
// showOtherTabs, are all different, so a new one should avoid W, K, S, J, Z, U, P, M, A and C.
AllegroDescriptionDialog::AllegroDescriptionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AllegroDescriptionDialog"));
    setWindowTitle(QStringLiteral("Opis sekcyjny Allegro"));
    // This list replaces the dialog's default flags, so every title bar button that is wanted has
    // to be named here.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // Made in the order of the keyboard's way through the window.
    refusalLabel_ = new QLabel(this);
    refusalLabel_->setObjectName(QStringLiteral("refusalLabel"));
    refusalLabel_->setWordWrap(true);
    refusalLabel_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    refusalLabel_->hide();
    auto* budgetCaption = new QLabel(QStringLiteral("Limity Allegro:"), this);
    budgetLabel_ = new QLabel(this);
    budgetLabel_->setObjectName(QStringLiteral("budgetLabel"));
    budgetLabel_->setAccessibleName(QStringLiteral("Limity Allegro"));
    budgetLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* viewCaption = new QLabel(QStringLiteral("&Wygląd opisu na Allegro:"), this);
    sectionsView_ = new QTextBrowser(this);
    sectionsView_->setObjectName(QStringLiteral("sectionsView"));
    sectionsView_->setAccessibleName(QStringLiteral("Wygląd opisu na Allegro"));
    // A click on a link in the description must not make the browser load another document, since
    // sectionStarts_ holds positions in the one drawn by showSections.
    sectionsView_->setOpenLinks(false);
    viewCaption->setBuddy(sectionsView_);

    auto* sectionCaptionLabel = new QLabel(QStringLiteral("Se&kcja:"), this);
    sectionCombo_ = new QComboBox(this);
    sectionCombo_->setObjectName(QStringLiteral("sectionCombo"));
    sectionCombo_->setAccessibleName(QStringLiteral("Sekcja do skopiowania"));
    // The captions arrive later, in showSections, and the box has to widen to fit them.
    sectionCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    sectionCaptionLabel->setBuddy(sectionCombo_);
    copySectionButton_ = new QPushButton(QStringLiteral("Kopiuj &sekcję"), this);
    copySectionButton_->setAccessibleName(QStringLiteral("Kopiuj wybraną sekcję"));
    copySectionButton_->setObjectName(QStringLiteral("copySectionButton"));
    copySectionButton_->setToolTip(
        QStringLiteral("Kopiuje tekst wybranej sekcji (HTML i zwykły tekst) do wklejenia w "
                       "edytorze opisu Allegro"));
    copyJsonButton_ = new QPushButton(QStringLiteral("Kopiuj &JSON"), this);
    copyJsonButton_->setObjectName(QStringLiteral("copyJsonButton"));
    saveJsonButton_ = new QPushButton(QStringLiteral("&Zapisz JSON..."), this);
    saveJsonButton_->setAccessibleName(QStringLiteral("Zapisz JSON do pliku"));
    saveJsonButton_->setObjectName(QStringLiteral("saveJsonButton"));

    sideTabs_ = new QTabWidget(this);
    sideTabs_->setObjectName(QStringLiteral("sideTabs"));
    sideTabs_->setAccessibleName(QStringLiteral("Uwagi i pozostałe zakładki"));
    sideTabs_->tabBar()->setAccessibleName(QStringLiteral("Uwagi i pozostałe zakładki"));
    findingsList_ = new QListWidget(sideTabs_);
    findingsList_->setObjectName(QStringLiteral("findingsList"));
    findingsList_->setAccessibleName(QStringLiteral("Uwagi do opisu"));
    findingsList_->setWordWrap(true);
    findingsList_->setTextElideMode(Qt::ElideNone);
    // Findings of several lines each: shaded by turns so each reads as one.
    findingsList_->setAlternatingRowColors(true);
    findingsList_->setSpacing(2);
    auto* otherTabsScroll = new QScrollArea(sideTabs_);
    otherTabsScroll->setObjectName(QStringLiteral("otherTabsScroll"));
    // Gives the page the width of the area, so the wrapped introduction and the text boxes follow
    // the window's size.
    otherTabsScroll->setWidgetResizable(true);
    otherTabsScroll->setFrameShape(QFrame::NoFrame);
    otherTabsScroll->setAccessibleName(QStringLiteral("Pozostałe zakładki"));
    // The keyboard goes straight to the texts and buttons; the area follows them.
    otherTabsScroll->setFocusPolicy(Qt::NoFocus);
    otherTabsPage_ = new QWidget(otherTabsScroll);
    otherTabsPage_->setAccessibleName(QStringLiteral("Pozostałe zakładki"));
    otherTabsLayout_ = new QVBoxLayout(otherTabsPage_);
    otherTabsScroll->setWidget(otherTabsPage_);
    // This tab has to stay at index 0, because showFindings rewrites its title by that index.
    sideTabs_->addTab(findingsList_, QStringLiteral("&Uwagi"));
    sideTabs_->addTab(otherTabsScroll, QStringLiteral("&Pozostałe zakładki"));

    auto* closeButton = new QPushButton(QStringLiteral("Za&mknij"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // offerSending finds this button by its object name and places the sending button next to it,
    // so the name and the button's place in a row of the layout both matter.
    closeButton->setDefault(true); // Enter outside the buttons closes the window

    auto* budgetRow = new QHBoxLayout;
    budgetRow->addWidget(budgetCaption);
    budgetRow->addWidget(budgetLabel_, 1);

    auto* viewPane = new QWidget(this);
    auto* viewLayout = new QVBoxLayout(viewPane);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(viewCaption);
    viewLayout->addWidget(sectionsView_, 1);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(viewPane);
    splitter->addWidget(sideTabs_);
    // Extra width is shared three to two in favour of the description.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(sectionCaptionLabel);
    buttonRow->addWidget(sectionCombo_);
    buttonRow->addWidget(copySectionButton_);
    buttonRow->addSpacing(fontMetrics().averageCharWidth() * 3);
    buttonRow->addWidget(copyJsonButton_);
    buttonRow->addWidget(saveJsonButton_);
    buttonRow->addStretch(1);
    buttonRow->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(refusalLabel_);
    layout->addLayout(budgetRow);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonRow);

    // Each call puts its second widget right after its first, so the chain is built from front to
    // back. showOtherTabs continues it from findingsList_.
    setTabOrder(sectionsView_, sectionCombo_);
    setTabOrder(sectionCombo_, copySectionButton_);
    setTabOrder(copySectionButton_, copyJsonButton_);
    setTabOrder(copyJsonButton_, saveJsonButton_);
    setTabOrder(saveJsonButton_, sideTabs_);
    setTabOrder(sideTabs_, findingsList_);

    // The index is -1 when nothing is selected, and the cast would turn that into a huge number.
    // showSections and followCursor block this signal while they set the list, so scrolling
    // follows only a choice by the user or through selectSection.
    connect(sectionCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            sectionsView_->scrollToAnchor(sectionAnchor(static_cast<std::size_t>(index)));
    });
    connect(sectionsView_, &QTextBrowser::cursorPositionChanged, this,
            &AllegroDescriptionDialog::followCursor);
    connect(copySectionButton_, &QPushButton::clicked, this,
            &AllegroDescriptionDialog::copySelectedSection);
    connect(copyJsonButton_, &QPushButton::clicked, this, &AllegroDescriptionDialog::copyJson);
    connect(saveJsonButton_, &QPushButton::clicked, this, &AllegroDescriptionDialog::saveJson);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // Roomy, but never larger than the screen it opens on (1366×768 included).
    const QFontMetrics metrics(font());
    // With characters 7 wide and 16 high this is 1190×736. On a screen with 1366×728 available, 92
    // percent is 1257×670, so the window opens at 1190×670.
    QSize size(metrics.averageCharWidth() * 170, metrics.height() * 46);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.92);
    resize(size);
    setMinimumSize(metrics.averageCharWidth() * 80, metrics.height() * 22);
}

// Shows the conversion in a modal window and returns when it closes. Any outcome other than
// Converted is first reported in a message. After EmptyMainHeader that is all, while other
// refusals still open the window, with the JSON buttons disabled, so the user can read the
// findings. The outcome is read before the conversion is moved into the dialog. An empty send
// means that no sending button is added.
void AllegroDescriptionDialog::open(QWidget* parent, allegro::Conversion conversion,
                                    const std::function<void()>& send) {
    if (conversion.outcome != allegro::Outcome::Converted)
        showInformation(parent, utf8ToQString(conversion.refusal));
    if (conversion.outcome == allegro::Outcome::EmptyMainHeader)
        return;
    AllegroDescriptionDialog dialog(parent);
    dialog.setConversion(std::move(conversion));
    if (send)
        dialog.offerSending(send);
    dialog.exec();
}

// Adds the sending button to a window that is already built. It relies on the close button sitting
// in a box layout somewhere inside the dialog's own.
void AllegroDescriptionDialog::offerSending(const std::function<void()>& send) {
    auto* closeButton = findChild<QPushButton*>(QStringLiteral("closeButton"));
    QBoxLayout* row = rowHolding(layout(), closeButton);
    auto* sendButton = new QPushButton(QStringLiteral("Wyślij do &Allegro..."), this);
    sendButton->setObjectName(QStringLiteral("sendToAllegroButton"));
    // Inserting at the close button's index pushes that button one place to the right, so the new
    // one stands just before it, after the stretch.
    row->insertWidget(row->indexOf(closeButton), sendButton);
    setTabOrder(sendButton, closeButton);
    // The function is captured by value, so the button keeps its own copy whatever happens to the
    // caller's.
    connect(sendButton, &QPushButton::clicked, this, [this, send] {
        // accept() comes first so that this window is hidden before send() opens anything. It only
        // asks exec() to end, so the dialog still exists while send() runs, and open() returns
        // after that.
        accept();
        send();
    });
}

// Stores the conversion before anything else, because the show functions and the copy and save
// slots all read conversion_. A refused conversion still has its limits, sections and findings
// shown. Only the JSON buttons are disabled.
void AllegroDescriptionDialog::setConversion(allegro::Conversion conversion) {
    conversion_ = std::move(conversion);
    // Allegro would refuse the whole offer, so no JSON leaves the window.
    const bool refused = conversion_.outcome != allegro::Outcome::Converted;
    refusalLabel_->setText(utf8ToQString(conversion_.refusal));
    refusalLabel_->setVisible(refused);
    copyJsonButton_->setEnabled(!refused);
    saveJsonButton_->setEnabled(!refused);
    budgetLabel_->setText(
        utf8ToQString(allegro::budgetLine(allegro::budgetOf(conversion_.description))));
    showSections();
    showFindings();
    showOtherTabs();
}

// Draws all sections as one document, records where each begins and then refills the section list.
// The order matters: the starts can be read only from the finished document.
void AllegroDescriptionDialog::showSections() {
    const std::vector<Section>& sections = conversion_.description.sections;
    QString html;
    QStringList captions;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // The rule goes between sections only, so three sections get two rules.
        if (i > 0)
            html += QStringLiteral("<hr/>");
        html += sectionHtml(sections[i], i);
        captions << sectionCaption(sections[i], i);
    }
    {
        // Setting the HTML can move the cursor, which would run followCursor against the starts of
        // the previous document. The inner scope lets the view's signals through again right
        // afterwards.
        const QSignalBlocker blocker(sectionsView_);
        sectionsView_->setHtml(html);
    }

    // Where each section starts in the drawn document, for following the cursor.
    sectionStarts_.assign(sections.size(), 0);
    // The browser keeps an anchor's name in the character format of the text it encloses, so the
    // search goes through every fragment of every block.
    const QTextDocument* document = sectionsView_->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            for (const QString& name : fragment.fragment().charFormat().anchorNames()) {
                // Text items may bring anchors of their own, and those without the prefix are
                // passed over.
                if (!name.startsWith(SectionAnchorPrefix))
                    continue;
                // "sekcja-3" gives 3 and fills sectionStarts_[2]. Text that is not a number gives
                // 0, which the range check below rejects together with numbers beyond the last
                // section.
                const int number = name.sliced(SectionAnchorPrefix.size()).toInt();
                if (number >= 1 && static_cast<std::size_t>(number) <= sections.size())
                    sectionStarts_[static_cast<std::size_t>(number - 1)] =
                        fragment.fragment().position();
            }

    // Stays in force to the end of the function, because clearing and filling the list changes its
    // index and each change would scroll the view.
    const QSignalBlocker blocker(sectionCombo_);
    sectionCombo_->clear();
    sectionCombo_->addItems(captions);
    sectionCombo_->setCurrentIndex(captions.isEmpty() ? -1 : 0);
    copySectionButton_->setEnabled(!captions.isEmpty());
}

// Lists one row for each finding, with the field's caption in front when there is one.
void AllegroDescriptionDialog::showFindings() {
    findingsList_->clear();
    for (const allegro::Finding& finding : conversion_.findings) {
        const QString caption = utf8ToQString(finding.fieldCaption);
        const QString text = utf8ToQString(finding.text);
        findingsList_->addItem(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
    }
    if (conversion_.findings.empty())
        findingsList_->addItem(QStringLiteral("Bez uwag: cały opis przeszedł bez zmian."));
    // Counted from the findings and not from the rows, so with none the title says 0 although the
    // list holds the "Bez uwag" row.
    sideTabs_->setTabText(0, QStringLiteral("&Uwagi (%1)").arg(conversion_.findings.size()));
}

// Rebuilds the whole page, so it can run again for another conversion.
void AllegroDescriptionDialog::showOtherTabs() {
    // takeAt() hands the item over, so both it and its widget are deleted here. The stretch at the
    // end has no widget, and deleting null does nothing. A group box takes its text and button
    // with it.
    while (QLayoutItem* item = otherTabsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* intro = new QLabel(
        QStringLiteral("Tych danych Allegro nie przyjmuje w opisie przedmiotu. Wpisz je w "
                       "odpowiednich zakładkach oferty lub ustawieniach konta."),
        otherTabsPage_);
    intro->setWordWrap(true);
    otherTabsLayout_->addWidget(intro);
    if (conversion_.otherTabs.empty())
        otherTabsLayout_->addWidget(
            new QLabel(QStringLiteral("Formularz nie zawiera takich danych."), otherTabsPage_));

    // The last widget in the keyboard's order so far. Each box adds its text and then its button,
    // so Tab goes through the page from top to bottom.
    QWidget* previous = findingsList_;
    const QFontMetrics metrics(font());
    for (std::size_t i = 0; i < conversion_.otherTabs.size(); ++i) {
        const QString title = utf8ToQString(conversion_.otherTabs[i].title);
        auto* box = new QGroupBox(title, otherTabsPage_);
        box->setObjectName(QStringLiteral("otherTab%1").arg(i));
        auto* text = new QPlainTextEdit(utf8ToQString(conversion_.otherTabs[i].text), box);
        text->setObjectName(QStringLiteral("otherTabText"));
        text->setReadOnly(true);
        text->setAccessibleName(title);
        // Tab moves on to the copy button instead of being kept by the text box.
        text->setTabChangesFocus(true);
        // As tall as its text, within reason, so a tab's text is read without scrolling.
        const int lines = static_cast<int>(
            std::clamp<qsizetype>(text->toPlainText().count(QLatin1Char('\n')) + 1, 2, 12));
        // The line count is held between 2 and 12: one line still gets the height of two, and
        // thirty lines get twelve and a scroll bar. Frame and document margin are added twice, for
        // top and bottom, plus 4 pixels to spare.
        text->setFixedHeight(metrics.lineSpacing() * lines + 2 * text->frameWidth() +
                             static_cast<int>(2 * text->document()->documentMargin()) + 4);
        auto* copy = new QPushButton(QStringLiteral("Kopiuj"), box);
        copy->setAccessibleName(QStringLiteral("Kopiuj: %1").arg(title));
        copy->setObjectName(QStringLiteral("copyOtherTabButton"));
        // Captures the index and not the text, so the text is looked up in conversion_ when the
        // button is clicked.
        connect(copy, &QPushButton::clicked, this, [this, i] { copyOtherTab(i); });
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(text);
        boxLayout->addWidget(copy, 0, Qt::AlignLeft);
        otherTabsLayout_->addWidget(box);
        setTabOrder(previous, text);
        setTabOrder(text, copy);
        previous = copy;
    }
    if (!conversion_.otherTabs.empty()) {
        auto* copyAll = new QPushButton(QStringLiteral("Kopiuj &cały arkusz"), otherTabsPage_);
        copyAll->setAccessibleName(QStringLiteral("Kopiuj cały arkusz pozostałych zakładek"));
        copyAll->setObjectName(QStringLiteral("copyOtherTabsSheetButton"));
        connect(copyAll, &QPushButton::clicked, this, [this] {
            auto* mime = new QMimeData;
            mime->setText(utf8ToQString(allegro::otherTabsSheet(conversion_.otherTabs)));
            putOnClipboard(mime);
        });
        otherTabsLayout_->addWidget(copyAll, 0, Qt::AlignLeft);
        setTabOrder(previous, copyAll);
    }
    // Takes up the spare height, so the boxes stay together at the top of the page.
    otherTabsLayout_->addStretch(1);
}

// Returns -1 when there are no sections, so callers have to check before using it as an index.
int AllegroDescriptionDialog::selectedSection() const {
    return sectionCombo_->currentIndex();
}

// Goes through the list, whose change signal then scrolls the view. Selecting the section that is
// already current sends no signal and so does not scroll.
void AllegroDescriptionDialog::selectSection(int index) {
    sectionCombo_->setCurrentIndex(index);
}

// Selects the section that holds the cursor. upper_bound finds the first start beyond the cursor,
// and the section before it is the one wanted. With starts 0, 120 and 300 and the cursor at 150 it
// finds 300, index 2, so section 1 is selected. A cursor exactly at 120 also belongs to section 1.
void AllegroDescriptionDialog::followCursor() {
    const int position = sectionsView_->textCursor().position();
    const auto after = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), position);
    // Either there are no sections or the cursor stands before the first one, and the selection is
    // left alone.
    if (after == sectionStarts_.begin())
        return;
    const QSignalBlocker blocker(sectionCombo_); // the view stays where the user clicked
    sectionCombo_->setCurrentIndex(static_cast<int>(after - sectionStarts_.begin()) - 1);
}

void AllegroDescriptionDialog::copySelectedSection() {
    const int index = selectedSection();
    const std::vector<Section>& sections = conversion_.description.sections;
    if (index < 0 || static_cast<std::size_t>(index) >= sections.size())
        return;
    const auto [html, text] = sectionClip(sections[static_cast<std::size_t>(index)]);
    auto* mime = new QMimeData;
    // A section of pictures has no HTML, so only its addresses are offered, as plain text.
    if (!html.isEmpty())
        mime->setHtml(html);
    mime->setText(text);
    putOnClipboard(mime);
}

void AllegroDescriptionDialog::copyJson() {
    // Repeats the rule behind the disabled button, so a refused conversion gives no JSON however
    // this slot is reached.
    if (conversion_.outcome != allegro::Outcome::Converted)
        return;
    const std::string json = allegro::toJson(conversion_.description);
    auto* mime = new QMimeData;
    mime->setText(utf8ToQString(json));
    // The same JSON is offered in two forms: as text for ordinary pasting, and as bytes for
    // programs that ask for application/json.
    mime->setData(QStringLiteral("application/json"), utf8Bytes(json));
    putOnClipboard(mime);
}

void AllegroDescriptionDialog::saveJson() {
    // The same condition as in copyJson, checked before the user is asked for a file name.
    if (conversion_.outcome != allegro::Outcome::Converted)
        return;
    const QString fileName = interaction().saveFileName(this, QStringLiteral("Plik JSON (*.json)"));
    // An empty name means that the user cancelled the choice, so nothing is written or reported.
    if (fileName.isEmpty())
        return;
    // The JSON is made again from conversion_ by the same call as in copyJson, so the file and the
    // clipboard get the same content.
    showFileError(this, writeFileAtomically(pathFromQString(fileName),
                                            allegro::toJson(conversion_.description),
                                            FileKind::RegularOnly));
}

// The index was fixed when the button was made, so it is checked against the tabs held now.
void AllegroDescriptionDialog::copyOtherTab(std::size_t index) {
    if (index >= conversion_.otherTabs.size())
        return;
    auto* mime = new QMimeData;
    mime->setText(utf8ToQString(conversion_.otherTabs[index].text));
    putOnClipboard(mime);
}

} // namespace targomat
