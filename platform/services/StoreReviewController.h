#pragma once

class Window;

// The store's rating prompt. A desktop has no store to rate in: a request is recorded and
// logged, and nothing is shown. Main thread only.
class StoreReviewController {
public:
    static void requestReviewInScene(const Window& scene);
    // Requests since the process started.
    static int requestCount();
};
