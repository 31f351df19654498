#pragma once

#include <QString>

// What the software keyboard announces before it slides in or out (posted on the default
// NotificationCenter). The user info holds the keyboard's final frame (QRectF, window
// coordinates) and the length of its slide in seconds (double).
inline const QString KeyboardWillShowNotification = QStringLiteral("KeyboardWillShowNotification");
inline const QString KeyboardWillHideNotification = QStringLiteral("KeyboardWillHideNotification");
inline const QString KeyboardFrameEndUserInfoKey = QStringLiteral("KeyboardFrameEndUserInfoKey");
inline const QString KeyboardAnimationDurationUserInfoKey = QStringLiteral("KeyboardAnimationDurationUserInfoKey");
