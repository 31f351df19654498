// Draws the introduction video's frames and writes them, raw 32-bit pixels one frame after
// another, to standard output for ffmpeg (see MakeOnBoardingVideo.cmake): a month whose
// days fill with shifts one after another under the application's name.
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <array>

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;
// At 15 frames a second for 4 seconds, the program writes 60 frames.
constexpr int kFramesPerSecond = 15;
constexpr int kSeconds = 4;
constexpr int kColumns = 7;
constexpr int kRows = 5;

const std::array<QColor, 5> kShiftColours{QColor(0xE5, 0x39, 0x35), QColor(0x1E, 0x88, 0xE5), QColor(0x43, 0xA0, 0x47),
                                          QColor(0xFB, 0x8C, 0x00), QColor(0x8E, 0x24, 0xAA)};

void drawTitle(QPainter& painter, double progress)
{
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    // The title fades in over the first third of the video: progress 0.1 gives an alpha of 76, and
    // from one third onwards it is fully opaque.
    painter.setPen(QColor(255, 255, 255, int(255 * std::min(1.0, progress * 3))));
    painter.drawText(QRect(0, 70, kWidth, 60), Qt::AlignCenter, QStringLiteral("Korvane"));
}

void drawMonth(QPainter& painter, double progress)
{
    const QRectF grid(20, 170, kWidth - 40, 380);
    const double cellWidth = grid.width() / kColumns;
    const double cellHeight = grid.height() / kRows;
    // Truncation means a day is coloured only when its full share of progress has passed: at 0.5,
    // 17 of the 35 cells are filled, and at 1.0 all of them.
    const int filled = int(progress * kColumns * kRows);
    painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
    for (int index = 0; index < kColumns * kRows; ++index) {
        // Cells run row by row: index 9 is column 2 of row 1, counted from zero, so its top is 170
        // + 76 = 246.
        const QRectF cell(grid.left() + (index % kColumns) * cellWidth, grid.top() + (index / kColumns) * cellHeight,
                          cellWidth, cellHeight);
        // Five colours over seven columns shift the pattern from row to row; the second row starts
        // at index 7, which takes colour 2.
        painter.setBrush(index < filled ? kShiftColours[index % kShiftColours.size()] : QColor(255, 255, 255, 30));
        painter.drawRoundedRect(cell.adjusted(3, 3, -3, -3), 6, 6);
    }
}

QImage frame(int index, int count)
{
    // Dividing by count - 1 lets the last frame reach exactly 1, as 59 / 59 does here. The count
    // must therefore be at least 2.
    const double progress = double(index) / (count - 1);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, kHeight);
    background.setColorAt(0, QColor(0x26, 0x32, 0x38));
    background.setColorAt(1, QColor(0x00, 0x69, 0x5C));
    // A new QImage holds uninitialized pixels, so the background has to cover the whole image
    // before anything else is drawn.
    painter.fillRect(image.rect(), background);
    drawTitle(painter, progress);
    drawMonth(painter, progress);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text with QPainter needs a QGuiApplication, although no window is opened.
    QGuiApplication app(argc, argv);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 1;
    const int count = kFramesPerSecond * kSeconds;
    for (int index = 0; index < count; ++index) {
        const QImage image = frame(index, count);
        // At four bytes a pixel the rows carry no padding, so each frame is exactly 360 * 640 * 4
        // = 921600 bytes and the reader can split the stream by size alone.
        out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    }
    return 0;
}
