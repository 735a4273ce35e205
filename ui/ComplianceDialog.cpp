// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/ComplianceDialog.h"

#include "ui/QtText.h"
#include "ui_compliancedialog.h"

#include <QHeaderView>
#include <QTreeWidgetItem>

#include <array>
#include <map>
#include <utility>

namespace targomat {
namespace {

constexpr int FieldRole = Qt::UserRole;

QString siteCaption(Site site) {
    return site == Site::Allegro ? QStringLiteral("Allegro") : QStringLiteral("eBay");
}

// "what (3×)" for a construct met more than once.
QString withCount(const std::string& what, std::size_t count) {
    QString text = toQString(what);
    if (count > 1)
        text += QStringLiteral(" (%1\u00D7)").arg(count);
    return text;
}

} // namespace

QString ComplianceDialog::controlName(PageField field) {
    // One row per field, in the order of PageField.
    static const std::array<const char*, PageFieldCount> names = {
        "generateButton",         // WholePage
        "leftColumnLayoutRadio",  // Layout
        "mainHeaderEdit",         // MainHeader
        "descriptionHeaderEdit",  // DescriptionHeader
        "descriptionEdit",        // Description
        "galleryButton",          // InsertGallery
        "askSellerLinkCheck",     // AskSellerLink
        "phoneEdit",              // Phone
        "messengerNumberEdit",    // MessengerNumber
        "accountNumberEdit",      // AccountNumber
        "termsEdit",              // Terms
        "shippingCost1Edit",      // ShippingCosts
        "",                       // SellerId: a menu command
        "gradientCheck",          // Gradient
        "blockRightClickCheck",   // BlockRightClick
        "useKeywordsCheck",       // UseKeywords
        "schemeCombo",            // Colors
        "backgroundImageCombo",   // BackgroundImage
        "backgroundColorButton",  // BackgroundColor
        "activeLinkColorButton",  // ActiveLinkColor
        "visitedLinkColorButton", // VisitedLinkColor
        "bannerCombo",            // Banner
        "pageEnterEffectCombo",   // PageEnterTransition
        "pageExitEffectCombo",    // PageExitTransition
        "siteEnterEffectCombo",   // SiteEnterTransition
        "siteExitEffectCombo",    // SiteExitTransition
    };
    return QString::fromLatin1(names[static_cast<std::size_t>(field)]);
}

ComplianceDialog::ComplianceDialog(QWidget* parent, CopyEbay copyEbay)
    : QDialog(parent), ui_(std::make_unique<Ui::ComplianceDialog>()),
      copyEbay_(std::move(copyEbay)) {
    ui_->setupUi(this);
    ui_->ebayLabel->hide();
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
                ui_->reasonLabel->setText(
                    line ? item->text(0) + QStringLiteral(": ") + item->text(2) : QString());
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
    QString text = QStringLiteral("Wersja dla eBay jest w schowku.");
    if (!leftOut->empty()) {
        text += QStringLiteral(" Pominięto:");
        for (const LeftOut& left : *leftOut)
            text += QStringLiteral("\n\u2022 ") + toQString(fieldCaption(left.field)) +
                    QStringLiteral(": ") + withCount(left.what, left.count);
    }
    ui_->ebayLabel->setText(text);
    ui_->ebayLabel->show();
    adjustSize(); // room for the list of what was left out
}

} // namespace targomat
