#pragma once

// A plain ad request. The test-device list that applies to it lives on the shared request
// configuration of MobileAds, as the ads service keeps it.
struct AdRequest {};
