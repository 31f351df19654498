#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs one of the desktop's helper programs (xdg-open, xdg-email) and tells whether it
// handed its request on, without waiting on the main thread. Such a helper exits once a
// program took the request, or at once with a failure when none could; one that is still
// running after a short while has started a program that holds it (a mail program that
// was not yet running), which counts as taken. The helper is left running when the answer
// is given; only leaving the application ends it (what it started stays). Its output goes
// nowhere: it may repeat the request, a mail's text included, which is not for the log.
class DesktopProgram {
public:
    enum class Outcome { HandedOn, Refused, NotStarted };
    using Completion = std::function<void(Outcome)>;

    // How long a helper may run before its request counts as taken.
    static constexpr double kGraceSeconds = 3;

    // Starts `program` with `arguments` (never through a shell) and calls the completion
    // once, on the main queue. Call on the main thread.
    static void run(const QString& program, const QStringList& arguments, Completion completion);
};
