// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/common/QtText.h"

#include "model/Cp1250.h"
#include "storage/FileStatus.h"

#include <QTextDocument>

namespace targomat {

// Converts between the core's byte strings and QString, with one set of functions for Windows-1250
// and another for UTF-8. Lengths are passed along with the data, so a view need not end in a null
// byte. The two box functions add the change of line ends on top of the Windows-1250 pair.
QString toQString(std::string_view cp1250) {
    const std::u16string utf16 = cp1250ToUtf16(cp1250);
    return QString(reinterpret_cast<const QChar*>(utf16.data()),
                   static_cast<qsizetype>(utf16.size()));
}

std::string fromQString(const QString& text) {
    return utf16ToCp1250(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                             static_cast<std::size_t>(text.size())));
}

QString utf8ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QByteArray utf8Bytes(std::string_view utf8) {
    return QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string utf8FromQString(const QString& text) {
    return text.toStdString();
}

std::filesystem::path pathFromQString(const QString& fileName) {
    // Goes through UTF-16, so letters outside Windows-1250 survive in the name.
    return std::filesystem::path(fileName.toStdU16String());
}

QString toBoxText(std::string_view crlfText) {
    QString text = toQString(crlfText);
    // Only the pair is replaced; a carriage return on its own stays in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string fromBoxDocument(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return fromQString(text);
}

QString fileErrorText(const FileStatus& status) {
    return utf8ToQString(status.messageUtf8());
}

} // namespace targomat
