// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/EndNotice.h"
#include "platform/ScreenStream.h"

namespace dravemo {

// What a test sees of the stream it gave out, also after the recorder dropped it.
struct FakeStreamState {
    std::atomic<bool> Open{true};
    // Frames the desktop has sent: a test adds one to show that the screen changed.
    std::atomic<uint64_t> Frames{1};
    // The desktop ends the stream with End.Mark(): the handler runs on the caller's thread.
    EndNotice End;
};

// A stream whose every frame shows where each pixel is: blue the column, green the row (both
// modulo 256), red 0x5A.
class FakeScreenStream : public ScreenStream {
public:
    FakeScreenStream(int32_t width, int32_t height, std::string token,
                     std::shared_ptr<FakeStreamState> state)
        : FWidth(width), FHeight(height), FToken(std::move(token)), FState(std::move(state)) {}
    ~FakeScreenStream() override { FState->Open = false; }

    int32_t Width() const override { return FWidth; }
    int32_t Height() const override { return FHeight; }
    bool CopyLatest(const PixelBuffer& target, ScreenPoint from) override {
        for (int32_t y = 0; y < target.Height && from.Y + y < FHeight; ++y) {
            uint8_t* row = target.Data + static_cast<ptrdiff_t>(y) * target.Stride;
            for (int32_t x = 0; x < target.Width && from.X + x < FWidth; ++x) {
                row[x * 4] = static_cast<uint8_t>(from.X + x);
                row[x * 4 + 1] = static_cast<uint8_t>(from.Y + y);
                row[x * 4 + 2] = 0x5A;
                row[x * 4 + 3] = 0xFF;
            }
        }
        return true;
    }
    uint64_t FramesReceived() const override { return FState->Frames; }
    bool Ended() const override { return FState->End.Ended(); }
    void SetEndedHandler(std::function<void()> handler) override {
        FState->End.SetHandler(std::move(handler));
    }
    std::string RestoreToken() const override { return FToken; }

private:
    int32_t FWidth;
    int32_t FHeight;
    std::string FToken;
    std::shared_ptr<FakeStreamState> FState;
};

// Gives out streams of the size set, or refuses as set, and keeps the requests.
class FakeScreenStreams : public ScreenStreams {
public:
    std::unique_ptr<ScreenStream> Open(const ScreenStreamRequest& request) override {
        Requests.push_back(request);
        // What happens while the desktop asks the user (the program's event loop runs then).
        if (WhileAsking) WhileAsking();
        if (Refusal) throw ScreenAccessError(*Refusal, "the fake desktop refuses");
        Last = std::make_shared<FakeStreamState>();
        return std::make_unique<FakeScreenStream>(Width, Height, NextToken, Last);
    }

    int32_t Width = 800;
    int32_t Height = 600;
    std::string NextToken;
    std::optional<ScreenAccessError::Reason> Refusal;
    std::function<void()> WhileAsking;
    std::vector<ScreenStreamRequest> Requests;
    // The state of the stream given out last; null before the first.
    std::shared_ptr<FakeStreamState> Last;
};

}  // namespace dravemo
