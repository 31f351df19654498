/*
 * Formats numbers through an ICU format that is made lazily from the current style and locale. The
 * setters and assignment store the new values and then call invalidate(), which drops the cached
 * format. The next stringFromNumber() builds a fresh one and keeps it for later calls.
 */
#include "platform/foundation/NumberFormatter.h"

#include "platform/foundation/IcuText.h"

#include <unicode/numfmt.h>
#include <unicode/rbnf.h>

#include <cmath>
#include <mutex>

// The ICU format is built on first use after a change and used under a lock,
// because ICU formats are not safe to use from several threads at once.
struct NumberFormatter::Engine {
    std::mutex mutex;
    std::unique_ptr<icu::NumberFormat> format;
};

namespace {

std::unique_ptr<icu::NumberFormat> makeFormat(NumberFormatter::Style style, const Locale& locale)
{
    const icu::Locale icuLocale(locale.identifier().toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format;
    // Ordinals come from ICU's rule-based formatter, the other styles from the locale's ordinary
    // number format.
    if (style == NumberFormatter::Style::Ordinal)
        format = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_ORDINAL, icuLocale, status);
    else
        format.reset(icu::NumberFormat::createInstance(icuLocale, status));
    // When ICU cannot make the format, an ordinary en_US number format takes its place, for
    // ordinals too, so these would then read as plain numbers.
    if (U_FAILURE(status) || !format) {
        status = U_ZERO_ERROR;
        format.reset(icu::NumberFormat::createInstance(icu::Locale("en_US"), status));
    }
    // With no grouping and no fraction digits, 1234.56 becomes "1235" in an English locale.
    if (style == NumberFormatter::Style::None) {
        format->setGroupingUsed(false);
        format->setMaximumFractionDigits(0);
    } else if (style == NumberFormatter::Style::Decimal) {
        // This is an upper limit, not a fixed width: in en_US 1234.5678 gives "1,234.568" and
        // 1234.5 stays "1,234.5".
        format->setMaximumFractionDigits(3);
    }
    return format;
}

}

NumberFormatter::NumberFormatter() : locale_(Locale::current()), engine_(std::make_unique<Engine>()) {}

// The copy gets an Engine of its own, since a mutex cannot be copied; its format is built when the
// copy is first used.
NumberFormatter::NumberFormatter(const NumberFormatter& other)
    : style_(other.style_), locale_(other.locale_), engine_(std::make_unique<Engine>())
{
}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other)
{
    if (this != &other) {
        style_ = other.style_;
        locale_ = other.locale_;
        invalidate();
    }
    return *this;
}

// Defined here because unique_ptr needs the complete Engine type to delete it, and the header only
// declares that type.
NumberFormatter::~NumberFormatter() = default;

void NumberFormatter::invalidate()
{
    std::lock_guard lock(engine_->mutex);
    engine_->format.reset();
}

void NumberFormatter::setNumberStyle(Style style)
{
    style_ = style;
    invalidate();
}

void NumberFormatter::setLocale(const Locale& locale)
{
    locale_ = locale;
    invalidate();
}

QString NumberFormatter::stringFromNumber(double number) const
{
    // The lock covers both building the format and using it, so two threads cannot build it twice
    // or format with it at the same time.
    std::lock_guard lock(engine_->mutex);
    if (!engine_->format)
        engine_->format = makeFormat(style_, locale_);
    icu::UnicodeString text;
    // Ordinals name whole numbers only; ICU would spell a fraction out instead.
    if (style_ == Style::Ordinal)
        engine_->format->format(int64_t(std::llround(number)), text);
    else
        engine_->format->format(number, text);
    return icutext::fromIcu(text);
}
