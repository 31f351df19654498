// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show a
// 390 x 844 window and write what it shows as a PNG.
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {
class PaintedWindow : public QWidget {
public:
    bool painted = false;

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint)
            painted = true;
        return handled;
    }
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    PaintedWindow window;
    window.setFixedSize(390, 844);
    window.show();
    while (!window.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const QImage image = window.screen()->grabWindow(window.winId()).toImage();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
