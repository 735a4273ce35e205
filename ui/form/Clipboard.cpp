// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/form/Clipboard.h"

#include "ui/common/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>

namespace targomat {
namespace {

const QString PlainText = QStringLiteral("text/plain");
const QString Cp1250Text = QStringLiteral("text/plain;charset=windows-1250");

// The page kept once, as its bytes; the text and the byte copy are made only when something
// asks for them (a paste), so a page of 10 MB does not sit on the clipboard three times over.
class PageMimeData : public QMimeData {
public:
    explicit PageMimeData(std::shared_ptr<const std::string> page) : page_(std::move(page)) {}

    QStringList formats() const override { return {PlainText, Cp1250Text}; }
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == PlainText || mimeType == Cp1250Text;
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        static_cast<void>(type);
        if (mimeType == Cp1250Text)
            return QByteArray(page_->data(), static_cast<qsizetype>(page_->size()));
        if (mimeType == PlainText)
            return toQString(*page_);
        return {};
    }

private:
    std::shared_ptr<const std::string> page_;
};

} // namespace

void putPageOnClipboard(const std::string& page) {
    putPageOnClipboard(std::make_shared<const std::string>(page));
}

void putPageOnClipboard(std::shared_ptr<const std::string> page) {
    QGuiApplication::clipboard()->setMimeData(new PageMimeData(std::move(page)));
}

} // namespace targomat
