/*
 * Keeps the privacy settings it is given as a list in memory, in call order. The setters differ
 * only in the setting name and values they pass to record(). calls() refers to the live list, so
 * later setters and clearCalls() change what a caller sees through it.
 */
#include "platform/services/MediationPrivacySettings.h"

void MediationPrivacySettings::setHasUserConsent(const QString& network, bool hasUserConsent)
{
    record(network, QStringLiteral("hasUserConsent"), {hasUserConsent});
}

void MediationPrivacySettings::setGDPRStatus(const QString& network, bool consented,
                                             const QString& consentMessageVersion)
{
    // The order matters to readers of the values: consent first, message version second.
    record(network, QStringLiteral("GDPRStatus"), {consented, consentMessageVersion});
}

void MediationPrivacySettings::setAdvertiserTrackingEnabled(const QString& network, bool enabled)
{
    record(network, QStringLiteral("advertiserTrackingEnabled"), {enabled});
}

const std::vector<MediationPrivacySettings::Call>& MediationPrivacySettings::calls()
{
    return recorded();
}

void MediationPrivacySettings::clearCalls()
{
    recorded().clear();
}

void MediationPrivacySettings::record(const QString& network, const QString& setting, QVariantList values)
{
    recorded().push_back({network, setting, std::move(values)});
}

std::vector<MediationPrivacySettings::Call>& MediationPrivacySettings::recorded()
{
    // Created at first use and shared by all the static methods.
    static std::vector<Call> calls;
    return calls;
}
