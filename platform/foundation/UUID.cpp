/*
 * Formats a random QUuid without braces, upper-cased because Qt writes lower-case digits.
 */
#include "platform/foundation/UUID.h"

#include <QUuid>

UUID::UUID() : text_(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {}
