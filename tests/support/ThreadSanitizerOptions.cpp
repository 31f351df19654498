// ThreadSanitizer's defaults for the test programs, compiled in only when the build
// uses it (KORVANE_SANITIZE=thread). TSAN_OPTIONS in the environment still wins.
//
// die_after_fork=0: QProcess (Qt 6.4) starts a program through a vfork-style clone that
// shares the parent's memory until exec, which ThreadSanitizer cannot tell from a fork
// without exec; by default it would stop the parent at the next thread it starts.
extern "C" const char* __tsan_default_options()
{
    return "second_deadlock_stack=1:die_after_fork=0:suppressions=" KORVANE_TSAN_SUPPRESSIONS;
}
