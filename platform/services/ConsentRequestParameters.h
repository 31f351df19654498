#pragma once

// What the application tells the consent service when it asks for the latest consent
// information.
struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};
