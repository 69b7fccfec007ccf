// The tool's program, started by the system's own entry (entry_posix.cpp: main; entry_windows.cpp: wmain) once it
// has the arguments as the tool reads them.
#pragma once

#include <string>
#include <vector>

// Runs the tool with its arguments (UTF-8 on Windows), without the program's own name, and returns its status.
// `argumentProblem`, when not empty, says why an argument can't be read: a usage error.
int runProgram(const std::vector<std::string>& args, const std::string& argumentProblem);
