// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/FileStatus.h"

#include "model/Cp1250.h"
#include "model/Text.h"
#include "storage/AppFiles.h"
#include "storage/AtomicFile.h"

#include <cerrno>
#include <string>

namespace targomat {
namespace {

// Turns a failed file operation into one Polish sentence: what could not be done, to which file
// and why. An error code belongs either to the program's own problems or to the system's numbers,
// so the reason is chosen by the code's category first and by its value second. Texts are written
// in UTF-8 and converted to Windows-1250 on the way out. The UTF-8 form of the sentence converts
// the operation and the reason back, but takes the file name straight from the path.
const std::string& operationText(FileError::Operation operation) {
    using Op = FileError::Operation;
    // The function returns references, so these strings must outlive the call; as statics they are
    // also converted just once, on first use.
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
    // An enum variable can hold a number outside its named values; such a number reads as a
    // failure to open.
    return open;
}

} // namespace

namespace {

// Gives English texts to code that prints the error_code directly; the Polish ones are chosen in
// describeFileErrorReason(). A new FileProblem needs a case in both places.
class FileProblemCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "targomat-file"; }
    std::string message(int value) const override {
        switch (static_cast<FileProblem>(value)) {
        case FileProblem::ReadOnly:
            return "the file is read-only";
        case FileProblem::NotRegularFile:
            return "not a regular file";
        case FileProblem::TooLarge:
            return "the file is too large";
        case FileProblem::TooManyLines:
            return "the file has too many lines";
        case FileProblem::ForeignLink:
            return "another user's symbolic link in a shared folder";
        case FileProblem::DanglingLink:
            return "the symbolic link leads to no file";
        }
        // message() accepts any int, 0 included, which no FileProblem uses.
        return "unknown file problem";
    }
};

// The result is still UTF-8 and the caller converts it. The limit is shown in whole MiB because
// the division drops the remainder: a limit of 1572864 bytes would read "1 MiB".
std::string tooLargeReason(std::uintmax_t size) {
    constexpr std::uintmax_t MiB = std::uintmax_t{1024} * 1024;
    const std::string limit = std::to_string(MaxFileSize / MiB) + " MiB";
    // Size 0 stands for "could not be told", so the text says "more than the limit" instead of
    // giving a false count of 0 bytes.
    if (size == 0)
        return "plik jest za duży: ponad " + limit + " (najwięcej " + limit + ")";
    return "plik jest za duży: " + std::to_string(size) + " bajtów (najwięcej " + limit + ")";
}

} // namespace

// Error categories are compared by address, so every code must refer to this one object; a second
// instance would make the check in describeFileErrorReason() fail.
const std::error_category& fileProblemCategory() {
    static const FileProblemCategory category;
    return category;
}

// FileProblem starts at 1 because an error_code with value 0 tests as "no error", whatever its
// category.
std::error_code makeFileProblem(FileProblem problem) {
    return {static_cast<int>(problem), fileProblemCategory()};
}

std::string describeFileErrorReason(const std::error_code& code, std::uintmax_t size) {
    // The category has to be checked before the number: ReadOnly is 1, and on Linux so is EPERM,
    // which would otherwise be reported as "operacja niedozwolona".
    if (code.category() == fileProblemCategory()) {
        switch (static_cast<FileProblem>(code.value())) {
        case FileProblem::ReadOnly:
            return utf8ToCp1250("plik jest tylko do odczytu");
        case FileProblem::NotRegularFile:
            return utf8ToCp1250("to nie jest zwykły plik (urządzenie, potok lub gniazdo)");
        case FileProblem::TooLarge:
            return utf8ToCp1250(tooLargeReason(size));
        case FileProblem::TooManyLines:
            // For this problem `size` carries the number of lines, not bytes.
            return utf8ToCp1250("plik ma za dużo wierszy: " + std::to_string(size) +
                                " (najwięcej " + std::to_string(MaxKeywordEntries) + ")");
        case FileProblem::ForeignLink:
            return utf8ToCp1250("na ścieżce stoi dowiązanie symboliczne innego użytkownika w "
                                "katalogu, w którym mogą zapisywać inni; program nie zapisuje "
                                "przez takie dowiązania");
        case FileProblem::DanglingLink:
            return utf8ToCp1250("dowiązanie symboliczne wskazuje plik, którego nie ma; program "
                                "nie tworzy swoich plików przez takie dowiązania");
        }
    }
    // The table keeps plain UTF-8 literals; just the one that matches is converted, when it is
    // returned.
    struct Reason {
        int value;
        const char* utf8;
    };
    // Every error number a file operation or a write to the standard output can give.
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
        {EBADF, "plik lub strumień nie jest otwarty (błędny deskryptor)"},
        {EPIPE, "odbiorca potoku zakończył czytanie"},
        {EINVAL, "nieprawidłowy argument"},
        {EINTR, "operacja przerwana"},
        {EAGAIN, "zasób chwilowo niedostępny"},
        {ELOOP, "za dużo poziomów dowiązań symbolicznych"},
        {ETXTBSY, "plik jest w użyciu"},
        {ENXIO, "nie ma takiego urządzenia lub adresu"},
        {ENODEV, "nie ma takiego urządzenia"},
        {EOVERFLOW, "wartość za duża dla typu danych"},
        {ESPIPE, "nie można przewijać potoku"},
        {ENOTEMPTY, "katalog nie jest pusty"},
        {EMLINK, "za dużo dowiązań"},
        {ENOTSUP, "operacja nie jest obsługiwana"},
        {ETIMEDOUT, "przekroczony czas oczekiwania"},
        {EFAULT, "nieprawidłowy adres"},
        {ENOSYS, "funkcja nie jest dostępna w tym systemie"},
        {ENOLCK, "brak dostępnych blokad"},
        {ENOTTY, "nieodpowiednia operacja dla urządzenia"},
        {EILSEQ, "niedozwolona sekwencja bajtów"},
        {ECANCELED, "operacja anulowana"},
#ifdef ESTALE
        {ESTALE, "nieaktualny uchwyt pliku sieciowego"},
#endif
    };
    // On POSIX the system category holds errno values too; on Windows it holds Win32 codes.
    bool isErrno = code.category() == std::generic_category();
#ifndef _WIN32
    // Windows must stay out of this: system code 5 means access denied there, while errno 5 is
    // EIO, so the table would give the wrong reason.
    isErrno = isErrno || code.category() == std::system_category();
#endif
    if (isErrno) {
        // A number that is not in the table leaves the loop and gets the general text below, as
        // does a code from any other category.
        for (const Reason& reason : reasons) {
            if (code.value() == reason.value)
                return utf8ToCp1250(reason.utf8);
        }
    }
    // Still in Polish, with the system's own words for whoever looks the number up.
    return utf8ToCp1250("błąd systemu nr " + std::to_string(code.value()) + " (" + code.message() +
                        ")");
}

namespace {

// "<operation> "<file>": <reason>." in whichever encoding the three pieces come in.
std::string sentence(std::string_view operation, std::string_view name, std::string_view reason) {
    // The joining characters are ASCII, the same bytes in UTF-8 and Windows-1250, so the pieces
    // need only share one encoding. "Nie można otworzyć pliku", "a.dk" and "brak uprawnień" give:
    // Nie można otworzyć pliku "a.dk": brak uprawnień.
    std::string text(operation);
    text += " \"";
    text += name;
    text += "\": ";
    text += reason;
    text += '.';
    return text;
}

} // namespace

std::string FileStatus::message() const {
    // On success error_ still holds its default operation, Open, so without this test a success
    // would read as a failed opening.
    if (ok())
        return {};
    // The views passed here point into temporaries that live until the end of this statement;
    // sentence() copies them into its own string before that.
    return sentence(operationText(error_.operation), utf8ToCp1250(utf8FromPath(error_.path)),
                    describeFileErrorReason(error_.code, error_.size));
}

// Converting the finished message() back would not do, since characters of the file name outside
// Windows-1250 are already lost there. So the name skips the conversion and the other two pieces
// make the round trip.
std::string FileStatus::messageUtf8() const {
    if (ok())
        return {};
    return sentence(cp1250ToUtf8(operationText(error_.operation)), utf8FromPath(error_.path),
                    cp1250ToUtf8(describeFileErrorReason(error_.code, error_.size)));
}

} // namespace targomat
