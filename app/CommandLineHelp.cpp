// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "app/CommandLineHelp.h"

#include "services/ServiceAddresses.h"

namespace dravemo {

// Returns 0 once it has written an answer, and nullopt when the argument is none of its switches,
// so the caller goes on to handle that argument.
std::optional<int> AnswerInformationSwitch(const QString& argument, const HelpLocations& where,
                                           std::ostream& out) {
    if (argument == QStringLiteral("--version")) {
        // The version line ends the call with exit code 0, just like the help text.
        out << "dravemo " << FileVersion(3).toStdString() << "\n";
        return 0;
    }
    // The comparisons are exact, so "-H" or "--HELP" is not recognised and nothing is written.
    if (argument != QStringLiteral("--help") && argument != QStringLiteral("-h")) {
        return std::nullopt;
    }
    // The paths come from the caller, so the text shows the settings file and message socket of
    // this run.
    out << "Usage: dravemo [SWITCH]\n"
           "A screen-capture tool: the capture key (Print Screen) turns the screen into the\n"
           "output chosen in its window. Only the first argument counts.\n"
           "\n"
           "  (none)      start, or bring the running Dravemo's window to the front\n"
           "  /start      start hidden in the notification area; nothing when one runs\n"
           "  /inst       start with the login session from now on, then start\n"
           "  /uninst     ask the running Dravemo to quit\n"
           "  /capture    ask the running Dravemo to capture now (also --capture); exits 0\n"
           "              when it captured, 1 when it did not, 2 when none runs\n"
           "  -h, --help  show this text\n"
           "  --version   show the version\n"
           "\n"
           "A running Dravemo that cannot be reached or does not answer within 5 seconds is\n"
           "reported on standard error, with exit code 3. A runtime folder that cannot be used\n"
           "(another user's, or not a folder) stops Dravemo with exit code 4.\n"
           "\n"
           "Settings:        "
        << where.SettingsFile
        << "\n"
           "Message socket:  "
        << where.MessageSocket << "\n";
    return 0;
}

}  // namespace dravemo
