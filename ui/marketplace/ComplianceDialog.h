// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "generator/PageSource.h"
#include "marketplace/Compliance.h"
#include "marketplace/EbayPage.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTreeWidgetItem;

namespace Ui {
class ComplianceDialog;
}

namespace targomat {

// The findings of the check for both sites, grouped by site and verdict, each line naming the box
// of the main form. A double-click on a line closes the dialog and names its field (for the
// seller's number, which has no box, the form opens its menu command); "Kopiuj
// wersję dla eBay" runs the copy the form gives and shows what the copy left out.
class ComplianceDialog : public QDialog {
    Q_OBJECT

public:
    // Puts the page for eBay on the clipboard and returns what it left out; nullopt when the
    // page was refused. Message boxes stand over `over`.
    using CopyEbay = std::function<std::optional<std::vector<LeftOut>>(QWidget* over)>;

    ComplianceDialog(QWidget* parent, CopyEbay copyEbay);
    ~ComplianceDialog() override;

    void setFindings(const std::vector<Finding>& findings);
    // The field of the line the user double-clicked, if the dialog closed that way.
    std::optional<PageField> chosenField() const { return chosen_; }

private:
    void lineActivated(QTreeWidgetItem* item);
    void copyForEbay();
    void fitIntoScreen(); // after the list of what was left out appeared

    std::unique_ptr<Ui::ComplianceDialog> ui_;
    CopyEbay copyEbay_;
    std::optional<PageField> chosen_;
};

} // namespace targomat
