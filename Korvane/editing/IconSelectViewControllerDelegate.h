#pragma once

#include <QString>

class QObject;

// Hears what the user did in the emoji picker; the picker calls it on the main thread.
class IconSelectViewControllerDelegate {
public:
    virtual ~IconSelectViewControllerDelegate() = default;
    virtual void emojiSelected(const QString& emoji) = 0;
    // Declared for symmetry with the other two; the picker never sends it.
    virtual void iconSelected(QObject* icon) = 0;
    virtual void iconDeleted() = 0;
};
