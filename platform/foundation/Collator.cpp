/*
 * Orders texts by one locale's rules: the constructor opens an ICU collator for the locale's
 * identifier, and compare hands both texts to it.
 */
#include "platform/foundation/Collator.h"

#include <unicode/ucol.h>

struct Collator::Handle {
    struct Closer {
        void operator()(UCollator* collator) const { ucol_close(collator); }
    };
    std::unique_ptr<UCollator, Closer> collator;
};

Collator::Collator(const Locale& locale) : handle_(std::make_unique<Handle>())
{
    UErrorCode status = U_ZERO_ERROR;
    handle_->collator.reset(ucol_open(locale.identifier().toUtf8().constData(), &status));
    // An empty handle is how compare learns that opening failed.
    if (U_FAILURE(status))
        handle_->collator.reset();
}

Collator::~Collator() = default;

// Without a collator (ICU has no data at all) texts keep code-point order.
int Collator::compare(const QString& a, const QString& b) const
{
    if (!handle_->collator)
        return QString::compare(a, b);
    // QString and ICU both hold UTF-16, so the buffers are passed without conversion and the
    // lengths count code units.
    const auto* left = reinterpret_cast<const UChar*>(a.constData());
    const auto* right = reinterpret_cast<const UChar*>(b.constData());
    return int(ucol_strcoll(handle_->collator.get(), left, int32_t(a.size()), right, int32_t(b.size())));
}
