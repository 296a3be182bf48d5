#include <QApplication>
#include <QMainWindow>

#include "platform/win/AppPath.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pdv::SetUserLocale(QLocale::system());
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Pendova"));
    w.showMaximized();
    return app.exec();
}
