#include "ui/DesignerApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    targomat::DesignerApp designer(application);
    return designer.run();
}
