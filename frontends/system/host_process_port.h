#pragma once

// What StartHostProcess asks of each host system's file.

#include <string>
#include <vector>

// Standard input, output and error open and carrying bytes.
void PrepareStandardStreams();

// The arguments in UTF-8.
std::vector<std::string> HostArguments(int argc, char** argv);
