#pragma once
// Helpers shared by the field tests: test data paths and whole-file text.

#include "TestFiles.h"

#include <cstdlib>
#include <string>

inline std::string TestDataPath(const std::string& relative)
{
    const char* env = std::getenv("TYLO_TEST_DATA");
    return std::string(env && *env ? env : TYLO_TEST_DATA) + "/" + relative;
}

