#include "storage/FileStatus.h"

#include "model/Cp1250.h"

#include <cerrno>

namespace targomat {
namespace {

const std::string& operationText(FileError::Operation operation) {
    using Op = FileError::Operation;
    static const std::string create = utf8ToCp1250("Nie można utworzyć pliku");
    static const std::string open = utf8ToCp1250("Nie można otworzyć pliku");
    static const std::string read = utf8ToCp1250("Nie można odczytać pliku");
    static const std::string write = utf8ToCp1250("Nie można zapisać pliku");
    static const std::string flush = utf8ToCp1250("Nie można zapisać na dysku pliku");
    static const std::string sync = utf8ToCp1250("Nie można zsynchronizować pliku");
    static const std::string rename = utf8ToCp1250("Nie można zastąpić pliku");
    static const std::string remove = utf8ToCp1250("Nie można usunąć pliku");
    switch (operation) {
    case Op::Create:
        return create;
    case Op::Open:
        return open;
    case Op::Read:
        return read;
    case Op::Write:
        return write;
    case Op::Flush:
        return flush;
    case Op::Sync:
        return sync;
    case Op::Rename:
        return rename;
    case Op::Remove:
        return remove;
    }
    return open;
}

} // namespace

std::string describeFileErrorReason(const std::error_code& code) {
    struct Reason {
        int value;
        const char* utf8;
    };
    static const Reason reasons[] = {
        {ENOENT, "nie ma takiego pliku ani katalogu"},
        {EACCES, "brak uprawnień"},
        {EPERM, "operacja niedozwolona"},
        {ENOSPC, "brak miejsca na urządzeniu"},
#ifdef EDQUOT
        {EDQUOT, "przekroczony limit miejsca na dysku"},
#endif
        {EISDIR, "to jest katalog"},
        {ENOTDIR, "część ścieżki nie jest katalogiem"},
        {EROFS, "system plików tylko do odczytu"},
        {EEXIST, "plik już istnieje"},
        {ENAMETOOLONG, "za długa nazwa pliku"},
        {EMFILE, "za dużo otwartych plików"},
        {ENFILE, "za dużo otwartych plików w systemie"},
        {EIO, "błąd wejścia/wyjścia"},
        {EBUSY, "urządzenie lub zasób jest zajęty"},
        {EFBIG, "plik jest za duży"},
        {ENOMEM, "brak pamięci"},
        {EXDEV, "plik tymczasowy i plik docelowy leżą na różnych urządzeniach"},
    };
    // On POSIX the system category holds errno values too; on Windows it holds Win32 codes.
    bool isErrno = code.category() == std::generic_category();
#ifndef _WIN32
    isErrno = isErrno || code.category() == std::system_category();
#endif
    if (isErrno) {
        for (const Reason& reason : reasons) {
            if (code.value() == reason.value)
                return utf8ToCp1250(reason.utf8);
        }
    }
    return utf8ToCp1250(code.message());
}

namespace {

// "<operation> "<file>": <reason>." in whichever encoding the three pieces come in.
std::string sentence(std::string_view operation, std::string_view name, std::string_view reason) {
    std::string text(operation);
    text += " \"";
    text += name;
    text += "\": ";
    text += reason;
    text += '.';
    return text;
}

std::string pathUtf8(const std::filesystem::path& path) {
    const auto name = path.u8string();
    return std::string(reinterpret_cast<const char*>(name.data()), name.size());
}

} // namespace

std::string FileStatus::message() const {
    if (ok())
        return {};
    return sentence(operationText(error_.operation), utf8ToCp1250(pathUtf8(error_.path)),
                    describeFileErrorReason(error_.code));
}

std::string FileStatus::messageUtf8() const {
    if (ok())
        return {};
    return sentence(cp1250ToUtf8(operationText(error_.operation)), pathUtf8(error_.path),
                    cp1250ToUtf8(describeFileErrorReason(error_.code)));
}

} // namespace targomat
