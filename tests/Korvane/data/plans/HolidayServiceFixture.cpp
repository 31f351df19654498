/*
 * Shares one certificate across the suite and gives each test its own home and server. A test
 * calls configure itself, after SetUp, because the address it writes comes from the server made
 * there.
 */
#include "tests/Korvane/data/plans/HolidayServiceFixture.h"

#include "Korvane/data/HolidayServiceSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

std::unique_ptr<LoopbackCertificate> HolidayServiceFixture::certificate;

void HolidayServiceFixture::SetUpTestSuite()
{
    certificate = std::make_unique<LoopbackCertificate>();
}

void HolidayServiceFixture::TearDownTestSuite()
{
    certificate.reset();
}

void HolidayServiceFixture::SetUp()
{
    // Settings from the developer's shell must never send a test to the real service.
    for (const char* name : {"KORVANE_HOLIDAY_BASE_ADDRESS", "KORVANE_HOLIDAY_CALENDAR_SUFFIX", "KORVANE_HOLIDAY_API_KEY",
                             "KORVANE_HOLIDAY_REFERER", "KORVANE_HOLIDAY_CA_CERTIFICATES", "KORVANE_HOLIDAY_TIMEOUT"})
        qunsetenv(name);
    // Stops before a server is built on an unusable certificate.
    ASSERT_TRUE(certificate->isValid()) << "openssl could not make the test certificate";
    home = std::make_unique<TemporaryHome>();
    server = std::make_unique<LoopbackHttpsServer>(*certificate);
    ASSERT_TRUE(server->isListening());
}

void HolidayServiceFixture::configure(bool withKey, double timeoutSeconds) const
{
    QJsonObject settings{{"baseAddress", server->baseAddress()},
                         {"calendarSuffix", kSuffix},
                         {"referer", kReferer},
                         {"caCertificates", certificate->caCertificatePath()},
                         {"timeoutSeconds", timeoutSeconds}};
    // Without a key the entry is absent from the file, not present and empty.
    if (withKey)
        settings.insert("apiKey", kApiKey);
    // Closing is left to the QFile destructor, which also flushes, so the settings are on disk
    // when this returns.
    QFile file(HolidayServiceSettings::configurationFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(settings).toJson());
}
