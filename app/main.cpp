// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>

#include "app/CommandLineHelp.h"
#include "app/ProgramEntry.h"
#include "app/RuntimeFolderRefusal.h"
#include "platform/PlatformFactory.h"

int main(int argc, char** argv) {
    using namespace dravemo;
    // Only the first argument counts, compared exactly.
    const QString firstArgument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    PrepareToolkit();
    try {
        const ProgramLocations where = DescribeLocations();
        // An information switch is answered and returned before any instance ports exist, so it
        // needs neither the lock nor the message socket.
        if (const auto code = AnswerInformationSwitch(
                firstArgument, {where.SettingsFile, where.MessageSocket}, std::cout)) {
            return *code;
        }
        InstancePorts instance;
        try {
            instance = CreateInstancePorts();
        } catch (const RuntimeFolderError& e) {
            // A runtime folder error gets its own refusal and exit code here; the outer handler
            // below would only print it.
            return RefuseToStart(argc, argv, e, std::cerr);
        }
        // The lock and locator decide between running as the first instance and handing over;
        // waits go through the sleep callback, in milliseconds.
        return ProgramEntry(
            firstArgument, *instance.Locator, *instance.Lock,
            [&] { RunFirstInstance(argc, argv, firstArgument); },
            [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, std::cerr);
    } catch (const std::exception& e) {
        // Any other exception ends the program with code 1.
        std::fprintf(stderr, "dravemo: %s\n", e.what());
        return 1;
    }
}
