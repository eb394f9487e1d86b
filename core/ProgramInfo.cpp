/*
 * Builds the name, version, system, compiler and language texts, using constants, a platform query
 * and preprocessor macros fixed at build time.
 */
#include "core/ProgramInfo.h"

#include "platform/SystemInfo.h"

namespace twinfold {

std::string programTitle()
{
    return std::string(kProgramNameText) + kVersionText;
}

std::string operatingSystemText()
{
    return platform::operatingSystemName();
}

std::string compilerText()
{
#if defined(__clang__)
    return "Clang " __clang_version__;
#elif defined(__GNUC__)
    return "GCC " __VERSION__;
#else
    return "C++ compiler";
#endif
}

std::string runtimeText()
{
    // With __cplusplus at 202002, the division gives 2020 and the remainder 20, hence "C++20".
    return "C++" + std::to_string(__cplusplus / 100 % 100);
}

} // namespace twinfold
