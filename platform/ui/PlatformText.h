#pragma once

#include <QString>

// The texts the platform's own controls and stand-in screens show, in the platform's
// own table: English and Japanese, chosen by the locale as the application's texts are
// (Bundle::localizationLanguage). The application's texts stay in its bundle.
class PlatformText {
public:
    enum class Key {
        Back,
        Edit,
        Done,
        Delete,
        ContactUs,
        Send,
        HelpCenter,
        ArticlesUnavailableOffline,
        NotificationPermissionTitle,
        NotificationPermissionMessage,
        Allow,
        DontAllow,
        TestAd,
        TestAdBanner,
        TestAdInterstitial,
        TestAdAppOpen,
        TestAdNothingSent,
        Close,
        ConsentFormTitle,
        ConsentFormMessage,
        Consent,
        DoNotConsent,
        Settings,
        AllowNotifications,
        CalendarAccess,
        Colors,
        Hours,
        Minutes,
        NetworkOffline,
        ConfigurationUnreadable,
        SaveTo,
        Copy,
        Cancel,
        SaveFailed,
        Save,
        MailNotHandedOn,
        MessageEmpty,
        MessageNotSent,
        SavedTo,
        OK,
        MessageKept,
        MessageKeptIn,
    };

    static QString text(Key key);
};
