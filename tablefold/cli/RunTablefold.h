#pragma once

#include <string>
#include <vector>

namespace twinfold::tablefold {

// The whole command line run: parses the arguments, opens both tables, compares them and writes the
// report. Returns the exit status: 0 the tables hold the same data, 1 they differ, 2 trouble (one
// line on standard error naming the file and the cause).
int runTablefold(const std::vector<std::string>& arguments);

} // namespace twinfold::tablefold
