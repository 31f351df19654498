#pragma once

#include <QObject>

// Every label of the application shows its text as text: names and notes come from the user
// and from other people's files, and a label left on Qt's automatic format would take
// "<b>Ann" or "<img src=...>" for markup. A label that is to show markup says so with
// setTextFormat(Qt::RichText) and escapes what it did not write itself.
//
// Installed once on the application (the first Window does it); from then on each label
// is set to plain text when it is first polished, before it is ever drawn or measured for
// the screen, unless it was given a format of its own.
class PlainTextLabels : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlainTextLabels() = default;
};
