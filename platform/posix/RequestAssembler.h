// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>

#include "platform/InstanceChannel.h"
#include "platform/posix/MessageFraming.h"

namespace dravemo {

// Gathers one request of the main window's socket from bytes as they arrive, in pieces of any
// size, so that a server can read many connections without blocking on any of them. A header
// announcing more than the payload limit makes the request malformed at once.
class RequestAssembler {
public:
    enum class State { Incomplete, Complete, Malformed };

    // Takes up to `n` bytes and returns how many it used: bytes after the end of the request
    // are not taken.
    size_t Add(const char* data, size_t n);
    // How many bytes may come next without reaching past the request: the rest of the header,
    // then the rest of the payload; 0 once complete or malformed.
    size_t Wanted() const;
    State Status() const { return FState; }
    // The request once complete.
    const WindowMessage& Message() const { return FMessage; }

private:
    // Reads the complete header: the payload's size decides what follows.
    void TakeHeader();

    std::array<unsigned char, framing::kHeaderSize> FHeader{};
    size_t FHeaderFilled = 0;
    qsizetype FPayloadFilled = 0;
    WindowMessage FMessage;
    State FState = State::Incomplete;
};

}  // namespace dravemo
