#pragma once

#include "tests/Korvane/data/plans/LoopbackHttpsServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh home whose holiday-service settings point at an HTTPS server on
// loopback that trusts nothing but its own test certificate.
class HolidayServiceFixture : public ::testing::Test {
protected:
    static constexpr const char* kApiKey = "k3y-0123456789abcdefghijklmnopqrstuvwxy"; // 39 characters
    static constexpr const char* kSuffix = "#holiday@group.example.test";
    static constexpr const char* kReferer = "https://korvane.example.test/";

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // Writes the settings file; timeoutSeconds short enough for a test to wait out.
    void configure(bool withKey = true, double timeoutSeconds = 1.5) const;

    static std::unique_ptr<LoopbackCertificate> certificate;
    std::unique_ptr<TemporaryHome> home;
    std::unique_ptr<LoopbackHttpsServer> server;
};
