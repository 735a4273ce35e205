// SPDX-License-Identifier: GPL-3.0-or-later

// The main form's live preview: the menu item, and the controller that holds the splitter, the
// pane and the window's settings.
#include "ui/form/DesignerDialog.h"
#include "ui/preview/PreviewController.h"

#include "ui_designerdialog.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace targomat {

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

    PreviewController::Form form;
    form.window = this;
    form.layout = ui_->formLayout;
    form.area = ui_->formScrollArea;
    form.natural = [this] {
        return naturalSize();
    };
    form.fitAlone = [this](const QSize& area) {
        fitInto(area);
    };
    livePreview_ = new PreviewController(
        std::move(form), livePreviewAction_, run_, [this] { return formCopy(); }, this);
    // A file that cannot be read is told once the form is shown; the window starts as by default.
    if (FileStatus status = livePreview_->readSettings(); !status)
        startupErrors_.push_back(status.error());
    connect(this, &DesignerDialog::formChanged, livePreview_, &PreviewController::scheduleUpdate);
}

std::pair<AuctionProject, GeneratorSettings> DesignerDialog::formCopy() {
    // Every control as it stands, into a copy: the preview shows no box and never changes the
    // run's project.
    AuctionProject copy = project_;
    binder_->takeAll(copy);
    return {std::move(copy), run_.generatorSettings()};
}

PreviewPane* DesignerDialog::previewPane() const {
    return livePreview_->pane();
}

QSplitter* DesignerDialog::previewSplitter() const {
    return livePreview_->splitter();
}

void DesignerDialog::fitLivePreviewInto(const QSize& area) {
    livePreview_->fitInto(area);
}

} // namespace targomat
