#include "Korvane/DateHelper/DateHelper.h"
#include "platform/foundation/Bundle.h"

#include <cmath>
#include <cstdlib>

namespace {

struct RelativePhrase {
    RelativeTimeStringType type;
    std::optional<int64_t> amount; // for the phrases with "%.f"
};

// The pairs of kinds run past, future: the future kind follows its past one.
RelativeTimeStringType oriented(RelativeTimeStringType pastType, bool past)
{
    return RelativeTimeStringType(int(pastType) + (past ? 0 : 1));
}

QString phraseText(const RelativePhrase& phrase, const RelativeTimeStrings& strings)
{
    const auto own = strings.find(phrase.type);
    QString text = own != strings.end() ? own->second
                                        : Bundle::mainBundle().localizedString(relativeTimeDefaultPhrase(phrase.type));
    // The amount goes in by substitution: phrases come from translations and callers,
    // and a phrase is never a format that could read arguments that are not there.
    if (phrase.amount)
        text.replace(QStringLiteral("%.f"), QString::number(*phrase.amount));
    return text;
}

}

QString DateHelper::relativeText(Date date, const RelativeTimeStrings& strings)
{
    using T = RelativeTimeStringType;
    const Date now = Date::now();
    const double delta = now.timeIntervalSince(date);
    const bool past = delta > 0;
    const double seconds = std::abs(delta);
    auto phrase = [&](T pastType, std::optional<int64_t> amount = std::nullopt) {
        return phraseText({oriented(pastType, past), amount}, strings);
    };
    auto counted = [&](T oneType, T manyType, int64_t amount) {
        return amount == 1 ? phrase(oneType) : phrase(manyType, amount);
    };

    if (seconds < 10)
        return phrase(T::NowPast);
    if (seconds < 60)
        return phrase(T::SecondsPast, std::llround(seconds));
    // std::llround rounds halves away from zero.
    const int64_t minutes = std::llround(seconds / 60);
    if (minutes < 60)
        return counted(T::OneMinutePast, T::MinutesPast, minutes);
    const int64_t hours = std::llround(double(minutes) / 60);
    if (hours < 24)
        return counted(T::OneHourPast, T::HoursPast, hours);
    const int64_t days = std::llround(double(hours) / 24);
    if (days < 7)
        return counted(T::OneDayPast, T::DaysPast, days);

    const int64_t months = std::abs(difference(date, now, DateComponentType::Month));
    // Four weeks or more inside one month still count in weeks, never as "0 months".
    if (days < 28 || months == 0) {
        if (matches(date, past ? DateComparisonType::IsLastWeek : DateComparisonType::IsNextWeek))
            return phrase(T::OneWeekPast);
        const int64_t weeks = std::abs(difference(date, now, DateComponentType::Week));
        // Almost seven days inside one week: "0 weeks" would be wrong, days are right.
        return weeks == 0 ? phrase(T::DaysPast, days) : phrase(T::WeeksPast, weeks);
    }
    if (matches(date, DateComparisonType::IsThisYear)) {
        if (matches(date, past ? DateComparisonType::IsLastMonth : DateComparisonType::IsNextMonth))
            return phrase(T::OneMonthPast);
        return phrase(T::MonthsPast, months);
    }
    if (matches(date, past ? DateComparisonType::IsLastYear : DateComparisonType::IsNextYear))
        return phrase(T::OneYearPast);
    return phrase(T::YearsPast, std::abs(difference(date, now, DateComponentType::Year)));
}
