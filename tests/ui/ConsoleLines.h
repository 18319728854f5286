#pragma once
// How often a text stands in the console's log, which keeps its lines in capitals.
#include <cctype>
#include <string>

#include "ui/Console.h"

inline int timesPrinted(const Console& console, std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    int n = 0;
    for (size_t at = console.log.find(text); at != std::string::npos;
         at = console.log.find(text, at + 1))
        ++n;
    return n;
}
