#include "forms/shell/qbnforms.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("TarvoVidaSV"));
    window.resize(1024, 768);
    DLL_Start(&window);
    window.show();
    return app.exec();
}
