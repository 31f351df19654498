#pragma once

// What the dialog's picker chooses. The picker is a month calendar, so a day (with the time
// of day of the date it was shown with) is all it offers.
enum class DatePickerMode { Date = 1 };
