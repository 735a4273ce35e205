// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/marketplace/AllegroDescriptionDialog.h"

#include "marketplace/AllegroRules.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/marketplace/AllegroSections.h"
#include "ui_allegrodescriptiondialog.h"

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
#include <memory>
#include <utility>

namespace targomat {
namespace {

using allegro::Item;
using allegro::ItemType;
using allegro::Section;

// Presents one finished conversion in a dialog and hands parts of it to the clipboard or to a file
// writer. `open` is the modal way in: it reports a refusal, fills the window through
// `setConversion` and returns the box of the form behind an activated note. `setConversion` stores
// the conversion and then draws the sections, notes, other tabs and picture warning from it; the
// copy and save commands later read the same stored conversion by index. The section list and the
// drawn document follow each other through `sectionStarts_`, with signals blocked wherever one
// would drive the other back.
constexpr int FieldRole = Qt::UserRole;

// What one section gives to Allegro's own editor: the HTML of its text, and the same as plain
// text; a section of pictures only gives their addresses.
std::pair<QString, QString> sectionClip(const Section& section) {
    QString html;
    QStringList addresses;
    for (const Item& item : section.items) {
        if (item.type == ItemType::Text)
            html += utf8ToQString(item.content);
        else
            addresses << utf8ToQString(item.url);
    }
    // The addresses are used just when no text item gave any HTML; a section with both text and a
    // picture gives its text alone. The empty first half of the pair tells `copySelectedSection`
    // to offer no HTML.
    if (html.isEmpty())
        return {QString(), addresses.join(QLatin1Char('\n'))};
    // One line a paragraph, heading or list item; list items keep a bullet or their number, which
    // the plain text of a document would drop.
    QTextDocument document;
    document.setHtml(html);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block outside a list has no QTextList and gets no mark. `itemNumber` counts from 0, so
        // the first item of a decimal list becomes "1. "; a list of another style gets a bullet.
        const QTextList* list = block.textList();
        const QString mark = list == nullptr ? QString()
                             : list->format().style() == QTextListFormat::ListDecimal
                                 ? QStringLiteral("%1. ").arg(list->itemNumber(block) + 1)
                                 : QStringLiteral("• ");
        lines << mark + block.text();
    }
    return {html, lines.join(QLatin1Char('\n'))};
}

// The clipboard takes ownership of `mime`, so a caller must neither delete it nor touch it
// afterwards.
void putOnClipboard(QMimeData* mime) {
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

AllegroDescriptionDialog::AllegroDescriptionDialog(QWidget* parent, SaveFile save)
    : QDialog(parent), ui_(std::make_unique<Ui::AllegroDescriptionDialog>()),
      save_(std::move(save)) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ui_->refusalLabel->hide();
    ui_->foreignPicturesLabel->hide();
    // The tab bar is a widget of its own and takes the keyboard focus, so it needs the name given
    // to the tab widget.
    ui_->sideTabs->tabBar()->setAccessibleName(ui_->sideTabs->accessibleName());
    // An empty `save_` means the caller offers no way to write files, so the button is not shown
    // at all.
    ui_->saveJsonButton->setVisible(static_cast<bool>(save_));

    // Choosing a section scrolls the view to its caption. The index is -1 when the list has no
    // selection, and then there is no anchor to go to.
    connect(ui_->sectionCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ui_->sectionsView->scrollToAnchor(
                allegroSectionAnchor(static_cast<std::size_t>(index)));
    });
    connect(ui_->sectionsView, &QTextBrowser::cursorPositionChanged, this,
            &AllegroDescriptionDialog::followCursor);
    connect(ui_->copySectionButton, &QPushButton::clicked, this,
            &AllegroDescriptionDialog::copySelectedSection);
    connect(ui_->copyJsonButton, &QPushButton::clicked, this, &AllegroDescriptionDialog::copyJson);
    connect(ui_->saveJsonButton, &QPushButton::clicked, this, &AllegroDescriptionDialog::saveJson);
    // Closing this way leaves `chosen_` unset, so `open` returns no field.
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->findingsList, &QListWidget::itemActivated, this,
            &AllegroDescriptionDialog::findingActivated);

    // Roomy, but never larger than the screen it opens on (1366×768 included).
    const QFontMetrics metrics(font());
    // Measured in characters and lines of the window's font, so the window grows with a larger
    // font.
    QSize size(metrics.averageCharWidth() * 170, metrics.height() * 46);
    // There may be no screen to ask. The factor leaves room for the window frame: with 1000 pixels
    // of free width the window gets at most 920.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.92);
    resize(size);
    setMinimumSize(metrics.averageCharWidth() * 80, metrics.height() * 22);
}

// Defined here because `ui_` points to a type the header merely declares; deleting it needs the
// full type from the generated header.
AllegroDescriptionDialog::~AllegroDescriptionDialog() = default;

// The dialog lives on the stack for the length of `exec`, so the chosen field is read before it
// goes. An empty main header ends the call after the message; any other refusal goes on to the
// window, where `setConversion` disables the JSON buttons.
std::optional<PageField> AllegroDescriptionDialog::open(QWidget* parent,
                                                        allegro::Conversion conversion,
                                                        SaveFile save,
                                                        const std::function<void()>& send) {
    if (conversion.outcome != allegro::Outcome::Converted)
        showInformation(parent, utf8ToQString(conversion.refusal));
    if (conversion.outcome == allegro::Outcome::EmptyMainHeader)
        return std::nullopt;
    AllegroDescriptionDialog dialog(parent, std::move(save));
    dialog.setConversion(std::move(conversion));
    if (send)
        dialog.offerSending(send);
    dialog.exec();
    return dialog.chosenField();
}

// Adds the button just before the close button, in the row as well as in the tab order. Each call
// adds another button, so call it once per dialog. The lambda keeps its own copy of `send`,
// independent of the caller's.
void AllegroDescriptionDialog::offerSending(const std::function<void()>& send) {
    QPushButton* closeButton = ui_->closeButton;
    QBoxLayout* row = ui_->buttonRow;
    auto* sendButton = new QPushButton(QStringLiteral("Wyślij do &Allegro..."), this);
    sendButton->setObjectName(QStringLiteral("sendToAllegroButton"));
    row->insertWidget(row->indexOf(closeButton), sendButton);
    setTabOrder(sendButton, closeButton);
    connect(sendButton, &QPushButton::clicked, this, [this, send] {
        // Accepting first hides the window before `send` opens anything of its own. `exec` returns
        // to `open` after this handler is done, so the dialog still exists while `send` runs.
        accept();
        send();
    });
}

void AllegroDescriptionDialog::setConversion(allegro::Conversion conversion) {
    // Stored before anything is drawn, because the `show...` methods below take no arguments and
    // read `conversion_`. They clear what they drew before, so a second conversion can replace the
    // first.
    conversion_ = std::move(conversion);
    // Allegro would refuse the whole offer, so no JSON leaves the window.
    const bool refused = conversion_.outcome != allegro::Outcome::Converted;
    ui_->refusalLabel->setText(utf8ToQString(conversion_.refusal));
    ui_->refusalLabel->setVisible(refused);
    ui_->copyJsonButton->setEnabled(!refused);
    ui_->saveJsonButton->setEnabled(!refused);
    const QString budget =
        utf8ToQString(allegro::budgetLine(allegro::budgetOf(conversion_.description)));
    ui_->budgetLabel->setText(budget);
    // A screen reader reads the figures with their caption.
    ui_->budgetLabel->setAccessibleName(ui_->budgetCaption->text() + QLatin1Char(' ') + budget);
    showSections();
    showFindings();
    showOtherTabs();
    showForeignPictures();
}

void AllegroDescriptionDialog::showSections() {
    const std::vector<Section>& sections = conversion_.description.sections;
    QStringList captions;
    for (std::size_t i = 0; i < sections.size(); ++i)
        captions << allegroSectionCaption(sections[i], i);
    {
        // Setting the HTML can move the cursor, and `followCursor` would then look it up in
        // `sectionStarts_` while that still holds the positions of the previous document.
        const QSignalBlocker blocker(ui_->sectionsView);
        ui_->sectionsView->setHtml(
            allegroSectionsHtml(conversion_.description, SectionsMarkup::TextBrowser));
    }

    // Where each section starts in the drawn document, for following the cursor.
    sectionStarts_.assign(sections.size(), 0);
    const QTextDocument* document = ui_->sectionsView->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            for (const QString& name : fragment.fragment().charFormat().anchorNames()) {
                // The sections' own HTML may carry other anchors; those without the prefix are
                // passed over.
                if (!name.startsWith(AllegroSectionAnchorPrefix))
                    continue;
                // Anchors count from 1, as `allegroSectionAnchor` writes them, and the vector from
                // 0: number 3 fills `sectionStarts_[2]`. `toInt` gives 0 for text that is no
                // number, which the range check below rejects, so a stray anchor cannot write
                // outside the vector.
                const int number = name.sliced(AllegroSectionAnchorPrefix.size()).toInt();
                if (number >= 1 && static_cast<std::size_t>(number) <= sections.size())
                    sectionStarts_[static_cast<std::size_t>(number - 1)] =
                        fragment.fragment().position();
            }

    // Clearing and refilling the list changes its current index several times; unblocked, each
    // change could scroll the view.
    const QSignalBlocker blocker(ui_->sectionCombo);
    ui_->sectionCombo->clear();
    ui_->sectionCombo->addItems(captions);
    ui_->sectionCombo->setCurrentIndex(captions.isEmpty() ? -1 : 0);
    ui_->copySectionButton->setEnabled(!captions.isEmpty());
}

void AllegroDescriptionDialog::showFindings() {
    ui_->findingsList->clear();
    for (const allegro::Finding& finding : conversion_.findings) {
        const QString text = utf8ToQString(finding.text);
        // Passing the list as parent both appends the item and gives the list its ownership. A
        // note on the whole page has no box to name, so its text stands without a caption.
        auto* item = new QListWidgetItem(finding.field == PageField::WholePage
                                             ? text
                                             : utf8ToQString(fieldCaptionUtf8(finding.field)) +
                                                   QStringLiteral(": ") + text,
                                         ui_->findingsList);
        // `findingActivated` reads the field back from here. The line for an empty list, added
        // below, carries no such data and so does nothing when activated.
        item->setData(FieldRole, static_cast<int>(finding.field));
    }
    if (conversion_.findings.empty())
        ui_->findingsList->addItem(QStringLiteral("Bez uwag: cały opis przeszedł bez zmian."));
    // The count comes from the findings and not from the list's rows, so the "Bez uwag" line is
    // not counted and the tab shows 0.
    ui_->sideTabs->setTabText(0, QStringLiteral("&Uwagi (%1)").arg(conversion_.findings.size()));
}

// Pictures outside Allegro stay in the JSON, which Allegro refuses until they are on Allegro: said
// above the JSON buttons, where the seller looks before taking it.
void AllegroDescriptionDialog::showForeignPictures() {
    // An address counts as Allegro's when it contains the host's name anywhere; each entry of
    // `images` is counted, repeated ones too.
    qsizetype foreign = 0;
    for (const std::string& image : conversion_.description.images)
        if (image.find(allegro::rules::AllegroPictureHost) == std::string::npos)
            ++foreign;
    ui_->foreignPicturesLabel->setVisible(foreign > 0);
    ui_->foreignPicturesLabel->setText(
        foreign == 0 ? QString()
                     : QStringLiteral("Uwaga: zdjęcia spoza serwera Allegro (%1) zostają w JSON, "
                                      "ale Allegro odrzuci opis, dopóki nie dodasz ich do galerii "
                                      "oferty i nie wstawisz adresów skopiowanych z galerii.")
                           .arg(foreign));
}

void AllegroDescriptionDialog::findingActivated(QListWidgetItem* item) {
    const QVariant field = item->data(FieldRole);
    if (!field.isValid())
        return; // the "no notes" line
    // Set before `accept` ends the `exec` in `open`, which reads the field right after. A note on
    // the whole page is returned as `PageField::WholePage`, not as an empty optional.
    chosen_ = static_cast<PageField>(field.toInt());
    accept();
}

void AllegroDescriptionDialog::showOtherTabs() {
    // `takeAt` hands over the layout item but not its widget, which still belongs to the page, so
    // both are deleted. For the stretch at the end `widget()` is null, and deleting null does
    // nothing.
    while (QLayoutItem* item = ui_->otherTabsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* intro = new QLabel(
        QStringLiteral("Tych danych Allegro nie przyjmuje w opisie przedmiotu. Wpisz je w "
                       "odpowiednich zakładkach oferty lub ustawieniach konta."),
        ui_->otherTabsPage);
    intro->setWordWrap(true);
    ui_->otherTabsLayout->addWidget(intro);
    if (conversion_.otherTabs.empty())
        ui_->otherTabsLayout->addWidget(
            new QLabel(QStringLiteral("Formularz nie zawiera takich danych."), ui_->otherTabsPage));

    // The tab order is chained from here: notes list, then each box's text and its copy button,
    // then the button for the whole sheet.
    QWidget* previous = ui_->findingsList;
    const QFontMetrics metrics(font());
    for (std::size_t i = 0; i < conversion_.otherTabs.size(); ++i) {
        const QString title = utf8ToQString(conversion_.otherTabs[i].title);
        auto* box = new QGroupBox(title, ui_->otherTabsPage);
        box->setObjectName(QStringLiteral("otherTab%1").arg(i));
        auto* text = new QPlainTextEdit(utf8ToQString(conversion_.otherTabs[i].text), box);
        text->setObjectName(QStringLiteral("otherTabText"));
        text->setReadOnly(true);
        text->setAccessibleName(title);
        // The Tab key then leaves the text field, so the keyboard can reach the copy button.
        text->setTabChangesFocus(true);
        // At least as tall as its text, within reason, so a tab's text is read without
        // scrolling; a taller window gives the boxes its room.
        const int lines = static_cast<int>(
            std::clamp<qsizetype>(text->toPlainText().count(QLatin1Char('\n')) + 1, 2, 12));
        // The line count is held between 2 and 12, so a single line still gets room for two and a
        // text of 30 lines scrolls. Frame and document margin count twice, for top and bottom: 5
        // lines of 16 pixels with a frame of 1 and a margin of 4 give 80 + 2 + 8 + 4 = 94.
        text->setMinimumHeight(metrics.lineSpacing() * lines + 2 * text->frameWidth() +
                               static_cast<int>(2 * text->document()->documentMargin()) + 4);
        auto* copy = new QPushButton(QStringLiteral("Kopiuj"), box);
        copy->setAccessibleDescription(title);
        copy->setObjectName(QStringLiteral("copyOtherTabButton"));
        // Captures the index and not the text, so the click copies what `conversion_` holds at
        // that moment.
        connect(copy, &QPushButton::clicked, this, [this, i] { copyOtherTab(i); });
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(text, 1);
        boxLayout->addWidget(copy, 0, Qt::AlignLeft);
        ui_->otherTabsLayout->addWidget(box, 1); // the boxes share the sheet's height
        setTabOrder(previous, text);
        setTabOrder(text, copy);
        previous = copy;
    }
    if (!conversion_.otherTabs.empty()) {
        auto* copyAll = new QPushButton(QStringLiteral("Kopiuj &cały arkusz"), ui_->otherTabsPage);
        copyAll->setAccessibleDescription(QStringLiteral("Arkusz pozostałych zakładek"));
        copyAll->setObjectName(QStringLiteral("copyOtherTabsSheetButton"));
        connect(copyAll, &QPushButton::clicked, this, [this] {
            auto* mime = new QMimeData;
            mime->setText(utf8ToQString(allegro::otherTabsSheet(conversion_.otherTabs)));
            putOnClipboard(mime);
        });
        ui_->otherTabsLayout->addWidget(copyAll, 0, Qt::AlignLeft);
        setTabOrder(previous, copyAll);
    } else {
        // With no boxes to share the height, the stretch keeps the two labels at the top of the
        // page.
        ui_->otherTabsLayout->addStretch(1);
    }
}

int AllegroDescriptionDialog::selectedSection() const {
    return ui_->sectionCombo->currentIndex();
}

// The change of index also scrolls the view, through the connection made in the constructor.
void AllegroDescriptionDialog::selectSection(int index) {
    ui_->sectionCombo->setCurrentIndex(index);
}

void AllegroDescriptionDialog::followCursor() {
    const int position = ui_->sectionsView->textCursor().position();
    // Finds the first section starting after the cursor; the one before it holds the cursor. With
    // starts 0, 120 and 300, position 150 gives index 2, less one is section 1; position 120 gives
    // section 1 too, as equal starts are passed. The starts must ascend, as they do when the
    // sections are drawn in order.
    const auto after = std::upper_bound(sectionStarts_.begin(), sectionStarts_.end(), position);
    // The cursor stands before the first caption, or there are no sections: the selection stays as
    // it is.
    if (after == sectionStarts_.begin())
        return;
    const QSignalBlocker blocker(ui_->sectionCombo); // the view stays where the user clicked
    ui_->sectionCombo->setCurrentIndex(static_cast<int>(after - sectionStarts_.begin()) - 1);
}

void AllegroDescriptionDialog::copySelectedSection() {
    const int index = selectedSection();
    const std::vector<Section>& sections = conversion_.description.sections;
    // The sign is checked before the cast, since -1 as an unsigned size would be a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= sections.size())
        return;
    const auto [html, text] = sectionClip(sections[static_cast<std::size_t>(index)]);
    auto* mime = new QMimeData;
    // A section of pictures puts plain addresses on the clipboard, with no empty HTML that a
    // target might prefer over them.
    if (!html.isEmpty())
        mime->setHtml(html);
    mime->setText(text);
    putOnClipboard(mime);
}

void AllegroDescriptionDialog::copyJson() {
    // The button is disabled for a refused conversion, but the command is public and can be called
    // without it.
    if (conversion_.outcome != allegro::Outcome::Converted)
        return;
    // Twice the description's size in memory: the command ends with a "Błąd" box when it runs out.
    actGuarded(this, [this] {
        const std::string json = allegro::toJson(conversion_.description);
        // Held by a unique pointer while the copies are made, so running out of memory halfway
        // does not leak it; `release` then passes it to the clipboard. The same JSON goes in
        // twice, as text for pasting into an editor and as UTF-8 bytes under its own type.
        auto mime = std::make_unique<QMimeData>();
        mime->setText(utf8ToQString(json));
        mime->setData(QStringLiteral("application/json"), utf8Bytes(json));
        putOnClipboard(mime.release());
    });
}

void AllegroDescriptionDialog::saveJson() {
    if (conversion_.outcome != allegro::Outcome::Converted)
        return;
    if (!save_)
        return;
    const QString fileName = interaction().saveFileName(this, QStringLiteral("Plik JSON (*.json)"));
    // An empty name means the user cancelled. The JSON is built after this point, so cancelling
    // costs nothing.
    if (fileName.isEmpty())
        return;
    std::string json;
    // When building the JSON fails, the command stops before `save_`, so no partial or empty file
    // is written over the chosen one.
    if (!actGuarded(this, [&] { json = allegro::toJson(conversion_.description); }))
        return;
    showFileError(this, save_(pathFromQString(fileName), json));
}

void AllegroDescriptionDialog::copyOtherTab(std::size_t index) {
    if (index >= conversion_.otherTabs.size())
        return;
    auto* mime = new QMimeData;
    mime->setText(utf8ToQString(conversion_.otherTabs[index].text));
    putOnClipboard(mime);
}

} // namespace targomat
