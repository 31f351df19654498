/*
 * Keeps at most one Qt translator installed and swaps it when the language of the application's
 * texts changes. The translator and its language live together in one shared state behind a mutex.
 * followLocale() compares the languages first, then removes the old translator, loads the new one
 * and records its language last.
 */
#include "platform/foundation/QtTranslations.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include <memory>
#include <mutex>

namespace {

struct Installed {
    std::mutex mutex;
    std::unique_ptr<QTranslator> translator;
    QString language;
};

Installed& installed()
{
    static Installed shared;
    return shared;
}

// qtbase holds every text of the widgets Korvane shows (dialogs, menus, buttons).
std::unique_ptr<QTranslator> loadedTranslator(const QString& language)
{
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The name is built from the language, so "ja" looks for "qtbase_ja" in Qt's translations
    // folder.
    if (!translator->load(QStringLiteral("qtbase_") + language, folder)) {
        Log::warning(
            QStringLiteral("Qt's %1 translations are not in %2: its dialogs stay in English").arg(language, folder));
        return nullptr;
    }
    return translator;
}

} // namespace

bool QtTranslations::followLocale()
{
    // A call from another thread is refused in the same way as one without an application: it
    // returns false and leaves the installed translator as it was.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    const QString language = Bundle::localizationLanguage();
    Installed& state = installed();
    std::lock_guard lock(state.mutex);
    if (state.language == language)
        return true;
    // The application lets go of the translator before the object is destroyed.
    if (state.translator)
        QCoreApplication::removeTranslator(state.translator.get());
    state.translator.reset();
    // An empty language means that no translator is installed. It stays empty when loading fails,
    // so the next call tries again instead of taking the language as done.
    state.language.clear();
    // Qt's own texts are written in English.
    if (language == QLatin1String("en"))
        return true;
    state.translator = loadedTranslator(language);
    if (!state.translator)
        return false;
    QCoreApplication::installTranslator(state.translator.get());
    state.language = language;
    return true;
}
