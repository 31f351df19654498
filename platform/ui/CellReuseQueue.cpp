/*
 * A cell moves between two lists: dequeue() takes it from its identifier's waiting cells, or
 * builds it, and notes it as in use; recycleAll() hides it and returns it under the same
 * identifier.
 */
#include "platform/ui/CellReuseQueue.h"

#include "platform/ui/View.h"

void CellReuseQueue::registerFactory(const QString& identifier, Factory factory)
{
    factories_.insert(identifier, std::move(factory));
}

View* CellReuseQueue::dequeue(const QString& identifier)
{
    View* cell = nullptr;
    auto& waiting = waiting_[identifier];
    if (!waiting.empty()) {
        cell = waiting.back();
        waiting.pop_back();
    } else {
        const auto factory = factories_.constFind(identifier);
        if (factory == factories_.constEnd())
            return nullptr;
        cell = (*factory)(identifier);
        cell->setParent(owner_);
    }
    // A reused cell is still hidden here; showing it is left to the caller.
    inUse_.emplace_back(identifier, cell);
    return cell;
}

void CellReuseQueue::recycleAll()
{
    for (auto& [identifier, cell] : inUse_) {
        cell->hide();
        waiting_[identifier].push_back(cell);
    }
    inUse_.clear();
}
