#pragma once
// Helpers shared by the field tests: test data paths and whole-file text.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string TestDataPath(const std::string& relative)
{
    const char* env = std::getenv("TYLO_TEST_DATA");
    return std::string(env && *env ? env : TYLO_TEST_DATA) + "/" + relative;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}
