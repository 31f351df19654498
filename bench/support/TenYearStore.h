#pragma once

// The store the calendar and store benchmarks fill: ten years of shifts and notes for
// five people, and the month their screens show.
struct TenYearStore {
    static constexpr int firstYear = 2015;
    static constexpr int years = 10;
    static constexpr int people = 5;
    static constexpr int shownYear = 2020;
    static constexpr int shownMonth = 6;
};
