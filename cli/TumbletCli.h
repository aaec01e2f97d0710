#pragma once

#include <string>
#include <vector>

// tumblet-cli with its arguments in UTF-8, the program's name not among them; returns the exit
// status. The entry point (Entry.cpp, windows/Entry.cpp) sets up the standard streams first.
int TumbletCli(const std::vector<std::string>& arguments);
