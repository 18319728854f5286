#pragma once
// The console's last lines (shown in capitals), one string a line.
#include <string>
#include <vector>

#include "ui/Console.h"

inline std::vector<std::string> consoleLines(const Console& console, int n) {
    std::vector<std::string> out;
    const std::string log = console.getLog(n);
    size_t start = 0;
    while (start <= log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        out.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
