// The yardstick of the start-up bench: the least a Qt Widgets program does to put
// a 1280 x 720 window on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(1280, 720);
    window.show();
    return QApplication::exec();
}
