#pragma once

#include <QString>

class QTextDocument;

#include <string>
#include <string_view>

namespace targomat {

class FileStatus;

// The only place where core texts (Windows-1250 bytes) meet Qt's QString.
QString toQString(std::string_view cp1250);
std::string fromQString(const QString& text);

// A multi-line box shows line feeds where the core's texts hold CR LF. The document's raw text is
// read, since its plain text would turn no-break spaces into blanks; its block and line
// separators become CR LF.
QString toBoxText(std::string_view crlfText);
std::string fromBoxDocument(const QTextDocument& document);

// The sentence describing a failed file operation, with the file named exactly as the system
// spells it (a name need not fit in Windows-1250).
QString fileErrorText(const FileStatus& status);

} // namespace targomat
