// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace dravemo::test {

// A window's client area on the screen, as xwininfo reports it.
struct Geometry {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const Geometry&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Geometry& g);
// `user`: the account the desktop's programs run as (empty: this process's own).
Geometry WindowGeometry(const std::string& id, const ChildProcess::Env& env,
                        const std::string& user = {});

// Raw RGB pixels of an image file as ImageMagick decodes it; empty when it cannot be read.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::string Bytes;
    const uint8_t* At(int x, int y) const {
        return reinterpret_cast<const uint8_t*>(Bytes.data()) +
               (static_cast<size_t>(y) * Width + x) * 3;
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
};
Picture Decode(const std::filesystem::path& file, const ChildProcess::Env& env);

// The text a window shows as the user reads it: its picture, enlarged and read back by the
// text recogniser (kept at `scratch`); runs of white space become one space.
std::string ReadWindowText(const std::string& window, const std::filesystem::path& scratch,
                           const ChildProcess::Env& env);

// Paints a 1280 x 800 plasma picture made from `seed` on the root window of the display in
// `env`, keeps it at `file`, moves the pointer to the corner and returns the picture.
Picture PaintKnownPicture(const std::filesystem::path& file, int seed,
                          const ChildProcess::Env& env);

// What ffprobe reports of a video file: "video.codec_name", "audio.codec_name",
// "video.nb_read_frames", "format.duration" and the like; empty when it cannot read the file.
std::map<std::string, std::string> Probe(const std::filesystem::path& file,
                                         const ChildProcess::Env& env);

// The colour (0xRRGGBB) of a video's pixel (x, y) in each of its frames, in order, as ffmpeg
// decodes them; `scratch` holds the raw pixels meanwhile. Empty when it cannot be decoded.
std::vector<uint32_t> FrameColours(const std::filesystem::path& video, int x, int y,
                                   const std::filesystem::path& scratch);

}  // namespace dravemo::test
