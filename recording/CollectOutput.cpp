// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "recording/CollectOutput.h"

#include <QByteArray>
#include <array>
#include <system_error>

#include "platform/ConsoleProcesses.h"

namespace dravemo {

QString CollectOutput(ConsoleProcesses& processes, const QString& commandLine,
                      std::chrono::milliseconds limit) {
    QByteArray collected;
    try {
        Pipe input = processes.CreatePipe();
        Pipe output = processes.CreatePipe();
        ConsoleLaunch launch;
        launch.CommandLine = commandLine;
        launch.Input = input.Reader.get();
        launch.Output = output.Writer.get();
        std::unique_ptr<ConsoleChild> child = processes.Start(launch);
        // Only the child writes now: the end of the pipe comes when it has gone.
        output.Writer.reset();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::array<Waitable* const, 1> waitFor{output.Reader.get()};
        std::array<uint8_t, 1024> buffer{};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || processes.WaitAny(waitFor, left) < 0) {
                child->Terminate(0);
                break;
            }
            const size_t read = output.Reader->Read(buffer.data(), buffer.size());
            if (read == 0) break;
            collected.append(reinterpret_cast<const char*>(buffer.data()),
                             static_cast<qsizetype>(read));
        }
        // The child has closed its output or was killed: it ends at once.
        std::array<Waitable* const, 1> end{child.get()};
        processes.WaitAny(end, std::chrono::milliseconds(1000));
    } catch (const std::system_error&) {
        // Not started (or no pipe): as if it listed nothing.
    }
    return processes.DecodeText(collected);
}

}  // namespace dravemo
