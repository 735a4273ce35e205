// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

class QTextDocument;

namespace targomat {

class FileStatus;

// The only place where core texts (Windows-1250 bytes) meet Qt's QString.
QString toQString(std::string_view cp1250);
std::string fromQString(const QString& text);

// The few core texts that are UTF-8 rather than Windows-1250 (the Allegro description, whose JSON
// is UTF-8, and the messages about it).
QString utf8ToQString(std::string_view utf8);
QByteArray utf8Bytes(std::string_view utf8);
std::string utf8FromQString(const QString& text);

// A file name from a file dialog, exactly as the system spells it.
std::filesystem::path pathFromQString(const QString& fileName);

// A multi-line box shows line feeds where the core's texts hold CR LF. The document's raw text is
// read, since its plain text would turn no-break spaces into blanks; its block and line
// separators become CR LF.
QString toBoxText(std::string_view crlfText);
std::string fromBoxDocument(const QTextDocument& document);

// The sentence describing a failed file operation, with the file named exactly as the system
// spells it (a name need not fit in Windows-1250).
QString fileErrorText(const FileStatus& status);

} // namespace targomat
