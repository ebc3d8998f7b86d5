// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <chrono>

namespace dravemo {

class ConsoleProcesses;

// Runs a console program to its end on the calling thread and returns what it printed
// (standard output and standard error together, in the system's character set). A program
// that cannot be started gives empty text; one still running after `limit` is killed and what
// it printed so far is returned, so that a stuck program never holds the caller for ever.
QString CollectOutput(ConsoleProcesses& processes, const QString& commandLine,
                      std::chrono::milliseconds limit);

}  // namespace dravemo
