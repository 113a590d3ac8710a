#pragma once
// The words of the program's command line after its name, in UTF-8, which differs by system:
// on POSIX argv as it is; on Windows the UTF-16 command line, so that a file name outside the
// ANSI code page arrives whole.
#include <string>
#include <vector>

namespace marivo::app {

std::vector<std::string> CommandLineWords(int argc, char** argv);

}  // namespace marivo::app
