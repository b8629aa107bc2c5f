#include "frontends/system/host_process.h"

// POSIX streams are bytes already, and arguments and paths are the bytes the user typed.
std::vector<std::string> StartHostProcess(int argc, char** argv) { return {argv, argv + argc}; }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
