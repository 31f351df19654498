/*
 * Makes a small fixed set of shift patterns through the controller and returns them in the order
 * of their positions.
 */
#include "bench/support/BenchPatterns.h"

#include "Korvane/data/model/KVNDataController.h"
#include "Korvane/data/model/KVNShiftPattern.h"
#include "Korvane/data/model/KVNUser.h"

#include <QStringList>

QList<KVNShiftPattern*> BenchPatterns::create(KVNDataController& controller, KVNUser* owner)
{
    const QStringList names{QStringLiteral("Day"), QStringLiteral("日勤"), QStringLiteral("Night"),
                            QStringLiteral("Off")};
    QList<KVNShiftPattern*> patterns;
    for (int i = 0; i < names.size(); ++i) {
        KVNShiftPattern* pattern = controller.createShiftPattern();
        pattern->setName(names[i]);
        pattern->setFontColorHex(QStringLiteral("FF8800"));
        // Starts are four hours apart: i = 0 gives 6:00 and i = 3 gives 18:00, so the day off has
        // a start time too.
        pattern->setStartTimeString(QStringLiteral("%1:00").arg(6 + 4 * i));
        // The day off is recognised by being last, so a name added to the list belongs before it.
        pattern->setIsHoliday(i == names.size() - 1);
        pattern->setCompany(owner->defaultCompany());
        pattern->setPosition(i);
        patterns << pattern;
    }
    return patterns;
}
