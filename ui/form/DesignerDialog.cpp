// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/form/DesignerDialog.h"
#include "ui/preview/PreviewController.h"

#include "allegroapi/NetLoader.h"
#include "generator/PageGenerator.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"
#include "model/ColorScheme.h"
#include "model/Enumerations.h"
#include "storage/AppFiles.h"
#include "storage/ProjectFiles.h"
#include "tools/InsertCommands.h"
#include "tools/Palette.h"
#include "ui/allegro/AllegroAccountDialog.h"
#include "ui/allegro/AllegroConnection.h"
#include "ui/allegro/AllegroSendDialog.h"
#include "ui/common/ColorLabel.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/common/Resources.h"
#include "ui/common/ScreenFit.h"
#include "ui/common/WheelGuard.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/form/CaptionedList.h"
#include "ui/form/Clipboard.h"
#include "ui/form/FormDocument.h"
#include "ui/marketplace/AllegroDescriptionDialog.h"
#include "ui/marketplace/CommandWorker.h"
#include "ui/marketplace/ComplianceDialog.h"

#include "ui_designerdialog.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace targomat {
namespace {

const QString TextFileFilter = QStringLiteral("Plik tekstowy (*.txt)");

std::filesystem::path toPath(const QString& fileName) {
    return std::filesystem::path(fileName.toStdU16String());
}

void fillList(QComboBox* list, const std::vector<std::string>& entries) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(entries.size()));
    for (const std::string& entry : entries)
        texts << toQString(entry);
    list->addItems(texts);
    // The list's width is measured over all its entries, and Qt measures them once more for the
    // minimum size unless a minimum length is set. One character is less than any entry, so the
    // list shows as wide as before and the form, whose size is fixed, lays out the same.
    list->setMinimumContentsLength(1);
    // Measured from the entries at once, not again at the first showing, so the form's size is
    // known before it is shown.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

// The grid layout, nested anywhere in `layout`, that holds `widget` directly.
QGridLayout* gridHolding(QLayout* layout, QWidget* widget) {
    if (!layout)
        return nullptr;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    if (grid && grid->indexOf(widget) >= 0)
        return grid;
    for (int i = 0; i < layout->count(); ++i)
        if (QGridLayout* found = gridHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// "13 150 znaków": thousands set apart by a blank, the noun in its Polish plural form.
QString characterCount(std::size_t count) {
    QString digits = QString::number(count);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    const std::size_t lastTwo = count % 100;
    const std::size_t last = count % 10;
    const char16_t* noun = u"znaków";
    if (count == 1)
        noun = u"znak";
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        noun = u"znaki";
    return digits + u' ' + QString::fromUtf16(noun);
}

// A side dialog is made on its first use and then kept as long as the form, so it keeps its
// fields between openings.
template <class Dialog> Dialog& madeOnFirstUse(std::unique_ptr<Dialog>& dialog, QWidget* form) {
    if (!dialog)
        dialog = std::make_unique<Dialog>(form);
    return *dialog;
}

} // namespace

DesignerDialog::DesignerDialog(const std::filesystem::path& appDirectory, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DesignerDialog>()), rightClickTextDialog_(this),
      objectAddressesDialog_(this) {
    initResources();
    ui_->setupUi(this);
    layout()->setMenuBar(ui_->menuBar);
    // A line that confirms what the last command did, without a box to click away.
    statusLine_ = new QStatusBar(this);
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setSizeGripEnabled(false);
    // An error stays here, whole and wrapped, until it is mended or put away; the status line's
    // next message does not replace it.
    errorLine_ = new QWidget(this);
    errorLine_->setObjectName(QStringLiteral("errorLine"));
    auto* errorLayout = new QHBoxLayout(errorLine_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorText_ = new QLabel(errorLine_);
    errorText_->setObjectName(QStringLiteral("errorText"));
    errorText_->setWordWrap(true);
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette errorColours = errorText_->palette();
    errorColours.setColor(QPalette::WindowText, QColor(0xA0, 0, 0));
    errorText_->setPalette(errorColours);
    auto* putAway = new QPushButton(QStringLiteral("&Ukryj"), errorLine_);
    putAway->setObjectName(QStringLiteral("hideErrorButton"));
    connect(putAway, &QPushButton::clicked, this, [this] { showStatusError({}); });
    errorLayout->addWidget(errorText_, 1);
    errorLayout->addWidget(putAway, 0, Qt::AlignTop);
    errorLine_->hide();
    layout()->addWidget(errorLine_);
    layout()->addWidget(statusLine_);
    work_ = new CommandWorker(statusLine_, this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    binder_ = std::make_unique<FormBinder>(this);

    setUpControls();
    // Parsed only when a window system asks for it.
    setWindowIcon(Picture(QStringLiteral(":/icons/targomat.svg")).icon());
    applySizes();
    // The start-up sequence runs in the run state; the form shows its outcome once. The errors
    // are reported once the form is on the screen, so the box has a window to stand over.
    startupErrors_ = run_.start(appDirectory);
    document_ = new FormDocument(run_, this);
    document_->setFormReader([this](AuctionProject& form) { binder_->takeAll(form); });
    document_->setFormHeld([this] { return anotherDialogOpen() || commandDepth_ > 0; });
    document_->setRecoveryAddition([this](AuctionProject& form) { addOpenEditorText(form); });
    showProject();

    connectCommands();
    connectAllegroCommands();
    binder_->watch([this](const FieldBinding&) { emit formChanged(); });
    document_->reset();
    setUpFileMenu();
    setUpEditMenu();
    connect(document_, &FormDocument::folderNotWritable, this, [this](const QString& reason) {
        showStatusError(
            QStringLiteral("W folderze danych %1 nie można zapisywać (%2): formularz nie będzie "
                           "zachowywany na wypadek awarii ani przy zamknięciu. Zapisuj go przez "
                           "Plik → Zapisz jako... w innym miejscu.")
                .arg(QDir::toNativeSeparators(
                         QString::fromStdU16String(run_.appDirectory().u16string())),
                     reason));
    });
    document_->checkFolder();
    if (run_.lastCloseDiffersFromStart())
        showStatus(QStringLiteral("Formularz z ostatniego zamknięcia: Opcje → Przywróć…"));
    setUpLivePreview();
    ui_->mainHeaderEdit->setFocus();
}

DesignerDialog::~DesignerDialog() {
    // Hiding the form on its way out moves the focus, after the members are gone.
    disconnect(focusWatch_);
    // A browser's opener still running reports to nobody (the browser it started stays).
    for (QProcess* opener : findChildren<QProcess*>(Qt::FindDirectChildrenOnly)) {
        opener->disconnect(this);
        delete opener;
    }
    // The document works on the run's state, which goes before the form's children do.
    finishRecoverySnapshot();
    delete std::exchange(document_, nullptr);
}

QString DesignerDialog::statusText() const {
    return statusLine_->currentMessage();
}

void DesignerDialog::showStatus(const QString& text) {
    statusLine_->showMessage(text);
}

void DesignerDialog::showStatusError(const QString& text) {
    errorText_->setText(text);
    errorText_->setAccessibleName(text);
    const bool changed = errorLine_->isHidden() == !text.isEmpty();
    errorLine_->setVisible(!text.isEmpty());
    // The window takes the line's height where the screen has room, so the form keeps its own
    // (beside the live preview the window keeps its size).
    if (changed && fitted_ && (livePreviewAction_ == nullptr || !livePreviewAction_->isChecked()))
        fitInto(screen()->availableGeometry().size());
}

QString DesignerDialog::statusError() const {
    return errorLine_->isVisible() ? errorText_->text() : QString();
}

QSize DesignerDialog::naturalSize() const {
    // The whole form without scroll bars: its contents plus the menu bar and the status line.
    // Measured as drawn: every control polished by the style first.
    // Before the first showing the style has not yet polished the controls and the layouts hold
    // measures from before; both are brought up to date first.
    const_cast<DesignerDialog*>(this)->ensurePolished();
    for (QLayout* layout : ui_->formContents->findChildren<QLayout*>())
        layout->invalidate();
    const QSize contents = ui_->formContents->sizeHint();
    int lines = ui_->menuBar->sizeHint().height() + statusLine_->sizeHint().height();
    // The error line, when shown, as high as its text wraps at the form's width.
    if (!errorLine_->isHidden())
        lines += errorLine_->layout()->hasHeightForWidth()
                     ? errorLine_->layout()->totalHeightForWidth(contents.width())
                     : errorLine_->sizeHint().height();
    return {contents.width(), contents.height() + lines};
}

void DesignerDialog::fitInto(const QSize& area) {
    const ScreenFit fit = fitOnScreen(this, naturalSize(), area);
    setMaximumSize(fit.whole);
    resize(fit.shown);
}

void DesignerDialog::setUpControls() {
    fillList(ui_->pageEnterEffectCombo, transitionEffectEntries());
    fillList(ui_->pageExitEffectCombo, transitionEffectEntries());
    fillList(ui_->siteEnterEffectCombo, transitionEffectEntries());
    fillList(ui_->siteExitEffectCombo, transitionEffectEntries());
    fillList(ui_->backgroundImageCombo, backgroundPictureEntries());
    fillList(ui_->bannerCombo, bannerEntries());
    fillList(ui_->schemeCombo, schemeEntries());
    for (QComboBox* list : ui_->formContents->findChildren<QComboBox*>())
        if (!list->accessibleName().isEmpty())
            nameListByCaption(list);
    // Tab goes from control to control; the scroll area follows the focus, so it is no stop of
    // its own.
    ui_->formScrollArea->setFocusPolicy(Qt::NoFocus);
    takeWheelOnlyWithFocus(this);
    // Enter in the two multi-line boxes generates, as everywhere in the form.
    ui_->descriptionEdit->installEventFilter(this);
    ui_->termsEdit->installEventFilter(this);
}

void DesignerDialog::applySizes() {
    // Sizes follow the font the way dialog units do (a quarter of the average character width,
    // an eighth of the line height), so the pictures grow with large fonts; the SVGs are drawn
    // at the screen's pixel ratio.
    const QFontMetrics metrics(font());
    const auto dluX = [&](int units) {
        return units * metrics.averageCharWidth() / 4;
    };
    const auto dluY = [&](int units) {
        return units * metrics.height() / 8;
    };
    // The pictures are set here rather than in the designer form, which would parse each file
    // once more only to check it.
    const Picture palettePicture(QStringLiteral(":/icons/palette.svg"));
    const QIcon paletteIcon = palettePicture.icon(); // one drawing shared by the ten colour buttons
    const QSize colorIcon(dluY(6), dluY(6));
    for (const FieldBinding& binding : formBindings()) {
        QPushButton* colorButton = binder_->colorButton(binding);
        if (!colorButton)
            continue;
        colorButton->setIcon(paletteIcon);
        colorButton->setIconSize(colorIcon);
        auto* label = static_cast<QLabel*>(binder_->control(binding));
        if (label->frameShape() != QFrame::NoFrame)
            label->setMargin(dluX(1));
        // An own colour of any length is shown elided instead of resizing the whole form; an
        // ignored width counts nothing towards the form's size, so its grid column keeps it.
        makeColorLabel(label);
        if (QGridLayout* grid = gridHolding(label->parentWidget()->layout(), label)) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
            grid->setColumnMinimumWidth(column, label->minimumWidth());
        }
    }

    const QSize toolIcon(dluY(12), dluY(12));
    const std::pair<QPushButton*, const char*> toolPictures[] = {
        {ui_->previewButton, ":/icons/preview.svg"},
        {ui_->saveSnapshotButton, ":/icons/diskette.svg"},
        {ui_->restoreSnapshotButton, ":/icons/folder.svg"},
    };
    for (const auto& [button, file] : toolPictures) {
        button->setIcon(Picture(QString::fromLatin1(file)).icon());
        button->setIconSize(toolIcon);
    }

    // Each picture is parsed once, for its proportions and its drawing alike.
    const Picture generatePicture(QStringLiteral(":/pictures/generate.svg"));
    ui_->generateButton->setIcon(generatePicture.icon());
    ui_->generateButton->setIconSize(generatePicture.sizeForWidth(dluX(176)));

    const qreal ratio = devicePixelRatioF();
    const auto setPicture = [ratio](QLabel* label, const Picture& picture, QSize size) {
        label->setPixmap(picture.pixmap(size, ratio));
        label->setMinimumSize(size);
    };
    const Picture logo(QStringLiteral(":/pictures/logo.svg"));
    setPicture(ui_->logoLabel, logo, logo.sizeForWidth(dluX(142)));
    const QSize layoutPicture(dluY(16), dluY(16));
    setPicture(ui_->leftColumnLayoutPicture, Picture(QStringLiteral(":/icons/layout-left.svg")),
               layoutPicture);
    setPicture(ui_->rowLayoutPicture, Picture(QStringLiteral(":/icons/layout-rows.svg")),
               layoutPicture);
    setPicture(ui_->rightColumnLayoutPicture, Picture(QStringLiteral(":/icons/layout-right.svg")),
               layoutPicture);
    setPicture(ui_->centredLayoutPicture, Picture(QStringLiteral(":/icons/layout-centred.svg")),
               layoutPicture);

    for (QLineEdit* edit : {ui_->pageEnterDurationEdit, ui_->pageExitDurationEdit,
                            ui_->siteEnterDurationEdit, ui_->siteExitDurationEdit})
        edit->setFixedWidth(metrics.horizontalAdvance(QString(MaxDurationLength + 1, u'0')) +
                            dluX(8));
    showWholeAccountNumber();
    // The two text boxes ignore their style's width in the form: only these minimums count
    // towards the form's width, and the boxes take whatever their column has beyond them.
    ui_->descriptionEdit->setMinimumSize(dluX(220), dluY(116));
    ui_->termsEdit->setMinimumSize(dluX(117), dluY(44));
    compactLayouts(dluX, dluY);
}

void DesignerDialog::showWholeAccountNumber() {
    // A whole account number as banks write it, 26 digits in groups, fits the box: measured in
    // the box's own font with its style's frame and margins.
    QLineEdit* edit = ui_->accountNumberEdit;
    edit->ensurePolished();
    const QString widest = QStringLiteral("00 0000 0000 0000 0000 0000 0000");
    const QMargins margins = edit->textMargins();
    const int cursorAndMargins = 2 * 2 + 1; // QLineEdit's own horizontal margin on each side
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QSize text(edit->fontMetrics().horizontalAdvance(widest) + margins.left() +
                         margins.right() + cursorAndMargins,
                     edit->fontMetrics().height());
    edit->setMinimumWidth(
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width());
}

void DesignerDialog::compactLayouts(const std::function<int(int)>& dluX,
                                    const std::function<int(int)>& dluY) {
    // The style's margins and spacing are made for sparse windows; this form carries fifty
    // controls and must fit a laptop screen, so it keeps tight margins that follow the font.
    for (QLayout* layout : ui_->formContents->findChildren<QLayout*>()) {
        auto* grid = qobject_cast<QGridLayout*>(layout);
        const bool groupBox = qobject_cast<QGroupBox*>(layout->parentWidget()) &&
                              layout->parentWidget()->layout() == layout;
        if (layout == ui_->columnsLayout) {
            layout->setContentsMargins(dluX(3), dluY(2), dluX(3), dluY(2));
            layout->setSpacing(dluX(3));
        } else if (groupBox) {
            layout->setContentsMargins(dluX(3), dluY(1), dluX(3), dluY(2));
        }
        if (grid) {
            grid->setHorizontalSpacing(dluX(2));
            grid->setVerticalSpacing(dluY(1));
        } else if (layout != ui_->columnsLayout) {
            layout->setSpacing(dluY(1));
        }
    }
    ui_->optionsLayout->setSpacing(dluX(4));
    // The text buttons are as wide as their captions, not the style's minimum of a dialog button.
    for (QPushButton* button : {ui_->alignLeftButton, ui_->alignCenterButton, ui_->alignRightButton,
                                ui_->justifyButton, ui_->lineBreakButton, ui_->addLinkButton,
                                ui_->addImageButton, ui_->galleryButton, ui_->textEditorButton}) {
        button->ensurePolished(); // measured in the button's own font
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + dluX(4));
    }
}

void DesignerDialog::connectCommands() {
    connect(ui_->generateButton, &QPushButton::clicked, this, &DesignerDialog::generate);
    connect(ui_->previewButton, &QPushButton::clicked, this, &DesignerDialog::preview);

    for (const FieldBinding& binding : formBindings())
        if (QPushButton* colorButton = binder_->colorButton(binding))
            connect(colorButton, &QPushButton::clicked, this,
                    [this, colorButton, field = binding.text] {
                        if (!takeProject())
                            return;
                        if (targomat::pickColor(field(project_), [this](HtmlColor& color) {
                                return colorPaletteDialog().pick(color);
                            }))
                            showProject();
                        if (colorButton == ui_->descriptionTextColorButton)
                            focusDescription();
                    });

    const std::pair<QPushButton*, TextAlignment> alignments[] = {
        {ui_->alignLeftButton, TextAlignment::Left},
        {ui_->alignCenterButton, TextAlignment::Center},
        {ui_->alignRightButton, TextAlignment::Right},
        {ui_->justifyButton, TextAlignment::Justify},
    };
    for (const auto& [button, alignment] : alignments)
        connect(button, &QPushButton::clicked, this, [this, alignment = alignment] {
            command([&] { appendAlignment(project_, alignment); });
            focusDescription();
        });
    connect(ui_->lineBreakButton, &QPushButton::clicked, this, [this] {
        command([&] { appendLineBreak(project_); });
        focusDescription();
    });
    connect(ui_->galleryButton, &QPushButton::clicked, this, &DesignerDialog::galleryClicked);
    connect(ui_->addLinkButton, &QPushButton::clicked, this, &DesignerDialog::addLink);
    connect(ui_->addImageButton, &QPushButton::clicked, this, &DesignerDialog::addImage);
    connect(ui_->textEditorButton, &QPushButton::clicked, this, &DesignerDialog::runTextEditor);

    connect(ui_->schemeCombo, &QComboBox::activated, this, &DesignerDialog::schemeChosen);
    connect(ui_->backgroundImageCombo, &QComboBox::activated, this,
            [this] { customEntryChosen(ui_->backgroundImageCombo, CustomBackgroundPicture); });
    connect(ui_->bannerCombo, &QComboBox::activated, this,
            [this] { customEntryChosen(ui_->bannerCombo, CustomBanner); });

    const QString projectData = QStringLiteral("dane kontaktowe i wysyłkę");
    connect(ui_->saveProjectDataButton, &QPushButton::clicked, this,
            [this, projectData] { saveFile(&RunState::saveProjectData, projectData); });
    connect(ui_->importProjectDataButton, &QPushButton::clicked, this,
            [this, projectData] { openFile(&RunState::readProjectData, projectData); });
    connect(ui_->saveSchemeButton, &QPushButton::clicked, this,
            [this] { saveFile(&RunState::saveScheme, QStringLiteral("schemat kolorów")); });
    connect(ui_->importSchemeButton, &QPushButton::clicked, this, &DesignerDialog::importScheme);
    connect(ui_->saveSnapshotButton, &QPushButton::clicked, this,
            &DesignerDialog::saveSnapshotFile);
    connect(ui_->restoreSnapshotButton, &QPushButton::clicked, this,
            [this] { restoreSnapshotFile(&RunState::restoreSnapshot, files::Snapshot); });
    connect(ui_->restoreLastCloseAction, &QAction::triggered, this,
            [this] { restoreSnapshotFile(&RunState::restoreLastClose, files::LastClose); });

    // These two only take the form into the project.
    connect(ui_->askSellerLinkCheck, &QCheckBox::clicked, this, [this] { takeProject(); });
    connect(ui_->centredLayoutRadio, &QRadioButton::clicked, this, [this] { takeProject(); });
    connect(ui_->blockRightClickCheck, &QCheckBox::clicked, this,
            &DesignerDialog::rightClickClicked);
    connect(ui_->useKeywordsCheck, &QCheckBox::clicked, this, &DesignerDialog::keywordsClicked);

    connect(ui_->objectAddressesAction, &QAction::triggered, this,
            &DesignerDialog::editObjectAddresses);
    connect(ui_->sellerIdAction, &QAction::triggered, this, &DesignerDialog::editSellerId);
    connect(ui_->aboutAction, &QAction::triggered, this, &DesignerDialog::showAbout);
    connect(ui_->allegroDescriptionAction, &QAction::triggered, this,
            &DesignerDialog::showAllegroDescription);
    connect(ui_->complianceAction, &QAction::triggered, this, &DesignerDialog::checkCompliance);
}

bool DesignerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isUndoKey(static_cast<QKeyEvent*>(event))) {
        // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y walk the form's one history in every box, as the menu
        // does: a box's own undo would bring back what the form's history has just taken away.
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        (watched == ui_->descriptionEdit || watched == ui_->termsEdit)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ControlModifier)
                static_cast<QPlainTextEdit*>(watched)->insertPlainText(QStringLiteral("\n"));
            else
                ui_->generateButton->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DesignerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Measured once the controls are laid out as shown, and placed in the middle of the screen's
    // free area.
    if (!fitted_) {
        fitted_ = true;
        const QRect area = screen()->availableGeometry();
        fitInto(area.size());
        move(area.center() - rect().center());
        livePreview_->placeOnScreen();
    }
    if (!startupErrors_.empty())
        QTimer::singleShot(0, this, &DesignerDialog::reportStartupErrors);
}

void DesignerDialog::reportStartupErrors() {
    std::vector<FileError> errors = std::move(startupErrors_);
    startupErrors_.clear();
    QStringList lines;
    for (const FileError& error : errors)
        lines << fileErrorText(FileStatus(error));
    if (!lines.isEmpty())
        showError(this, lines.join(QLatin1Char('\n')));
}

bool DesignerDialog::takeProject() {
    const bool taken = binder_->take(project_);
    // What was typed before the command is a step of its own, apart from what the command does.
    document_->recordBeforeCommand();
    return taken;
}

void DesignerDialog::showProject() {
    binder_->show(project_);
    // A command waiting in a dialog of its own records its step once it is done.
    if (!restoring_ && !anotherDialogOpen())
        document_->recordCommand();
    // A command may change fields no control shows (the keywords, the right-click text).
    emit formChanged();
}

// A take that stops at a bad box ends the command there: nothing is acted on and the form is not
// shown again, so whatever the user typed stays in the controls.
bool DesignerDialog::command(const std::function<void()>& act) {
    if (!takeProject())
        return false;
    // Between the take and the show the project, not the controls, holds the form.
    ++commandDepth_;
    const auto done = qScopeGuard([this] { --commandDepth_; });
    if (!actGuarded(this, act))
        return false;
    showProject();
    return true;
}

bool DesignerDialog::generate() {
    if (!takeProject())
        return false;
    GeneratedPage run;
    if (!actGuarded(this, [&] { run = generatePage(project_, run_.generatorSettings()); }))
        return false;
    // In the order of the run, before the clipboard is touched.
    showMessages(this, run.messages);
    if (!run.page) {
        statusLine_->clearMessage();
        return true;
    }
    generatedHtml_ = std::make_shared<const std::string>(std::move(*run.page));
    showProject();
    putPageOnClipboard(generatedHtml_);
    showStatus(QStringLiteral("Kod aukcji (%1) jest w schowku.")
                   .arg(characterCount(generatedHtml_->size())));
    return true;
}

void DesignerDialog::checkCompliance() {
    if (!takeProject())
        return;
    // On a worker, from copies: the form stays usable, and a newer command supersedes this one.
    work_->start(QStringLiteral("Sprawdzanie zgodności..."), [this, project = project_,
                                                              settings = run_.generatorSettings()] {
        auto report = std::make_shared<ComplianceReport>(
            checkProject(project, settings, std::vector<Site>{Site::Allegro, Site::Ebay}));
        return [this, report] {
            showMessages(this, report->messages);
            if (!report->generated)
                return;
            ComplianceDialog dialog(this, [this](QWidget* over) { return copyEbayPage(over); });
            dialog.setFindings(report->findings);
            dialog.exec();
            if (const std::optional<PageField> field = dialog.chosenField())
                focusField(*field);
        };
    });
}

std::optional<std::vector<LeftOut>> DesignerDialog::copyEbayPage(QWidget* over) {
    EbayPage ebay;
    if (!actGuarded(over, [&] { ebay = generateEbayPage(project_, run_.generatorSettings()); }))
        return std::nullopt;
    showMessages(over, ebay.messages);
    if (!ebay.page)
        return std::nullopt;
    putPageOnClipboard(*ebay.page);
    showStatus(QStringLiteral("Wersja dla eBay (%1) jest w schowku.")
                   .arg(characterCount(ebay.page->size())));
    return std::move(ebay.leftOut);
}

void DesignerDialog::focusField(PageField field) {
    // The seller's number has no box of its own: its menu command opens instead. An empty name
    // would match any widget.
    if (field == PageField::SellerId) {
        ui_->sellerIdAction->trigger();
        return;
    }
    const QString name = fieldControl(field);
    if (name.isEmpty())
        return;
    auto* control = findChild<QWidget*>(name);
    if (control == nullptr)
        return;
    // The layout is the checked one of its buttons.
    if (qobject_cast<QRadioButton*>(control) != nullptr)
        for (QRadioButton* radio : ui_->layoutGroup->findChildren<QRadioButton*>())
            if (radio->isChecked())
                control = radio;
    control->setFocus(Qt::OtherFocusReason);
}

void DesignerDialog::preview() {
    // A refused page still previews the last one; a take stopped by a bad box ends it here.
    if (!generate())
        return;
    if (!reported(this, run_.savePreview(*generatedHtml_)))
        return;
    // The browser is found by the desktop, not by a command line built from the path.
    openPreviewInBrowser(run_.previewFile());
}

void DesignerDialog::showAllegroDescription() {
    if (!takeProject())
        return;
    work_->start(QStringLiteral("Tworzenie opisu sekcyjnego Allegro..."),
                 [this, project = project_, settings = run_.generatorSettings()] {
                     auto conversion = std::make_shared<allegro::Conversion>(
                         allegro::convertProject(project, settings));
                     return [this, conversion] {
                         const std::optional<PageField> field = AllegroDescriptionDialog::open(
                             this, std::move(*conversion),
                             [this](const std::filesystem::path& file, const std::string& json) {
                                 return run_.saveExport(file, json);
                             },
                             [this] { sendToAllegro(); });
                         if (field)
                             focusField(*field);
                     };
                 });
}

void DesignerDialog::connectAllegroCommands() {
    connect(ui_->sendToAllegroAction, &QAction::triggered, this, &DesignerDialog::sendToAllegro);
    connect(ui_->allegroAccountAction, &QAction::triggered, this,
            &DesignerDialog::editAllegroAccount);
}

AllegroConnection& DesignerDialog::allegroConnection() {
    if (!allegroConnection_)
        allegroConnection_ = std::make_unique<AllegroConnection>(run_);
    return *allegroConnection_;
}

bool DesignerDialog::allegroReady() {
    // The network module is loaded here, on the first use of Allegro, not at start.
    const std::string& problem = allegroapi::netModuleProblem();
    if (problem.empty())
        return true;
    showError(this, utf8ToQString(problem));
    return false;
}

void DesignerDialog::sendToAllegro() {
    if (!allegroReady())
        return;
    if (!allegroSendDialog_)
        // Each send takes the form as it is when "Wyślij" is pressed.
        allegroSendDialog_ = std::make_unique<AllegroSendDialog>(
            allegroConnection(),
            [this]() -> std::optional<SendSource> {
                if (!takeProject())
                    return std::nullopt;
                return SendSource{project_, run_.generatorSettings()};
            },
            [this] { return document_->currentFile(); }, this);
    allegroSendDialog_->present();
}

void DesignerDialog::editAllegroAccount() {
    if (!allegroReady())
        return;
    AllegroAccountDialog dialog(allegroConnection(), this);
    dialog.run();
    if (allegroSendDialog_)
        allegroSendDialog_->refresh();
}

void DesignerDialog::schemeChosen(int index) {
    if (index == CustomScheme) {
        importScheme();
        return;
    }
    if (!takeProject()) {
        selectEntry(ui_->schemeCombo, project_.scheme);
        return;
    }
    if (index >= 0 && index < BuiltInSchemeCount) {
        applyColorScheme(project_, index);
        project_.scheme = index;
    }
    showProject();
}

void DesignerDialog::importScheme() {
    if (!takeProject()) {
        selectEntry(ui_->schemeCombo, project_.scheme);
        return;
    }
    const QString fileName = interaction().openFileName(this, TextFileFilter);
    if (!fileName.isEmpty()) {
        SchemeImport outcome = SchemeImport::EmptyFile;
        if (FileStatus status = run_.readScheme(toPath(fileName), outcome); !status)
            showFileError(this, status);
        else if (outcome == SchemeImport::Invalid)
            showError(this, toQString(invalidSchemeFileMessage()));
        else if (outcome == SchemeImport::EmptyFile)
            showStatus(QStringLiteral("Plik %1 jest pusty; kolory bez zmian.")
                           .arg(QDir::toNativeSeparators(fileName)));
        if (outcome == SchemeImport::Applied) {
            selectEntry(ui_->schemeCombo, CustomScheme);
            showStatus(QStringLiteral("Wczytano schemat kolorów z %1.")
                           .arg(QDir::toNativeSeparators(fileName)));
        }
    }
    showProject();
}

void DesignerDialog::customEntryChosen(QComboBox* list, int customEntry) {
    // Confirmed here, the addresses hold for this run only; only the menu writes dane.dk.
    if (list->currentIndex() != customEntry) {
        reportPictureAddresses(list);
        return;
    }
    if (const auto edited = objectAddressesDialog_.run(run_.generatorSettings())) {
        run_.setGeneratorSettings(*edited);
        emit formChanged();
    } else {
        selectEntry(list, 0);
    }
}

void DesignerDialog::disableGalleryBox() {
    ui_->galleryButton->setEnabled(false);
    textEditorDialog().setGalleryInserted(true);
}

void DesignerDialog::galleryClicked() {
    bool placed = false;
    const bool taken = command([this, &placed] { placed = appendGalleryMarker(project_); });
    // No marker was placed, so the box must not claim one (the page would then lack its gallery).
    if (!taken)
        ui_->galleryButton->setChecked(project_.insertGallery);
    // Disabled only once the marker is shown: the box holds the focus, and the focus leaving it
    // records the form, which must not read the description before the marker is in it.
    focusDescription();
    if (placed)
        disableGalleryBox();
}

void DesignerDialog::addLink() {
    if (!takeProject())
        return;
    if (!linkDialog().run())
        return;
    appendLink(project_, linkDialog().linkAddress(), linkDialog().escapedTitle());
    showProject();
    focusDescription();
}

void DesignerDialog::addImage() {
    if (!takeProject())
        return;
    if (!imageDialog().run())
        return;
    appendImage(project_, imageDialog().imageAddress());
    showProject();
    focusDescription();
}

void DesignerDialog::runTextEditor() {
    if (!takeProject())
        return;
    if (!textEditorDialog().run())
        return;
    if (appendEditorText(project_, textEditorDialog().generatedCode(),
                         textEditorDialog().galleryInserted()))
        ui_->galleryButton->setEnabled(false);
    showProject();
    focusDescription();
}

void DesignerDialog::keywordsClicked() {
    const bool taken = command([this] {
        if (!project_.useKeywords)
            return;
        KeywordsDialog& dialog = keywordsDialog();
        // The list lives in its file between openings: every opening starts from it.
        std::vector<std::string> entries;
        showFileError(&dialog, run_.readKeywordList(entries));
        const auto confirmed = dialog.run(entries, [&](const std::vector<std::string>& edited) {
            return reported(&dialog, run_.saveKeywordList(edited));
        });
        if (confirmed) {
            project_.keywords = joinKeywords(*confirmed);
        } else {
            project_.keywords.clear();
            project_.useKeywords = false;
        }
    });
    if (!taken)
        ui_->useKeywordsCheck->setChecked(project_.useKeywords);
}

void DesignerDialog::rightClickClicked() {
    const bool taken = command([this] {
        if (!project_.blockRightClick)
            return;
        RightClickTextDialog& dialog = rightClickTextDialog_;
        if (dialog.run(run_.rightClickText(), [&](const std::string& text) {
                return reported(&dialog, run_.saveRightClickText(text));
            })) {
            project_.rightClickMessage = run_.rightClickText();
        } else {
            project_.rightClickMessage = defaultRightClickMessage();
            project_.blockRightClick = false;
        }
    });
    if (!taken)
        ui_->blockRightClickCheck->setChecked(project_.blockRightClick);
}

bool DesignerDialog::reported(QWidget* parent, const FileStatus& status) {
    showFileError(parent, status);
    return status.ok();
}

void DesignerDialog::saveFile(FileStatus (RunState::*write)(const std::filesystem::path&) const,
                              const QString& what) {
    command([&] {
        const QString fileName = interaction().saveFileName(this, TextFileFilter);
        if (fileName.isEmpty())
            return;
        if (reported(this, (run_.*write)(toPath(fileName))))
            showStatus(
                QStringLiteral("Zapisano %1 w %2.").arg(what, QDir::toNativeSeparators(fileName)));
        else
            statusLine_->clearMessage();
    });
}

void DesignerDialog::openFile(FileStatus (RunState::*read)(const std::filesystem::path&),
                              const QString& what) {
    command([&] {
        const QString fileName = interaction().openFileName(this, TextFileFilter);
        if (fileName.isEmpty())
            return;
        if (reported(this, (run_.*read)(toPath(fileName))))
            showStatus(
                QStringLiteral("Wczytano %1 z %2.").arg(what, QDir::toNativeSeparators(fileName)));
        else
            statusLine_->clearMessage();
    });
}

void DesignerDialog::saveSnapshotFile() {
    if (!takeProject())
        return;
    if (FileStatus status = run_.saveSnapshot(); !status) {
        showFileError(this, status);
        statusLine_->clearMessage(); // an earlier "Zapisano…" would claim this save
        return;
    }
    showStatus(
        QStringLiteral("Zapisano formularz w %1.").arg(QString::fromLatin1(files::Snapshot)));
}

// The snapshot of the snapshot button or the one written on the last close; a missing recovery
// file is reported rather than made.
void DesignerDialog::restoreSnapshotFile(SnapshotRestore (RunState::*restore)(),
                                         const char* fileName) {
    if (!takeProject())
        return;
    SnapshotRestore restored;
    if (!actGuarded(this, [&] { restored = (run_.*restore)(); }))
        return;
    if (!restored.status) {
        const std::error_code& code = restored.status.error().code;
        if (restore != &RunState::restoreSnapshot && code == std::errc::no_such_file_or_directory) {
            // Nothing kept yet is no fault.
            showStatus(restore == &RunState::restoreLastClose
                           ? QStringLiteral("Brak formularza z ostatniego zamknięcia.")
                           : QStringLiteral("Brak formularza z przedostatniego zamknięcia."));
        } else {
            showFileError(this, restored.status);
            statusLine_->clearMessage();
        }
    } else if (restored.effects.lines == 0) {
        showStatus(QStringLiteral("Plik %1 jest pusty; formularz bez zmian.")
                       .arg(QString::fromLatin1(fileName)));
    } else {
        showStatus(
            QStringLiteral("Przywrócono formularz z %1.").arg(QString::fromLatin1(fileName)));
    }
    if (restored.effects.galleryMarked)
        disableGalleryBox();
    showProject();
    document_->refresh(); // a kept form brings its file back
}

void DesignerDialog::reject() {
    if (!keptOnClose())
        return; // the window stays open with the form
    livePreview_->saveSettings();
    QDialog::reject();
}

bool DesignerDialog::keptOnClose() {
    // Kept already, and nobody to ask.
    if (closingForSystem_)
        return true;
    // A box the commands would refuse (an over-long duration) is kept as typed, and so is every
    // control after it.
    const FileStatus status = document_->keepNow();
    if (status)
        return true;
    // Closing now would throw the form away: it can still be saved somewhere else.
    const int choice = interaction().choose(
        this,
        QStringLiteral("Nie udało się zachować formularza przed zamknięciem:\n%1\n\n"
                       "Zapisz go w innym miejscu, zanim zamkniesz program.")
            .arg(fileErrorText(status)),
        QStringLiteral("Błąd"),
        {QStringLiteral("Zapisz &jako..."), QStringLiteral("Zamknij &bez zapisu")});
    if (choice == 0)
        return saveFormAs();
    return choice == 1;
}

void DesignerDialog::editObjectAddresses() {
    if (const auto edited = objectAddressesDialog_.run(run_.generatorSettings())) {
        showFileError(this, run_.saveObjectAddresses(*edited));
        emit formChanged();
    }
}

void DesignerDialog::editSellerId() {
    SellerIdDialog& dialog = sellerIdDialog();
    if (dialog.run(run_.sellerId(), [&](std::int32_t sellerId) {
            return reported(&dialog, run_.saveSellerId(sellerId));
        }))
        emit formChanged();
}

TextEditorDialog& DesignerDialog::textEditorDialog() {
    if (!textEditorDialog_) {
        madeOnFirstUse(textEditorDialog_, this);
        // What it collects is kept for recovery as the form's own typing is.
        connect(textEditorDialog_.get(), &TextEditorDialog::collectedChanged, document_,
                &FormDocument::formChanged);
    }
    return *textEditorDialog_;
}

ImageDialog& DesignerDialog::imageDialog() {
    return madeOnFirstUse(imageDialog_, this);
}

LinkDialog& DesignerDialog::linkDialog() {
    return madeOnFirstUse(linkDialog_, this);
}

KeywordsDialog& DesignerDialog::keywordsDialog() {
    return madeOnFirstUse(keywordsDialog_, this);
}

SellerIdDialog& DesignerDialog::sellerIdDialog() {
    return madeOnFirstUse(sellerIdDialog_, this);
}

ColorPaletteDialog& DesignerDialog::colorPaletteDialog() {
    return madeOnFirstUse(colorPaletteDialog_, this);
}

void DesignerDialog::showAbout() {
    AboutDialog about(this);
    about.exec();
}

} // namespace targomat
