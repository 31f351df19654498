#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

// The privacy settings the application hands to ad networks the ads service mediates, by
// network name. The stand-in records each call and passes nothing on.
class MediationPrivacySettings {
public:
    struct Call {
        QString network;
        QString setting;
        QVariantList values;
    };

    static void setHasUserConsent(const QString& network, bool hasUserConsent);
    static void setGDPRStatus(const QString& network, bool consented, const QString& consentMessageVersion);
    static void setAdvertiserTrackingEnabled(const QString& network, bool enabled);

    static const std::vector<Call>& calls();
    static void clearCalls();

private:
    static void record(const QString& network, const QString& setting, QVariantList values);
    static std::vector<Call>& recorded();
};
