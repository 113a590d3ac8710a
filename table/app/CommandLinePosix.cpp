/*
 * Copies the words after the program's name unchanged; argc below 2 gives none.
 */
#include "table/app/CommandLine.h"

namespace marivo::app {

std::vector<std::string> CommandLineWords(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace marivo::app
