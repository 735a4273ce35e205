#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace targomat {

// The only place where core texts (Windows-1250 bytes) meet Qt's QString.
QString toQString(std::string_view cp1250);
std::string fromQString(const QString& text);

} // namespace targomat
