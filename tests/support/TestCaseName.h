#pragma once

#include <cctype>
#include <string>
#include <string_view>

// A parameterised case's name, made of what the case is ("Asia/Tokyo", "share-month-13.json"):
// GoogleTest allows letters, digits and "_" only, and without a name of its own a case is
// listed by its raw bytes, which change from one build to the next.
inline std::string testCaseName(std::string_view description)
{
    std::string name(description);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
