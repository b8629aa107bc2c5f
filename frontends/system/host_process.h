#pragma once

// A program of this project on its host's terms: standard streams as bytes, arguments and paths in UTF-8.
// The programs hold every path as UTF-8; these turn it into what the host's file calls take.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The exit code of a program that could not have the memory it asked for.
inline constexpr int kOutOfMemory = 5;

// Called first in main, with the program's name for its messages: standard input, output and error
// carry bytes as they are (a text-mode stream would write the program's "\r\n" as "\r\r\n"), and are
// open (on the null device where the program was started with them closed, so that no file or
// connection it opens takes their place and gets its messages); the arguments come as UTF-8 whatever
// the host's own code page; and memory that cannot be had, on any thread, ends the program with one
// line, "NAME: out of memory", and kOutOfMemory.
std::vector<std::string> StartHostProcess(std::string_view programName, int argc, char** argv);

std::filesystem::path PathOfUtf8(std::string_view path);
std::string Utf8OfPath(const std::filesystem::path& path);

// The process's environment, one NAME=VALUE entry each, in UTF-8 (on Windows from its own wide form).
std::vector<std::string> HostEnvironment();

// One variable of the process's environment in UTF-8 (on Windows from its own wide form, once), or
// nothing when it is not set.
std::optional<std::string> HostVariable(const std::string& name);

// std::fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);
