/*
 * Starts a helper and lets three events compete to answer for it: a failed start, its exit and the
 * grace timer. They share one PendingAnswer, and the first to arrive empties its completion, so
 * later ones find nothing to call. The process object outlives the answer and is deleted once the
 * helper has ended or failed to start.
 */
#include "platform/system/DesktopProgram.h"

#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/foundation/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <memory>

namespace {

// The completion is called once, by whichever comes first: the exit or the grace period.
struct PendingAnswer {
    DesktopProgram::Completion completion;
    void answer(DesktopProgram::Outcome outcome)
    {
        // Empty when the answer was already given, and also when the caller passed no completion.
        if (!completion)
            return;
        // Always later, never inside run(): the caller finishes what it began first.
        DispatchQueue::main().async([done = std::move(completion), outcome] { done(outcome); });
        // A moved-from std::function may hold anything, so it is cleared explicitly for the check
        // above to work.
        completion = nullptr;
    }
};

} // namespace

void DesktopProgram::run(const QString& program, const QStringList& arguments, Completion completion)
{
    const QString name = QFileInfo(program).fileName();
    // Owned by the application, not by the screen that asked: the helper may outlive it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    // A helper that reads its input gets end of file at once instead of waiting for a terminal.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto pending = std::make_shared<PendingAnswer>(PendingAnswer{std::move(completion)});

    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, pending, name](QProcess::ProcessError error) {
                         // Only a failed start comes without a finished signal. A crash raises
                         // both, and is answered there as Refused.
                         if (error != QProcess::FailedToStart)
                             return;
                         Log::warning(QStringLiteral("%1 could not be started").arg(name));
                         pending->answer(Outcome::NotStarted);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, pending, name](int exitCode, QProcess::ExitStatus status) {
                         const bool handedOn = status == QProcess::NormalExit && exitCode == 0;
                         if (!handedOn)
                             Log::warning(QStringLiteral("%1 ended with status %2").arg(name).arg(exitCode));
                         pending->answer(handedOn ? Outcome::HandedOn : Outcome::Refused);
                         process->deleteLater();
                     });
    process->start();
    // A helper that fails after 5 seconds is still logged and deleted, but its answer stays the
    // HandedOn given at 3.
    DispatchQueue::main().after(kGraceSeconds, process, [pending] { pending->answer(Outcome::HandedOn); });
}
