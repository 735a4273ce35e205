// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/app/DesignerApp.h"

#include "storage/AppFiles.h"
#include "ui/app/FormStyle.h"
#include "ui/common/Interaction.h"
#include "ui/common/QtText.h"
#include "ui/common/Resources.h"
#include "ui/common/SignalClose.h"
#include "ui/form/DesignerDialog.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStringList>

#include <optional>

namespace targomat {

void usePolishFormats() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // LC_ALL would override the two categories: its value becomes the default for the rest.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_NUMERIC", "pl_PL.UTF-8");
    qputenv("LC_TIME", "pl_PL.UTF-8");
    // The locale Qt takes its words from (a file size's "bajtów" in the file dialogs).
    qputenv("LC_MESSAGES", "pl_PL.UTF-8");
#endif
}

DesignerApp::DesignerApp(QApplication& application) : application_(application) {
    initResources();
    application_.setApplicationName(QStringLiteral("Targomat"));
    application_.setWindowIcon(Picture(QStringLiteral(":/icons/targomat.svg")).icon());
    // Set before the palette, since a new style brings its own.
    application_.setStyle(new FormStyle); // the application owns its style
    // Every dialog of the program: white background, black text; labels, check boxes and group
    // boxes are drawn on the same white.
    QPalette palette = application_.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, Qt::white);
        if (group != QPalette::Disabled)
            palette.setColor(group, QPalette::WindowText, Qt::black);
    }
    application_.setPalette(palette);
    // Polish texts that Qt takes from the locale (the file types of the file dialogs: "dokument
    // tekstowy" for "plain text document") whatever the system's language.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The program speaks Polish whatever the system's language, so Qt's own file dialogs do too.
    // Installed on Windows they lie in "translations" beside the program (cmake/WindowsDeploy),
    // elsewhere in Qt's own folder.
    if (loadQtTexts(qtTexts_,
                    {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)}))
        QCoreApplication::installTranslator(&qtTexts_);
}

bool loadQtTexts(QTranslator& translator, const QStringList& folders) {
    // windeployqt merges Qt's catalogues into one qt_pl.qm; Qt's own folder has qt_pl.qm too, which
    // loads qtbase_pl.qm and the others beside it, and some installations have only qtbase_pl.qm.
    for (const QString& folder : folders)
        for (const QString& name : {QStringLiteral("qt_pl"), QStringLiteral("qtbase_pl")})
            if (translator.load(name, folder))
                return true;
    return false;
}

int DesignerApp::run() {
    const std::filesystem::path executableDirectory(
        QCoreApplication::applicationDirPath().toStdU16String());
    const AppDirectoryChoice appDirectory = chooseAppDirectory(executableDirectory, true);
    if (!appDirectory.directory) {
        showError(nullptr, toQString(appDirectory.problem));
        return 1;
    }
    DesignerDialog form(*appDirectory.directory);
    // A form file given on the command line (Windows' "Otwórz" on a .dk file) opens at once;
    // one that cannot be read says why in a "Błąd" box over the form.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && !arguments.at(1).startsWith(QLatin1Char('-')))
        form.openFormFile(std::filesystem::path(arguments.at(1).toStdU16String()));
    // A shutdown or a closed terminal closes the form as its close box does.
    const CloseOnSignals closer(&form, [&form] { form.keepForSystemClose(); });
    form.exec();
    // The form's result is not used: closing it ends the program.
    return 0;
}

} // namespace targomat
