// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tests/support/ChildProcess.h"

namespace dravemo::test {

// A desktop that a test runs programs on: the environment that puts a program there, and the
// account such programs run as.
class TestDesktop {
public:
    virtual ~TestDesktop() = default;
    // Environment entries that point a program at this desktop.
    virtual ChildProcess::Env Env() const = 0;
    // The account its programs run as (through runuser); empty: this process's own.
    virtual std::string User() const { return {}; }
};

}  // namespace dravemo::test
