#pragma once

// The photo chores beside the screen image (NavigationScreenshot). It holds nothing and
// does nothing yet: the image is shared or attached as it is, never kept in a library.
class PhotoUtils {};
