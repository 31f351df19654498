// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a
// 390 x 844 window; it keeps the window up until it is ended, as korvane does.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(390, 844);
    window.show();
    return app.exec();
}
