#include "targomat/BuildConfig.h"
#include "ui/DesignerApp.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstring>

int main(int argc, char** argv) {
    // Answered before the application starts, so it needs no display. On Windows, where the
    // program has no console, Qt shows the version in a message box.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            QCoreApplication::setApplicationName(QStringLiteral("targomat"));
            QCoreApplication::setApplicationVersion(QString::fromLatin1(targomat::build::Version));
            QCommandLineParser parser;
            parser.addVersionOption();
            parser.showVersion(); // ends the program
        }
    }
    targomat::usePolishFormats();
    QApplication application(argc, argv);
    targomat::DesignerApp designer(application);
    return designer.run();
}
