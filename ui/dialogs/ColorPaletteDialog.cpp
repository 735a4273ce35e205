// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/ColorPaletteDialog.h"

#include "tools/Palette.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui_colorpalettedialog.h"

#include <QColor>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace targomat {
namespace {

// A swatch picture is 18 x 15 pixels: a one-pixel black frame around the colour.
constexpr int SwatchPictureWidth = 18;
constexpr int SwatchPictureHeight = 15;

// Draws the swatch at whatever size and pixel ratio it is asked for, so it stays sharp on every
// screen; the frame keeps one logical pixel.
class SwatchIconEngine : public QIconEngine {
public:
    explicit SwatchIconEngine(QColor color) : color_(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        const int frame =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(rect.width()) /
                                                     static_cast<double>(SwatchPictureWidth))));
        painter->fillRect(rect, Qt::black);
        painter->fillRect(rect.adjusted(frame, frame, -frame, -frame), color_);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return picture;
    }

    QIconEngine* clone() const override { return new SwatchIconEngine(color_); }

private:
    QColor color_;
};

} // namespace

ColorPaletteDialog::ColorPaletteDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ColorPaletteDialog>()) {
    ui_->setupUi(this);
    arrangeDialogButtons(ui_->okButton, ui_->cancelButton);
    // A small square "?" whatever the font, not a full-width push button.
    ui_->helpButton->setFixedWidth(ui_->helpButton->sizeHint().height() +
                                   fontMetrics().horizontalAdvance(QLatin1Char('?')));
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->helpButton, &QPushButton::clicked, this, &ColorPaletteDialog::explainOwnColor);
    connect(ui_->ownColorEdit, &QLineEdit::textChanged, this, &ColorPaletteDialog::ownColorEdited);
}

ColorPaletteDialog::~ColorPaletteDialog() = default;

void ColorPaletteDialog::buildSwatches() {
    // Two palettes live as long as the main form, and 216 buttons each are a good part of its
    // start-up, so they are built with their pictures on the first opening.
    const auto& swatches = paletteSwatches();
    swatchButtons_.reserve(swatches.size());
    for (std::size_t index = 0; index < swatches.size(); ++index) {
        const PaletteSwatch& swatch = swatches[index];
        auto* button = new QPushButton(ui_->swatchGrid);
        button->setObjectName(QStringLiteral("swatch_%1_%2").arg(swatch.row).arg(swatch.column));
        button->setProperty("controlId", swatch.controlId);
        const QString colorText = toQString(swatch.color);
        button->setAccessibleName(colorText);
        button->setToolTip(colorText);
        // Enter on a focused swatch picks it, as a click does; the arrows move over the grid.
        button->setAutoDefault(true);
        button->installEventFilter(this);
        button->setIconSize(QSize(SwatchPictureWidth, SwatchPictureHeight));
        button->setFixedSize(SwatchPictureWidth + 6, SwatchPictureHeight + 5);
        button->setIcon(QIcon(new SwatchIconEngine(QColor(colorText))));
        ui_->swatchLayout->addWidget(button, swatch.row, swatch.column);
        connect(button, &QPushButton::clicked, this,
                [this, index] { swatchClicked(static_cast<int>(index)); });
        swatchButtons_.push_back(button);
    }
}

bool ColorPaletteDialog::pick(HtmlColor& selectedColor) {
    selectedColor_ = selectedColor;
    {
        // Filling the edit on opening is not a change of the own colour.
        const QSignalBlocker quiet(ui_->ownColorEdit);
        ui_->ownColorEdit->setText(toQString(ownColor_));
    }
    // The swatches and their pictures are made on the first opening and kept for the object's
    // lifetime.
    if (!swatchPicturesLoaded_) {
        buildSwatches();
        swatchPicturesLoaded_ = true;
    }
    ui_->ownColorEdit->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    selectedColor = selectedColor_;
    return true;
}

const std::string& ColorPaletteDialog::ownColor() const {
    return ownColor_;
}

bool ColorPaletteDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    int rowStep = 0, columnStep = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
        columnStep = -1;
        break;
    case Qt::Key_Right:
        columnStep = 1;
        break;
    case Qt::Key_Up:
        rowStep = -1;
        break;
    case Qt::Key_Down:
        rowStep = 1;
        break;
    default:
        return QDialog::eventFilter(watched, event);
    }
    const auto at = std::find(swatchButtons_.begin(), swatchButtons_.end(), watched);
    if (at == swatchButtons_.end())
        return QDialog::eventFilter(watched, event);
    const PaletteSwatch& from =
        paletteSwatches()[static_cast<std::size_t>(at - swatchButtons_.begin())];
    const int row = from.row + rowStep;
    const int column = from.column + columnStep;
    // The edges stop the move; the grid does not wrap.
    // The swatches are stored row by row.
    if (row >= 0 && row < PaletteRows && column >= 0 && column < PaletteColumns)
        swatchButtons_[static_cast<std::size_t>(row) * PaletteColumns +
                       static_cast<std::size_t>(column)]
            ->setFocus(Qt::TabFocusReason);
    return true;
}

void ColorPaletteDialog::swatchClicked(int index) {
    selectedColor_ = paletteSwatches()[static_cast<std::size_t>(index)].color;
    accept();
}

void ColorPaletteDialog::ownColorEdited(const QString& text) {
    ownColor_ = fromQString(text);
    selectedColor_ = ownColor_;
}

void ColorPaletteDialog::explainOwnColor() {
    showInformation(this, QStringLiteral("Własny kolor należy podać w formacie \"#??????\"\n"
                                         "pomijając cudzysłów i wstawiając\n"
                                         " za pytajniki odpowiednie znaki"));
}

} // namespace targomat
