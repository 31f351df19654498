#include "tests/support/LoopbackHolidayService.h"

#include "Korvane/data/holidays/HolidayServiceSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

LoopbackCertificate& LoopbackHolidayService::certificate()
{
    static LoopbackCertificate made; // openssl runs once per test binary
    return made;
}

LoopbackHolidayService::LoopbackHolidayService()
{
    // Settings from the developer's shell must never send a test to the real service.
    for (const char* name :
         {"KORVANE_HOLIDAY_BASE_ADDRESS", "KORVANE_HOLIDAY_CALENDAR_SUFFIX", "KORVANE_HOLIDAY_API_KEY",
          "KORVANE_HOLIDAY_REFERER", "KORVANE_HOLIDAY_CA_CERTIFICATES", "KORVANE_HOLIDAY_TIMEOUT"})
        qunsetenv(name);
    if (certificate().isValid())
        server_ = std::make_unique<LoopbackHttpsServer>(certificate());
}

LoopbackHolidayService::~LoopbackHolidayService()
{
    QFile::remove(HolidayServiceSettings::configurationFilePath());
}

bool LoopbackHolidayService::isReady() const
{
    return server_ && server_->isListening();
}

void LoopbackHolidayService::configure(bool withKey, double timeoutSeconds, bool trustTestCertificate) const
{
    QJsonObject settings{{"baseAddress", server_->baseAddress()},
                         {"calendarSuffix", kSuffix},
                         {"referer", kReferer},
                         {"timeoutSeconds", timeoutSeconds}};
    if (withKey)
        settings.insert("apiKey", kApiKey);
    if (trustTestCertificate)
        settings.insert("caCertificates", certificate().caCertificatePath());
    // Readable by its owner only, as the key's holder is told to keep it.
    QFile file(HolidayServiceSettings::configurationFilePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        file.write(QJsonDocument(settings).toJson());
}
