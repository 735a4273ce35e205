#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace targomat {

class FileStatus;

// The only place where core texts (Windows-1250 bytes) meet Qt's QString.
QString toQString(std::string_view cp1250);
std::string fromQString(const QString& text);

// The sentence describing a failed file operation, with the file named exactly as the system
// spells it (a name need not fit in Windows-1250).
QString fileErrorText(const FileStatus& status);

} // namespace targomat
