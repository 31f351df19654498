#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class View;

// Cells by reuse identifier for table and collection views: a factory per identifier
// and the cells waiting to be reused. Cells are children of the view that owns the
// queue (Qt ownership); a cell handed out is in use until recycleAll().
class CellReuseQueue {
public:
    using Factory = std::function<View*(const QString& identifier)>;

    explicit CellReuseQueue(QWidget* owner) : owner_(owner) {}

    void registerFactory(const QString& identifier, Factory factory);
    bool isRegistered(const QString& identifier) const { return factories_.contains(identifier); }
    // A waiting cell of that identifier, else a new one from its factory; nullptr when
    // the identifier was never registered.
    View* dequeue(const QString& identifier);
    // Every cell handed out waits for reuse again (hidden).
    void recycleAll();

private:
    QWidget* owner_;
    QHash<QString, Factory> factories_;
    QHash<QString, std::vector<View*>> waiting_;
    std::vector<std::pair<QString, View*>> inUse_;
};
