#pragma once

#include <QByteArray>

// How an HttpRequest ended. status is the server's whenever it answered, also when error
// is set (an error status makes the transfer Failed); body only when error is None.
struct HttpAnswer {
    enum class Error {
        None,
        // The network module cannot be loaded: nothing was sent.
        Unavailable,
        TimedOut,
        TooLarge,
        // Any other failure: no connection, a refused certificate or redirect, an error status.
        Failed,
    };

    int status = 0;
    Error error = Error::None;
    // The network layer's own number for a Failed transfer, for diagnostics only.
    int failureCode = 0;
    QByteArray body;
};
