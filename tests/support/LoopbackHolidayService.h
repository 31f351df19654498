#pragma once

#include "tests/support/LoopbackHttpsServer.h"

#include <memory>

// Holiday-service settings (the file under the home folder) that point at an HTTPS
// server on loopback trusting nothing but its own test certificate. The settings
// file goes when this does.
class LoopbackHolidayService {
public:
    static constexpr const char* kApiKey = "k3y-0123456789abcdefghijklmnopqrstuvwxy"; // 39 characters
    static constexpr const char* kSuffix = "#holiday@group.example.test";
    static constexpr const char* kReferer = "https://korvane.example.test/";

    LoopbackHolidayService();
    ~LoopbackHolidayService();

    // Ready to serve: the certificate was made and the server listens.
    bool isReady() const;
    // Writes the settings; a timeout short enough for a test to wait out.
    void configure(bool withKey = true, double timeoutSeconds = 1.5, bool trustTestCertificate = true) const;
    LoopbackHttpsServer* server() { return server_.get(); }

private:
    static LoopbackCertificate& certificate();
    std::unique_ptr<LoopbackHttpsServer> server_;
};
