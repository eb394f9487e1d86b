#pragma once

#include <string>
#include <vector>

namespace twinfold {

// The program's name and version texts, as the About box and the configuration file show them.
inline constexpr const char* kProgramNameText = " Twinfold !";
inline constexpr const char* kVersionText = " Version 0.6 - 01.04.2016";
// The launcher's title: the two texts run together.
std::string programTitle();
// The author notice: one line with a leading blank.
inline constexpr const char* kAuthorNotice = " (c) 2016-2026 The Twinfold developers";

// Operating system, compiler and runtime texts for the About box and the information block.
std::string operatingSystemText();
std::string compilerText();
std::string runtimeText();

} // namespace twinfold
