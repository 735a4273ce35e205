// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/preview/PreviewController.h"

#include "storage/RunState.h"
#include "ui/common/Interaction.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace targomat {

PreviewController::PreviewController(Form form, QAction* shownAction, RunState& run,
                                     PreviewPane::Source source, QObject* parent)
    : QObject(parent), form_(std::move(form)), action_(shownAction), run_(run),
      source_(std::move(source)) {
    connect(action_, &QAction::toggled, this, [this](bool shown) {
        show(shown);
        saveSettings();
    });
    form_.window->installEventFilter(this);
}

FileStatus PreviewController::readSettings() {
    FileStatus status = run_.readWindowSettings(settings_);
    const QSignalBlocker blocker(action_); // shown at the window's first showing
    action_->setChecked(settings_.livePreview);
    return status;
}

void PreviewController::scheduleUpdate() {
    if (pane_ != nullptr)
        pane_->scheduleUpdate();
}

void PreviewController::makePane() {
    splitter_ = new QSplitter(form_.window);
    splitter_->setObjectName(QStringLiteral("previewSplitter"));
    splitter_->setChildrenCollapsible(false);
    delete form_.layout->replaceWidget(form_.area, splitter_); // the old item
    // The window's height beyond the lines above and below goes to the form and the preview.
    form_.layout->setStretchFactor(splitter_, 1);
    splitter_->addWidget(form_.area);
    pane_ = new PreviewPane(source_, splitter_);
    pane_->setCurrentView(
        static_cast<PreviewView>(std::clamp(settings_.previewTab, 0, PreviewViewCount - 1)));
    pane_->setPhoneWidth(settings_.phoneWidth);
    splitter_->addWidget(pane_);
    // A wider window widens the pane; the form keeps its width.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
}

void PreviewController::show(bool shown) {
    if (shown && pane_ == nullptr)
        makePane();
    if (pane_ == nullptr)
        return;
    pane_->setVisible(shown);
    if (shown)
        pane_->scheduleUpdate(); // the form as it stands now
    if (!placed_)
        return; // sized at the first showing
    QWidget* window = form_.window;
    const QRect area = window->screen()->availableGeometry();
    if (shown)
        fitInto(area.size());
    else
        form_.fitAlone(area.size());
    // Kept on the screen: a window grown to the right would reach past its edge.
    QRect frame = window->frameGeometry();
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveTop(std::max(frame.top(), area.top()));
    window->move(frame.topLeft());
}

void PreviewController::placeOnScreen() {
    placed_ = true;
    if (!action_->isChecked())
        return;
    show(true);
    QWidget* window = form_.window;
    const QRect area = window->screen()->availableGeometry();
    fitInto(area.size());
    window->move(area.center() - window->rect().center());
}

void PreviewController::sideBySide(int formWidth) {
    splitter_->setOrientation(Qt::Horizontal);
    const int rest = std::max(0, splitter_->width() - formWidth - splitter_->handleWidth());
    splitter_->setSizes({formWidth, rest});
}

void PreviewController::oneUnderOther() {
    splitter_->setOrientation(Qt::Vertical);
    const int height = splitter_->height();
    splitter_->setSizes({height * 3 / 5, height - height * 3 / 5});
}

void PreviewController::fitInto(const QSize& area) {
    if (splitter_ == nullptr)
        show(true);
    QWidget* window = form_.window;
    // The same guess of the window manager's frame as for the form alone.
    const int lineHeight = window->fontMetrics().height();
    const QSize room = area - QSize(lineHeight / 2, 2 * lineHeight);
    const QSize natural = form_.natural();
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    const int lines = natural.height() - form_.area->widget()->sizeHint().height();
    formWidth_ = natural.width() + (natural.height() > room.height() ? bar : 0) +
                 2 * form_.area->frameWidth();
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int handle = splitter_->handleWidth();
    const std::vector<int>& saved = settings_.splitterSizes;
    if (room.width() >= formWidth_ + handle + MinimumPaneWidth) {
        // Side by side: the whole form's width, the rest for the preview.
        splitter_->setOrientation(Qt::Horizontal);
        const int width = std::min(room.width(), formWidth_ + handle + PreferredPaneWidth);
        const int height = std::min(room.height(), natural.height() + bar);
        window->resize(width, height);
        // A split kept from before only while it leaves the whole form and a useful pane.
        const int form = saved.size() == 2 && saved[0] >= formWidth_ &&
                                 width - saved[0] - handle >= MinimumPaneWidth
                             ? saved[0]
                             : formWidth_;
        splitter_->setSizes({form, width - form - handle});
    } else {
        // Too narrow for both: the preview below the form, which keeps its scroll bars.
        splitter_->setOrientation(Qt::Vertical);
        window->resize(std::min(room.width(), formWidth_), room.height());
        const int height = room.height() - lines;
        splitter_->setSizes({height * 3 / 5, height - height * 3 / 5});
    }
}

// The seller narrows or widens the window: side by side while the whole form and a useful pane
// fit, otherwise the pane below the form.
void PreviewController::followWindowWidth() {
    if (splitter_ == nullptr || !pane_->isVisible() || formWidth_ == 0)
        return;
    const int needed = formWidth_ + splitter_->handleWidth() + MinimumPaneWidth;
    const bool fits = splitter_->width() >= needed;
    if (splitter_->orientation() == Qt::Horizontal && !fits)
        oneUnderOther();
    else if (splitter_->orientation() == Qt::Vertical && fits)
        sideBySide(formWidth_);
}

bool PreviewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_.window && event->type() == QEvent::Resize)
        // After the window's layout has given the splitter its new size.
        QMetaObject::invokeMethod(this, &PreviewController::followWindowWidth,
                                  Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void PreviewController::saveSettings() {
    WindowSettings settings = settings_;
    settings.livePreview = action_->isChecked();
    if (pane_ != nullptr) {
        if (splitter_->orientation() == Qt::Horizontal) {
            const QList<int> sizes = splitter_->sizes();
            settings.splitterSizes.assign(sizes.begin(), sizes.end());
        }
        settings.previewTab = static_cast<int>(pane_->currentView());
        settings.phoneWidth = pane_->phoneWidth();
    }
    // Written only when something changed, so a run that leaves the window alone writes nothing.
    if (settings == settings_)
        return;
    if (FileStatus status = run_.saveWindowSettings(settings); !status)
        showFileError(form_.window, status);
    else
        settings_ = std::move(settings);
}

} // namespace targomat
