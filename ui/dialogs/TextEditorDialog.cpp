// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/TextEditorDialog.h"

#include "ui/common/SignalClose.h"

#include "tools/InsertCommands.h"
#include "tools/Palette.h"
#include "ui/common/ColorLabel.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/common/ScreenFit.h"
#include "ui/common/WheelGuard.h"

#include "ui_texteditordialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace targomat {
namespace {

constexpr int FontSizeCount = 100;

// Caption of group box 1245 and of label 1244 per mode, and which control sets the mode enables;
// font, size, style, text colour and the text box stay enabled in every mode.
struct ModeLayout {
    const char16_t* textCaption;
    const char16_t* colorCaption;
    bool alignment;
    bool marquee;
    bool link;
};

constexpr std::array<ModeLayout, 3> ModeLayouts = {{
    {u"Wpisz tekst:", u"Kolor tekstu", true, false, false},
    {u"Wpisz treść neonu:", u"Kolor neonu", false, true, false},
    {u"Wpisz tytuł linku:", u"Kolor linku", true, false, true},
}};

QString collapseCaption() {
    return QStringLiteral("Zwiń");
}
QString expandCaption() {
    return QStringLiteral("Rozwiń");
}

// A line typed into a box becomes CR LF, as the description keeps it.
std::string boxText(const QPlainTextEdit* box) {
    return fromBoxDocument(*box->document());
}

void showBoxText(QPlainTextEdit* box, const std::string& value) {
    if (boxText(box) == value)
        return; // keeps the caret and the scroll position of an unchanged box
    box->setPlainText(toBoxText(value));
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
}

void showLineText(QLineEdit* edit, const QString& value) {
    if (edit->text() != value)
        edit->setText(value);
}

// A whole number as the platform's number exchange takes it: blanks around, an optional sign.
std::optional<int> wholeNumber(const QString& entry) {
    std::string digits = entry.trimmed().toStdString();
    if (!digits.empty() && digits.front() == '+')
        digits.erase(0, 1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [rest, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || rest != end)
        return std::nullopt;
    return value;
}

// The entries of the font list sorted without regard to case, as the list shows them.
std::vector<QString> sortedFontNames() {
    std::vector<QString> names;
    for (const std::string& name : editorFontNames())
        names.push_back(toQString(name));
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

} // namespace

TextEditorDialog::TextEditorDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TextEditorDialog>()), palette_(this),
      imageDialog_(this) {
    ui_->setupUi(this);
    connect(ui_->generatedCodeEdit, &QPlainTextEdit::textChanged, this,
            &TextEditorDialog::collectedChanged);
    // The designed form goes into a scroll area, so a small screen (a laptop at 150 %) still
    // reaches every control; the form keeps its fixed layout inside.
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("editorContents"));
    contents->setLayout(layout()); // takes the form's layout and its controls from the dialog
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("editorScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(contents);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    for (const QString& name : sortedFontNames())
        ui_->fontNameCombo->addItem(name);
    for (int size = 1; size <= FontSizeCount; ++size)
        ui_->fontSizeCombo->addItem(QString::number(size));
    // Measured from their entries at once, not at the first showing, so the editor's size is
    // known before it is shown.
    for (QComboBox* list : {ui_->fontNameCombo, ui_->fontSizeCombo})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    takeWheelOnlyWithFocus(this);
    makeColorLabel(ui_->textColorLabel);
    makeColorLabel(ui_->marqueeBackgroundLabel);
    // Enter on a focused button presses that button; elsewhere it presses "Dodaj".
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->window() == this)
            button->setAutoDefault(true);

    // The values of the radio groups, in the order of the fields' enumerations.
    const auto number = [](QButtonGroup* group, std::initializer_list<QAbstractButton*> buttons) {
        int value = 0;
        for (QAbstractButton* button : buttons)
            group->setId(button, value++);
    };
    number(ui_->alignmentButtons, {ui_->alignLeftButton, ui_->alignRightButton,
                                   ui_->alignCenterButton, ui_->alignJustifyButton});
    number(ui_->modeButtons, {ui_->formattedTextRadio, ui_->marqueeRadio, ui_->linkRadio});
    number(ui_->directionButtons, {ui_->directionLeftRadio, ui_->directionRightRadio});
    number(ui_->behaviourButtons, {ui_->scrollRadio, ui_->slideRadio, ui_->alternateRadio});

    ui_->textEdit->installEventFilter(this);

    connect(ui_->modeButtons, &QButtonGroup::idClicked, this, &TextEditorDialog::modeClicked);
    connect(ui_->textColorButton, &QPushButton::clicked, this,
            [this] { pickInto(settings_.textColor); });
    connect(ui_->marqueeBackgroundButton, &QPushButton::clicked, this,
            [this] { pickInto(settings_.marqueeBackgroundColor); });
    connect(ui_->addButton, &QPushButton::clicked, this, &TextEditorDialog::addSnippet);
    connect(ui_->lineBreakButton, &QPushButton::clicked, this, &TextEditorDialog::addLineBreak);
    connect(ui_->addImageButton, &QPushButton::clicked, this, &TextEditorDialog::addImage);
    connect(ui_->galleryButton, &QPushButton::clicked, this, &TextEditorDialog::galleryClicked);
    connect(ui_->collapseButton, &QPushButton::clicked, this, &TextEditorDialog::toggleCollapsed);
    connect(ui_->saveAndCloseButton, &QPushButton::clicked, this, &TextEditorDialog::saveAndClose);

    resetForOpening();
    refreshForm();
    applyModeLayout();
}

TextEditorDialog::~TextEditorDialog() = default;

bool TextEditorDialog::run() {
    resetForOpening();
    refreshForm();
    applyModeLayout();
    ui_->galleryButton->setEnabled(!galleryInserted_);
    setExpanded(true);
    ui_->textEdit->setFocus();
    // Left without "Zapisz i zamknij", the marker ticked in this opening never reaches the
    // description, so the editor must not remember one either.
    const bool galleryAtOpening = galleryInserted_;
    if (exec() == QDialog::Accepted)
        return true;
    setGalleryInserted(galleryAtOpening);
    return false;
}

const std::string& TextEditorDialog::generatedCode() const {
    return generatedCode_;
}

std::string TextEditorDialog::collectedText() const {
    return boxText(ui_->generatedCodeEdit);
}

bool TextEditorDialog::galleryInserted() const {
    return galleryInserted_;
}

void TextEditorDialog::setGalleryInserted(bool inserted) {
    galleryInserted_ = inserted;
    ui_->galleryButton->setChecked(inserted);
    ui_->galleryButton->setEnabled(!inserted);
}

bool TextEditorDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the text box does not break the line: it presses "Dodaj".
    if (watched == ui_->textEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui_->addButton->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TextEditorDialog::resetForOpening() {
    SnippetSettings fresh;
    fresh.fontName = defaultEditorFont();
    fresh.textColor = std::move(settings_.textColor);
    fresh.marqueeBackgroundColor = std::move(settings_.marqueeBackgroundColor);
    fresh.linkAddress = std::move(settings_.linkAddress);
    settings_ = std::move(fresh);
    generatedCode_.clear();
}

bool TextEditorDialog::readForm() {
    // The speed fields first: a rejected entry leaves every field as it was.
    const struct {
        QLineEdit* edit;
        const char16_t* label;
    } speedFields[] = {{ui_->scrollDelayEdit, u"Opóźnienie"}, {ui_->scrollAmountEdit, u"Wielkość"}};
    std::array<int, 2> speeds{};
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        const std::optional<int> value = wholeNumber(speedFields[i].edit->text());
        if (!value) {
            showInformation(this, QStringLiteral("Proszę wpisać liczbę całkowitą w polu \"%1\".")
                                      .arg(QString::fromUtf16(speedFields[i].label)));
            speedFields[i].edit->setFocus();
            speedFields[i].edit->selectAll();
            return false;
        }
        speeds[i] = *value;
    }
    settings_.scrollDelay = speeds[0];
    settings_.scrollAmount = speeds[1];

    settings_.text = boxText(ui_->textEdit);
    settings_.fontName = ui_->fontNameCombo->currentIndex() < 0
                             ? std::string()
                             : fromQString(ui_->fontNameCombo->currentText());
    settings_.fontSizeIndex = ui_->fontSizeCombo->currentIndex();
    settings_.bold = ui_->boldButton->isChecked();
    settings_.italic = ui_->italicButton->isChecked();
    settings_.underline = ui_->underlineButton->isChecked();
    settings_.alignment = static_cast<TextAlignment>(ui_->alignmentButtons->checkedId());
    settings_.mode = static_cast<EditorMode>(ui_->modeButtons->checkedId());
    settings_.direction = static_cast<MarqueeDirection>(ui_->directionButtons->checkedId());
    settings_.behaviour = static_cast<MarqueeBehaviour>(ui_->behaviourButtons->checkedId());
    settings_.linkAddress = fromQString(ui_->linkAddressEdit->text());
    generatedCode_ = boxText(ui_->generatedCodeEdit);
    galleryInserted_ = ui_->galleryButton->isChecked();
    return true;
}

void TextEditorDialog::refreshForm() {
    showBoxText(ui_->textEdit, settings_.text);
    ui_->fontNameCombo->setCurrentIndex(ui_->fontNameCombo->findText(
        toQString(settings_.fontName), Qt::MatchFixedString | Qt::MatchCaseSensitive));
    ui_->fontSizeCombo->setCurrentIndex(settings_.fontSizeIndex);
    ui_->boldButton->setChecked(settings_.bold);
    ui_->italicButton->setChecked(settings_.italic);
    ui_->underlineButton->setChecked(settings_.underline);
    ui_->alignmentButtons->button(static_cast<int>(settings_.alignment))->setChecked(true);
    ui_->modeButtons->button(static_cast<int>(settings_.mode))->setChecked(true);
    // Tab into the mode group lands on the checked mode; the others are reached with the arrows.
    for (QAbstractButton* mode : ui_->modeButtons->buttons())
        mode->setFocusPolicy(mode->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    ui_->directionButtons->button(static_cast<int>(settings_.direction))->setChecked(true);
    ui_->behaviourButtons->button(static_cast<int>(settings_.behaviour))->setChecked(true);
    showLineText(ui_->scrollDelayEdit, QString::number(settings_.scrollDelay));
    showLineText(ui_->scrollAmountEdit, QString::number(settings_.scrollAmount));
    ui_->textColorLabel->setText(toQString(settings_.textColor));
    ui_->marqueeBackgroundLabel->setText(toQString(settings_.marqueeBackgroundColor));
    showLineText(ui_->linkAddressEdit, toQString(settings_.linkAddress));
    ui_->colorCaptionLabel->setText(colorCaption_);
    showBoxText(ui_->generatedCodeEdit, generatedCode_);
    ui_->galleryButton->setChecked(galleryInserted_);
}

void TextEditorDialog::applyModeLayout() {
    const ModeLayout& layout = ModeLayouts.at(static_cast<std::size_t>(settings_.mode));
    const QString textCaption = QString::fromUtf16(layout.textCaption);
    ui_->textGroup->setTitle(textCaption);
    ui_->textGroup->setAccessibleName(textCaption);
    ui_->textEdit->setAccessibleName(textCaption);
    colorCaption_ = QString::fromUtf16(layout.colorCaption);
    // The colour label is known by what it shows the colour of.
    ui_->textColorLabel->setAccessibleName(colorCaption_);

    for (QAbstractButton* button : ui_->alignmentButtons->buttons())
        button->setEnabled(layout.alignment);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->directionLeftRadio, ui_->directionRightRadio, ui_->scrollDelayEdit,
             ui_->scrollAmountEdit, ui_->scrollRadio, ui_->slideRadio, ui_->alternateRadio,
             ui_->marqueeBackgroundButton})
        control->setEnabled(layout.marquee);
    ui_->linkAddressEdit->setEnabled(layout.link);
    refreshForm();
}

void TextEditorDialog::setExpanded(bool expanded) {
    const QString caption = expanded ? collapseCaption() : expandCaption();
    ui_->collapseButton->setText(caption);
    ui_->collapseButton->setAccessibleName(caption);
    // Everything below the bar is the collected HTML; the fixed-size layout shrinks the window.
    ui_->generatedCodeEdit->setVisible(expanded);
    scroll_->widget()->layout()->activate();
    fitToScreen();
}

void TextEditorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitToScreen(); // measured again as shown
}

void TextEditorDialog::fitToScreen() {
    // Measured as drawn: before the first showing the style has not polished the controls yet.
    ensurePolished();
    for (QWidget* control : scroll_->widget()->findChildren<QWidget*>())
        control->ensurePolished();
    for (QLayout* layout : scroll_->widget()->findChildren<QLayout*>())
        layout->invalidate();
    scroll_->widget()->layout()->invalidate();
    const QSize natural = scroll_->widget()->sizeHint();
    const QWidget* over = parentWidget() != nullptr ? parentWidget() : this;
    setFixedSize(fitOnScreen(this, natural, over->screen()->availableGeometry().size()).shown);
}

void TextEditorDialog::modeClicked() {
    if (!readForm()) {
        // The mode stays as it was, so the radios have to show it again.
        ui_->modeButtons->button(static_cast<int>(settings_.mode))->setChecked(true);
        return;
    }
    applyModeLayout();
}

void TextEditorDialog::pickInto(HtmlColor& field) {
    if (!readForm())
        return;
    if (pickColor(field, [this](HtmlColor& color) { return palette_.pick(color); }))
        refreshForm();
}

void TextEditorDialog::addSnippet() {
    if (!readForm())
        return;
    const std::optional<std::string> snippet = buildSnippet(settings_);
    if (!snippet) {
        showInformation(this, QStringLiteral("Proszę wpisać tekst."));
        return;
    }
    generatedCode_ += *snippet;
    settings_.text.clear();
    refreshForm();
    ui_->textEdit->setFocus();
}

void TextEditorDialog::addLineBreak() {
    if (!readForm())
        return;
    generatedCode_ += editorLineBreak();
    refreshForm();
}

void TextEditorDialog::addImage() {
    if (!readForm())
        return;
    if (imageDialog_.run()) {
        generatedCode_ += imageTag(imageDialog_.imageAddress());
        refreshForm();
    }
}

void TextEditorDialog::galleryClicked() {
    if (!readForm()) {
        ui_->galleryButton->setChecked(galleryInserted_);
        return;
    }
    if (galleryInserted_) {
        generatedCode_ += editorGalleryMarker();
        ui_->galleryButton->setEnabled(false);
    }
    refreshForm();
}

void TextEditorDialog::toggleCollapsed() {
    setExpanded(ui_->collapseButton->text() != collapseCaption());
}

void TextEditorDialog::reject() {
    // When the system ends the program the main form has kept the collected text already.
    if (!systemCloseUnderWay() && !boxText(ui_->generatedCodeEdit).empty() &&
        !interaction().askYesNo(this,
                                QStringLiteral("Zamknąć edytor bez przenoszenia zebranego tekstu "
                                               "do opisu? Zebrany tekst przepadnie."),
                                windowTitle()))
        return;
    QDialog::reject();
}

void TextEditorDialog::saveAndClose() {
    if (!readForm())
        return;
    if (generatedCode_.empty()) {
        showInformation(this, QStringLiteral("Nie dodałeś żadnego tekstu."));
        return;
    }
    accept();
}

} // namespace targomat
