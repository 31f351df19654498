// Where log lines go: to Qt's logging, under the category of the module that wrote them,
// where debug lines show only when switched on; or, while a sink is set, to the sink alone,
// every level whatever the rules say.

#include "platform/foundation/Log.h"
#include "platform/foundation/FileManager.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr const char* kCategory = "test.log";

struct Message {
    QtMsgType type;
    QString category;
    QString text;

    bool operator==(const Message&) const = default;
};

// While it lives: what of kCategory reaches Qt's message handler, and whether debug lines of kCategory
// are switched on. The switch is a category filter of the test's own, which rules of the
// host (QT_LOGGING_RULES, qtlogging.ini) cannot override.
class QtLogRecorder {
public:
    explicit QtLogRecorder(bool debugOn)
    {
        debugOn_ = debugOn;
        messages().clear();
        // Installing a filter runs it at once: it must know the one it stands in front of.
        previousFilter_ = QLoggingCategory::installFilter(nullptr);
        QLoggingCategory::installFilter(&filter);
        previousHandler_ = qInstallMessageHandler(&record);
    }
    ~QtLogRecorder()
    {
        qInstallMessageHandler(previousHandler_);
        QLoggingCategory::installFilter(previousFilter_);
    }
    static std::vector<Message>& messages()
    {
        static std::vector<Message> recorded;
        return recorded;
    }

private:
    static void filter(QLoggingCategory* category)
    {
        previousFilter_(category);
        if (qstrcmp(category->categoryName(), kCategory) == 0)
            category->setEnabled(QtDebugMsg, debugOn_);
    }
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (qstrcmp(context.category, kCategory) == 0)
            messages().push_back({type, QString::fromUtf8(context.category), text});
    }

    static inline bool debugOn_ = false;
    static inline QLoggingCategory::CategoryFilter previousFilter_ = nullptr;
    QtMessageHandler previousHandler_ = nullptr;
};

// Every line written while it lives, as the sink sees it.
class SinkRecorder {
public:
    SinkRecorder()
        : previous_(Log::setSink([this](const Log::Line& line) {
              lines.push_back({line.level == Log::Level::Debug ? QtDebugMsg : QtWarningMsg, line.category, line.text});
          }))
    {
    }
    ~SinkRecorder() { Log::setSink(std::move(previous_)); }

    std::vector<Message> lines;

private:
    Log::Sink previous_;
};

} // namespace

TEST(LogTest, LinesReachQtLoggingUnderTheirCategoryAndDebugLinesOnlyWhenSwitchedOn)
{
    const struct {
        bool debugOn;
        std::vector<Message> shown;
    } cases[] = {
        {false, {{QtWarningMsg, kCategory, "the file was set aside"}}},
        {true,
         {{QtDebugMsg, kCategory, "opened 3 files for Aiko"}, {QtWarningMsg, kCategory, "the file was set aside"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.debugOn ? "debug on" : "debug off");
        const QtLogRecorder recorder(test.debugOn);
        Log::debug(QStringLiteral("opened 3 files for Aiko"), kCategory);
        Log::warning(QStringLiteral("the file was set aside"), kCategory);
        EXPECT_EQ(QtLogRecorder::messages(), test.shown);
    }
}

TEST(LogTest, ASinkTakesEveryLineWhateverTheRulesAndQtLoggingGetsNone)
{
    const QtLogRecorder qtLogging(false);
    {
        SinkRecorder sink;
        Log::debug(QStringLiteral("opened 3 files for Aiko"), kCategory);
        Log::warning(QStringLiteral("the file was set aside"), kCategory);
        EXPECT_EQ(sink.lines,
                  (std::vector<Message>{{QtDebugMsg, kCategory, "opened 3 files for Aiko"},
                                        {QtWarningMsg, kCategory, "the file was set aside"}}));
    }
    EXPECT_TRUE(QtLogRecorder::messages().empty());

    Log::warning(QStringLiteral("after the sink"), kCategory);
    EXPECT_EQ(QtLogRecorder::messages(), (std::vector<Message>{{QtWarningMsg, kCategory, "after the sink"}}))
        << "the sink's end gives the lines back to Qt's logging";
}

// The build gives each module's code its category, so a call names only the level.
TEST(LogTest, AModuleLogsUnderItsOwnCategory)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    SinkRecorder sink;
    FileManager::setAsideUnreadable(path);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].type, QtWarningMsg);
    EXPECT_EQ(sink.lines[0].category, "platform.foundation");
    EXPECT_TRUE(sink.lines[0].text.startsWith(path + " is unreadable and was set aside"));
}
