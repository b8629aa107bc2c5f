#pragma once

// What a test needs to know of the system it runs on, for the cases only some systems have.

// POSIX file-system behaviour: symbolic-link loops, permissions that keep a directory shut, errno words.
extern const bool kHostIsPosix;

// The user passes every permission check (root on POSIX).
bool RunsAsRoot();

// Sets or, with nullptr, removes a variable of this process's environment.
void SetHostVariable(const char* name, const char* value);
