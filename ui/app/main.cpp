// SPDX-License-Identifier: GPL-3.0-or-later

#include "targomat/BuildConfig.h"
#include "ui/app/DesignerApp.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstring>

int main(int argc, char** argv) {
    // Answered before the application starts, so it needs no display. On Windows, where the
    // program has no console, Qt shows the version in a message box.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            QCoreApplication::setApplicationName(QStringLiteral("targomat"));
            // The licence on a line of its own under "targomat VERSION".
            QCoreApplication::setApplicationVersion(
                QString::fromLatin1(targomat::build::Version) + QLatin1Char('\n') +
                QString::fromUtf8(targomat::build::LicenceNoticeUtf8));
            QCommandLineParser parser;
            parser.addVersionOption();
            parser.showVersion(); // ends the program
        }
    }
    targomat::usePolishFormats();
    // No OpenGL is set up at the start: the live preview's browser engine, loaded only when the
    // pane is shown, draws without a context shared with the window. Whatever GL it uses keeps
    // no compiled shaders on the disk.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QApplication application(argc, argv);
    targomat::DesignerApp designer(application);
    return designer.run();
}
