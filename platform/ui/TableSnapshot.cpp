#include "platform/ui/TableSnapshot.h"

#include "platform/ui/TableView.h"

#include <QPainter>
#include <QScrollArea>

QImage TableSnapshot::imageOfWholeTable(TableView& table)
{
    table.layoutIfNeeded();
    // Rows that never showed have no cell yet.
    for (int section = 0; section < table.numberOfSections(); ++section) {
        for (int row = 0; row < table.numberOfRowsInSection(section); ++row)
            table.cellForRowAtIndexPath({section, row});
    }
    QWidget* content = table.scrollArea()->widget();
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
