#pragma once

// A short sound of samples playing once on the default audio output; it stops, if still
// playing, when it is destroyed.
class SampledSound {
public:
    virtual ~SampledSound() = default;
};
