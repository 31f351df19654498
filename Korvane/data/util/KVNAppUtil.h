#pragma once

// Application-wide questions and actions that screens share.
class KVNAppUtil {
public:
    // Opens the system's settings page of this application.
    static void openAppSettings();
    // True exactly when the current locale identifier begins with "ja" (ja_JP: yes,
    // en_JP: no); the region plays no part.
    static bool isJapaneseLanguage();
};
