// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/marketplace/ComplianceDialog.h"

#include "ui/common/QtText.h"
#include "ui_compliancedialog.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScreen>
#include <QTreeWidgetItem>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace targomat {
namespace {

constexpr int FieldRole = Qt::UserRole;

QString siteCaption(Site site) {
    return site == Site::Allegro ? QStringLiteral("Allegro") : QStringLiteral("eBay");
}

// "what (3 razy)" for a construct met more than once, which a screen reader reads as it is.
QString withCount(const std::string& what, std::size_t count) {
    QString text = toQString(what);
    if (count > 1)
        text += QStringLiteral(" (%1 razy)").arg(count);
    return text;
}

} // namespace

ComplianceDialog::ComplianceDialog(QWidget* parent, CopyEbay copyEbay)
    : QDialog(parent), ui_(std::make_unique<Ui::ComplianceDialog>()),
      copyEbay_(std::move(copyEbay)) {
    ui_->setupUi(this);
    ui_->ebayLabel->hide();
    ui_->leftOutList->hide();
    // Two lines for the reason, so the list does not jump when a longer one is chosen.
    ui_->reasonLabel->setMinimumHeight(ui_->reasonLabel->fontMetrics().lineSpacing() * 2);
    connect(ui_->closeButton, &QPushButton::clicked, this, &ComplianceDialog::reject);
    connect(ui_->copyEbayButton, &QPushButton::clicked, this, &ComplianceDialog::copyForEbay);
    connect(ui_->findingsTree, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { lineActivated(item); });
    // The whole reason of the current line, which the narrow column cuts.
    connect(ui_->findingsTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) {
                const bool line = item != nullptr && item->data(0, FieldRole).isValid();
                const QString reason =
                    line ? item->text(0) + QStringLiteral(": ") + item->text(2) : QString();
                ui_->reasonLabel->setText(reason);
                // Read by a screen reader as shown, with what it is.
                ui_->reasonLabel->setAccessibleName(QStringLiteral("Powód: ") + reason);
            });
}

ComplianceDialog::~ComplianceDialog() = default;

void ComplianceDialog::setFindings(const std::vector<Finding>& findings) {
    QTreeWidget* tree = ui_->findingsTree;
    tree->clear();
    std::map<Site, QTreeWidgetItem*> sites;
    std::map<std::pair<Site, Verdict>, QTreeWidgetItem*> verdicts;
    for (const Finding& finding : findings) {
        QTreeWidgetItem*& site = sites[finding.site];
        if (site == nullptr) {
            site = new QTreeWidgetItem(tree, {siteCaption(finding.site)});
            site->setFirstColumnSpanned(true);
        }
        QTreeWidgetItem*& verdict = verdicts[{finding.site, finding.verdict}];
        if (verdict == nullptr) {
            verdict = new QTreeWidgetItem(site, {toQString(verdictName(finding.verdict))});
            verdict->setFirstColumnSpanned(true);
        }
        auto* line =
            new QTreeWidgetItem(verdict, {toQString(fieldCaption(finding.field)),
                                          withCount(finding.what, finding.count),
                                          toQString(finding.reason) + QStringLiteral(" (") +
                                              toQString(finding.source) + QStringLiteral(")")});
        line->setData(0, FieldRole, static_cast<int>(finding.field));
        line->setToolTip(1, line->text(1));
        line->setToolTip(2, line->text(2));
    }
    for (const auto& [key, verdict] : verdicts)
        verdict->setText(0, verdict->text(0) + QStringLiteral(" (%1)").arg(verdict->childCount()));
    tree->expandAll();
    if (!findings.empty())
        tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    // The box and the construct stay narrow enough for the reason to show; each full text is in
    // its tool tip.
    QHeaderView* header = tree->header();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Interactive);
    header->resizeSection(1, header->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 32);
}

void ComplianceDialog::lineActivated(QTreeWidgetItem* item) {
    const QVariant field = item->data(0, FieldRole);
    if (!field.isValid())
        return; // a site's or verdict's heading
    chosen_ = static_cast<PageField>(field.toInt());
    accept();
}

void ComplianceDialog::copyForEbay() {
    const std::optional<std::vector<LeftOut>> leftOut = copyEbay_(this);
    if (!leftOut)
        return;
    // A construct met in several places of one box (the same picture again and again) is one
    // line with its count.
    std::vector<LeftOut> merged;
    for (const LeftOut& left : *leftOut) {
        const auto same = std::find_if(merged.begin(), merged.end(), [&left](const LeftOut& m) {
            return m.field == left.field && m.what == left.what;
        });
        if (same == merged.end())
            merged.push_back(left);
        else
            same->count += left.count;
    }
    ui_->ebayLabel->setText(merged.empty()
                                ? QStringLiteral("Wersja dla eBay jest w schowku.")
                                : QStringLiteral("Wersja dla eBay jest w schowku. P&ominięto:"));
    ui_->ebayLabel->show();
    QListWidget* list = ui_->leftOutList;
    list->clear();
    for (const LeftOut& left : merged)
        list->addItem(toQString(fieldCaption(left.field)) + QStringLiteral(": ") +
                      withCount(left.what, left.count));
    list->setVisible(!merged.empty());
    // At most a few lines high: a long list scrolls, and the window keeps its buttons on the
    // screen.
    const int rows = static_cast<int>(std::min<std::size_t>(merged.size(), 5));
    list->setMaximumHeight(list->fontMetrics().lineSpacing() * std::max(rows, 1) +
                           2 * list->frameWidth() + 8);
    fitIntoScreen();
}

void ComplianceDialog::fitIntoScreen() {
    const QScreen* shown = screen();
    if (shown == nullptr)
        return;
    const QRect area = shown->availableGeometry();
    // The frame of the window manager around it, where the window is already shown.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize();
    const QSize room = area.size() - frame;
    QSize wanted = sizeHint().expandedTo(minimumSizeHint()).expandedTo(size());
    wanted = wanted.boundedTo(room);
    resize(wanted);
    if (isVisible()) {
        QRect placed = frameGeometry();
        placed.moveLeft(std::clamp(placed.left(), area.left(),
                                   std::max(area.left(), area.right() - placed.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), area.top(),
                                  std::max(area.top(), area.bottom() - placed.height() + 1)));
        move(placed.topLeft());
    }
}

} // namespace targomat
