#pragma once

#include <QString>
#include <QStringList>
#include <QtPlugin>

// Opens one of our own shared modules (CMake MODULE libraries holding a Qt plugin class)
// on first use, so the libraries behind it stay off the program's start. Its file is
// looked for only in fixed places: next to the executable, then where the build made it
// (for programs run from other folders, such as the tests); no outside input names it.
// Modules are never unloaded: what they made may live until the process ends.
class ModuleLoader {
public:
    // The module file's name next to the executable, then builtModule itself.
    static QStringList candidates(const QString& builtModule);

    // The Interface of the first of these module files that loads and offers it; nullptr
    // when none does, each failure logged under the module's name ("media"), then what
    // the program goes without.
    template <class Interface>
    static Interface* load(const QStringList& candidates, const QString& name, const QString& without)
    {
        return static_cast<Interface*>(loadInterface(candidates, qobject_interface_iid<Interface*>(), name, without));
    }

private:
    static void* loadInterface(const QStringList& candidates, const char* interfaceId, const QString& name,
                               const QString& without);
};
