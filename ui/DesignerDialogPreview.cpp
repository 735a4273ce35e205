// SPDX-License-Identifier: GPL-3.0-or-later

// The main form's live preview: the menu item, the splitter, the pane and the window's settings.
#include "ui/DesignerDialog.h"
#include "ui/Interaction.h"
#include "ui/PreviewPane.h"

#include "ui_designerdialog.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

namespace targomat {
namespace {

// Below this the preview shows too little of a page to be of use beside the form.
constexpr int MinimumPreviewWidth = 360;
// What the preview takes beside the form when the screen has room: a description's usual width.
constexpr int PreferredPreviewWidth = 820;

} // namespace

void DesignerDialog::setUpLivePreview() {
    auto* viewMenu = new QMenu(QStringLiteral("&Widok"), ui_->menuBar);
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    livePreviewAction_ = viewMenu->addAction(QStringLiteral("&Podgląd na żywo"));
    livePreviewAction_->setObjectName(QStringLiteral("livePreviewAction"));
    livePreviewAction_->setCheckable(true);
    livePreviewAction_->setShortcut(QKeySequence(Qt::Key_F8));
    addAction(livePreviewAction_); // the shortcut works with the menu closed
    // After the menus the form always had, before "O programie...", so they stay where they were.
    ui_->menuBar->insertMenu(ui_->aboutAction, viewMenu);

    // A file that cannot be read is told once the form is shown; the window starts as by default.
    if (FileStatus status = run_.readWindowSettings(windowSettings_); !status)
        startupErrors_.push_back(status.error());
    livePreviewAction_->setChecked(windowSettings_.livePreview);
    connect(livePreviewAction_, &QAction::toggled, this, [this](bool shown) {
        showLivePreview(shown);
        saveWindowSettings();
    });
    connect(this, &DesignerDialog::formChanged, this, [this] {
        if (previewPane_ != nullptr)
            previewPane_->scheduleUpdate();
    });
}

std::pair<AuctionProject, GeneratorSettings> DesignerDialog::formCopy() {
    // Every control as it stands, into a copy: the preview shows no box and never changes the
    // run's project.
    AuctionProject copy = project_;
    binder_->takeAll(copy);
    return {std::move(copy), run_.generatorSettings()};
}

void DesignerDialog::showLivePreview(bool shown) {
    if (shown && previewPane_ == nullptr) {
        previewSplitter_ = new QSplitter(this);
        previewSplitter_->setObjectName(QStringLiteral("previewSplitter"));
        previewSplitter_->setChildrenCollapsible(false);
        delete layout()->replaceWidget(ui_->formScrollArea, previewSplitter_); // the old item
        // The window's height beyond the lines above and below goes to the form and the preview.
        ui_->formLayout->setStretchFactor(previewSplitter_, 1);
        previewSplitter_->addWidget(ui_->formScrollArea);
        previewPane_ = new PreviewPane([this] { return formCopy(); }, previewSplitter_);
        previewPane_->setCurrentView(static_cast<PreviewView>(
            std::clamp(windowSettings_.previewTab, 0, PreviewViewCount - 1)));
        previewPane_->setPhoneWidth(windowSettings_.phoneWidth);
        previewSplitter_->addWidget(previewPane_);
        previewSplitter_->setStretchFactor(0, 0);
        previewSplitter_->setStretchFactor(1, 1);
    }
    if (previewPane_ == nullptr)
        return;
    previewPane_->setVisible(shown);
    if (shown)
        previewPane_->scheduleUpdate(); // the form as it stands now
    if (!fitted_)
        return; // sized at the first showing
    const QRect area = screen()->availableGeometry();
    if (shown)
        fitLivePreviewInto(area.size());
    else
        fitInto(area.size());
    // Kept on the screen: a window grown to the right would reach past its edge.
    QRect frame = frameGeometry();
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveTop(std::max(frame.top(), area.top()));
    move(frame.topLeft());
}

void DesignerDialog::placeLivePreview() {
    if (!livePreviewAction_->isChecked())
        return;
    showLivePreview(true);
    const QRect area = screen()->availableGeometry();
    fitLivePreviewInto(area.size());
    move(area.center() - rect().center());
}

void DesignerDialog::fitLivePreviewInto(const QSize& area) {
    if (previewSplitter_ == nullptr)
        showLivePreview(true);
    // The same guess of the window manager's frame as for the form alone.
    const int lineHeight = fontMetrics().height();
    const QSize room = area - QSize(lineHeight / 2, 2 * lineHeight);
    const QSize natural = naturalSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int lines = natural.height() - ui_->formContents->sizeHint().height();
    const int formWidth = natural.width() + (natural.height() > room.height() ? bar : 0) +
                          2 * ui_->formScrollArea->frameWidth();
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int handle = previewSplitter_->handleWidth();
    const std::vector<int>& saved = windowSettings_.splitterSizes;
    if (room.width() >= formWidth + handle + MinimumPreviewWidth) {
        // Side by side: the whole form's width, the rest for the preview.
        previewSplitter_->setOrientation(Qt::Horizontal);
        const int width = std::min(room.width(), formWidth + handle + PreferredPreviewWidth);
        const int height = std::min(room.height(), natural.height() + bar);
        resize(width, height);
        const int form = saved.size() == 2 && saved[0] >= formWidth / 2 && saved[0] < width
                             ? saved[0]
                             : formWidth;
        previewSplitter_->setSizes({form, width - form - handle});
    } else {
        // Too narrow for both: the preview below the form, which keeps its scroll bars.
        previewSplitter_->setOrientation(Qt::Vertical);
        resize(std::min(room.width(), formWidth), room.height());
        const int height = room.height() - lines;
        previewSplitter_->setSizes({height * 3 / 5, height - height * 3 / 5});
    }
}

void DesignerDialog::saveWindowSettings() {
    WindowSettings settings = windowSettings_;
    settings.livePreview = livePreviewAction_->isChecked();
    if (previewPane_ != nullptr) {
        if (previewSplitter_->orientation() == Qt::Horizontal) {
            const QList<int> sizes = previewSplitter_->sizes();
            settings.splitterSizes.assign(sizes.begin(), sizes.end());
        }
        settings.previewTab = static_cast<int>(previewPane_->currentView());
        settings.phoneWidth = previewPane_->phoneWidth();
    }
    // Written only when something changed, so a run that leaves the window alone writes nothing.
    if (settings == windowSettings_)
        return;
    if (FileStatus status = run_.saveWindowSettings(settings); !status)
        showFileError(this, status);
    else
        windowSettings_ = std::move(settings);
}

} // namespace targomat
