#pragma once

// The review banner's question: whether the application is convenient, then either a
// request to rate it or an offer to send feedback.
enum class ReviewViewType { enjoy, review, feedback };
