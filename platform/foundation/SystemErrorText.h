#pragma once

#include <QString>

// Why the system refused a file operation, as the user reads it: the common reasons (no
// space, no permission, read-only, not found, a name too long) in the user's language
// (Bundle::localizationLanguage), the system's own words for the rest. Every reason of the
// system that reaches the user goes through here; logs keep the system's words.
class SystemErrorText {
public:
    static QString reason(int systemErrno);
    // Why writing the file at path was refused. "Not found" where the folder is there means
    // the folder takes no new files (a system folder such as /proc), which is said instead.
    static QString reasonForWriting(int systemErrno, const QString& path);
};
