#pragma once
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// The whole of a committed source file as text; a file that cannot be read is an error.
class TextFile {
  public:
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error(path + ": cannot read");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};
