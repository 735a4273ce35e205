// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/AboutDialog.h"

#include "targomat/BuildConfig.h"
#include "ui/common/Resources.h"
#include "ui_aboutdialog.h"

#include <QIcon>
#include <QPushButton>

namespace targomat {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutDialog>()) {
    initResources();
    ui_->setupUi(this);
    ui_->versionLabel->setText(
        QStringLiteral("Targomat %1").arg(QString::fromLatin1(build::Version)));
    // The licence's address as a link to its text.
    const QString url = QString::fromLatin1(build::LicenceTextUrl);
    QString notice = QString::fromUtf8(build::LicenceNoticeUtf8).toHtmlEscaped();
    notice.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    notice.replace(url, QStringLiteral("<a href=\"%1\">%1</a>").arg(url));
    ui_->licenceLabel->setTextFormat(Qt::RichText);
    ui_->licenceLabel->setOpenExternalLinks(true);
    ui_->licenceLabel->setText(notice);
    // Drawn from the SVG at the screen's pixel ratio, so the logo stays sharp when scaled.
    const Picture logo(QStringLiteral(":/pictures/logo.svg"));
    ui_->logoLabel->setPixmap(logo.pixmap(QSize(254, 77), devicePixelRatioF()));
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;

} // namespace targomat
