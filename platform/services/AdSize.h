#pragma once

// A banner's size in points.
struct AdSize {
    double width = 0;
    double height = 0;

    bool isValid() const { return width > 0 && height > 0; }

    // The anchored adaptive banner for the window's orientation at this width: the height
    // is 15 % of the width, held between 50 and 90 points and rounded to whole points. A
    // width below 32 points gives no banner (an invalid, empty size).
    static AdSize currentOrientationAnchoredAdaptiveBanner(double width);
};
