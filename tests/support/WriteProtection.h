#pragma once

#include <QString>

// Makes a file or folder unwritable while it lives, and writable again when it goes. The
// mode loses its write bits; for root, whom modes do not bind, the file also gets the
// immutable attribute, which binds every user. isActive() is false when neither can bind
// (root on a file system without the attribute).
class WriteProtection {
public:
    explicit WriteProtection(const QString& path);
    ~WriteProtection();
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool isActive() const { return active_; }

private:
    bool setImmutable(bool on) const;

    QString path_;
    unsigned originalMode_ = 0;
    bool immutable_ = false;
    bool active_ = false;
};
