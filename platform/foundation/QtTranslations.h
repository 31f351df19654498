#pragma once

// Qt's own texts (the labels and buttons of its file dialog, message boxes and edit menus)
// in the language of the application's texts (Bundle::localizationLanguage), so a
// standard dialog never speaks English on a Japanese desktop. Qt's translation files are
// the ones installed with Qt; a language without them keeps Qt's English.
class QtTranslations {
public:
    // Installs Qt's translations for the current locale into the running application,
    // replacing those of the language before; English installs none. False when there is
    // no application yet or the language's files are missing.
    // Only the application's own thread installs them (Qt tells its widgets from there).
    static bool followLocale();
};
