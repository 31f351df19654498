#pragma once

#include <QString>

// The application's addresses that its texts and links carry, as Info values: the store
// identifier of the review page ("KVNAppStoreID"), the product's web page put at the end
// of everything shared ("KVNProductWebPage") and the messenger's send-text link that a
// shared text is appended to ("KVNMessengerSendTextURL"). Empty when the bundle has none.
class AppLinks {
public:
    static QString appStoreID();
    static QString productWebPage();
    static QString messengerSendTextURL();
};
