#include "platform/ui/TableSnapshot.h"

#include "platform/ui/TableView.h"

#include <QPainter>
#include <QScrollArea>

namespace {
QImage imageOfContent(QWidget* content, const TableView& table)
{
    if (!content || content->width() <= 0 || content->height() <= 0)
        return {};
    const qreal scale = table.devicePixelRatioF();
    QImage image((QSizeF(content->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(table.backgroundColor().value_or(table.palette().color(QPalette::Window)));
    QPainter painter(&image);
    content->render(&painter, QPoint(), QRegion(content->rect()), QWidget::DrawChildren);
    return image;
}
} // namespace

// Rows are laid out at the table's whole width for the picture: the scroll bar's room
// belongs to the screen, not to the image.
QImage TableSnapshot::imageOfWholeTable(TableView& table)
{
    table.layoutIfNeeded();
    QScrollArea* scroll = table.scrollArea();
    const Qt::ScrollBarPolicy policy = scroll->verticalScrollBarPolicy();
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.reloadData();
    // Rows that never showed have no cell yet.
    for (int section = 0; section < table.numberOfSections(); ++section) {
        for (int row = 0; row < table.numberOfRowsInSection(section); ++row)
            table.cellForRowAtIndexPath({section, row});
    }
    QImage image = imageOfContent(scroll->widget(), table);
    scroll->setVerticalScrollBarPolicy(policy);
    table.reloadData();
    return image;
}
