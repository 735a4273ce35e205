// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/Clipboard.h"

#include "ui/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace targomat {

// Both formats travel in one QMimeData, because a second setMimeData call would replace the first.
void putPageOnClipboard(const std::string& page) {
    auto* mime = new QMimeData;
    mime->setText(toQString(page));
    mime->setData(QStringLiteral("text/plain;charset=windows-1250"),
                  QByteArray(page.data(), static_cast<qsizetype>(page.size())));
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace targomat
