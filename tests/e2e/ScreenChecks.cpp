// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "tests/e2e/ScreenChecks.h"

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace dravemo::test {

// Writes the X geometry form WIDTHxHEIGHT+X+Y, so Width 640, Height 480, X 10 and Y 20 print as
// 640x480+10+20.
std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.Width << "x" << g.Height << "+" << g.X << "+" << g.Y;
}

Geometry WindowGeometry(const std::string& id, const ChildProcess::Env& env,
                        const std::string& user) {
    // A field that xwininfo never reports stays 0.
    Geometry g;
    std::istringstream lines(
        Run({"xwininfo", "-id", id}, env, std::chrono::seconds(30), user).Output);
    // Each line is tried against all four patterns. sscanf stops at the first literal that does
    // not match, so only the pattern whose text fits that line writes its field.
    for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &g.X);
        std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &g.Y);
        std::sscanf(line.c_str(), "  Width: %d", &g.Width);
        std::sscanf(line.c_str(), "  Height: %d", &g.Height);
    }
    return g;
}

std::string ReadWindowText(const std::string& window, const std::filesystem::path& scratch,
                           const ChildProcess::Env& env) {
    // The window's picture is enlarged to 300% before recognition.
    Run({"import", "-window", window, "-resize", "300%", scratch.string()}, env);
    // The recogniser reads with the system's own language data, whatever the program was given.
    const std::string text = Run({"env", "-u", "TESSDATA_PREFIX", "tesseract", scratch.string(), "-"}).Output;
    // Every run of white space, newlines included, becomes one space, so a two-line box reads as
    // one line.
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

Picture Decode(const std::filesystem::path& file, const ChildProcess::Env& env) {
    Picture picture;
    const RunResult size = Run({"identify", "-format", "%w %h", file.string()}, env);
    // Both numbers must parse; otherwise an empty Picture is returned.
    if (std::sscanf(size.Output.c_str(), "%d %d", &picture.Width, &picture.Height) != 2) return {};
    picture.Bytes = Run({"convert", file.string(), "-depth", "8", "rgb:-"}, env).Output;
    // The byte count must equal width × height × 3; a 1280 x 800 picture needs 3,072,000 bytes,
    // and any other count gives an empty Picture.
    if (picture.Bytes.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) return {};
    return picture;
}

Picture PaintKnownPicture(const std::filesystem::path& file, int seed,
                          const ChildProcess::Env& env) {
    Run({"convert", "-size", "1280x800", "-seed", std::to_string(seed), "plasma:fractal", "-depth",
         "8", file.string()},
        env);
    // display paints the root window and exits, with status 1 even when it worked.
    Run({"display", "-window", "root", file.string()}, env);
    // Puts the pointer on the last pixel of the 1280 x 800 picture.
    Run({"xdotool", "mousemove", "1279", "799"}, env);
    // The returned pixels are decoded from the file, not read back from the screen.
    return Decode(file, env);
}

std::map<std::string, std::string> Probe(const std::filesystem::path& file,
                                         const ChildProcess::Env& env) {
    // -count_frames makes ffprobe decode every frame to report nb_read_frames. The flat output
    // gives one key=value line per field.
    const RunResult probe = test::Run(
        {"ffprobe", "-v", "error", "-count_frames", "-show_entries",
         "stream=codec_type,codec_name,pix_fmt,width,height,nb_frames,nb_read_frames:format=duration", "-of",
         "flat", file.string()},
        env, std::chrono::seconds(60));
    std::map<std::string, std::string> fields;
    // When ffprobe exits with a nonzero status, the map is empty.
    if (probe.Exit != 0) return fields;
    std::istringstream lines(probe.Output);
    std::string line;
    std::map<std::string, std::string> typeOfStream;
    std::vector<std::pair<std::string, std::string>> raw;
    while (std::getline(lines, line)) {
        // streams.stream.0.codec_name="h264"  or  format.duration="4.000000"
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        // A quoted value loses its first and last character.
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        raw.emplace_back(key, value);
        // Notes each stream's type by its key prefix, so streams.stream.0 maps to video.
        if (key.ends_with(".codec_type")) typeOfStream[key.substr(0, key.rfind('.'))] = value;
    }
    // The second pass is needed because a stream's codec_type may come after its other fields.
    // With stream 0 of type video, streams.stream.0.codec_name becomes video.codec_name, while
    // format.duration has no type and keeps its key. When two streams share a type, the later
    // one's values overwrite the earlier's.
    for (const auto& [key, value] : raw) {
        const std::string stream = key.substr(0, key.rfind('.'));
        const std::string name = key.substr(key.rfind('.') + 1);
        if (typeOfStream.contains(stream))
            fields[typeOfStream[stream] + "." + name] = value;
        else
            fields[key] = value;
    }
    return fields;
}

std::vector<uint32_t> FrameColours(const std::filesystem::path& video, int x, int y,
                                   const std::filesystem::path& scratch) {
    // Each frame is cropped to the single pixel (x, y) in rgb24, so every frame adds 3 bytes to
    // scratch.
    const RunResult decoded =
        Run({"ffmpeg", "-v", "error", "-y", "-i", video.string(), "-vf",
             "format=rgb24,crop=1:1:" + std::to_string(x) + ":" + std::to_string(y), "-f", "rawvideo",
             "-pix_fmt", "rgb24", scratch.string()},
            {}, std::chrono::seconds(60));
    std::vector<uint32_t> colours;
    // When decoding fails, the list is empty.
    if (decoded.Exit != 0) return colours;
    std::ifstream in(scratch, std::ios::binary);
    // A trailing group shorter than 3 bytes fails the read and is dropped.
    for (unsigned char rgb[3]; in.read(reinterpret_cast<char*>(rgb), 3);) {
        // The bytes (255, 128, 0) become 0xFF8000.
        colours.push_back((uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]);
    }
    return colours;
}

}  // namespace dravemo::test
