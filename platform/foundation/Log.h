#pragma once

#include <QString>

#include <functional>

// Diagnostic lines, never shown to the user, on Qt's logging categories: one category per
// module, which the build names (MODULE_LOG_CATEGORY, e.g. "platform.store"). Debug lines
// are progress chatter and anything that holds the user's own texts or names: they are off
// unless QT_LOGGING_RULES turns them on (QT_LOGGING_RULES='platform.store.debug=true').
// Warnings (a refusal, a failure, data set aside) are on.
namespace Log {

enum class Level { Debug, Warning };

struct Line {
    Level level;
    QString category;
    QString text;
};

void debug(const QString& text, const char* category);
void warning(const QString& text, const char* category);

#ifdef MODULE_LOG_CATEGORY
// A module's code names only the level; the line goes to the module's category.
void debug(const QString& text, const char* category = MODULE_LOG_CATEGORY);
void warning(const QString& text, const char* category = MODULE_LOG_CATEGORY);
#endif

// Replaces Qt's logging as where lines go (nullptr: back to Qt's logging); returns the sink
// it replaced. A sink gets every line, whatever the rules say, so tests can capture them.
using Sink = std::function<void(const Line&)>;
Sink setSink(Sink sink);

} // namespace Log
