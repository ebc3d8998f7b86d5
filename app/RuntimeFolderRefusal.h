// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <ostream>

#include "platform/InstanceChannel.h"

namespace dravemo {

// The title and text of the message that tells why the runtime folder cannot be used, in the
// current language: the folder, the reason, and what the user can do about it.
QString RuntimeFolderRefusalTitle();
QString RuntimeFolderRefusalText(const RuntimeFolderError& error);

// Tells the user that Dravemo cannot start: one line on `err`, and an error message box when
// windows can be shown (started from a launcher, nobody reads the terminal). The application
// object is made here for the box. Returns the exit code, kExitNoRuntimeFolder.
int RefuseToStart(int& argc, char** argv, const RuntimeFolderError& error, std::ostream& err);

}  // namespace dravemo
