// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Recording in a Wayland session, where the frames come from the desktop's screen stream, next
// to recording in an X11 session, in one run (bench/wayland_recording.sh):
//  1. and 2. on headless GNOME Shell with a 1920 x 1080 monitor showing the test pattern,
//     stream_frame_bench runs in the session: one frame's copy and hand-over, LatestFrame::Store
//     per buffer, and ten seconds of recording with the real encoder (frames written and due);
//  3. the real dravemo binary records the full screen for ten seconds in that session, then in
//     an X11 session (Xvfb 1920 x 1080 showing the same pattern) where its full-screen path is
//     the encoder's own screen grabber. Dravemo's CPU seconds are read from /proc/PID/stat
//     (utime + stime, all its threads, in clock ticks of 10 ms) just before the start command
//     and once the video is finished; the encoder's (the recording ffmpeg's) are polled from its
//     /proc/PID/stat every 10 ms until it ends, so that up to 10 ms of its last work may be
//     missed. As the X11 side's frames are grabbed inside its encoder, Dravemo alone costs next
//     to nothing there: the goal is read against Dravemo and its encoder together. The desktop's
//     programs that serve the screen (GNOME Shell and PipeWire; Xvfb) are shown as well.
// Prints the figures, the ratios, and the goals next to them; no pass mark.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/CpuTime.h"
#include "tests/e2e/DravemoSession.h"
#include "tests/e2e/ScreenChecks.h"
#include "tests/support/wayland/PictureOnScreen.h"
#include "tests/support/wayland/TestPicture.h"
#include "tests/support/wayland/WaylandDesktop.h"

namespace {

using namespace dravemo::bench;
using namespace dravemo::test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr auto kRecording = 10s;

// The machine's load averages over 1, 5 and 15 minutes: other work on its cores makes the
// times' tails longer.
std::string LoadAverages() {
    std::string load;
    std::getline(std::ifstream("/proc/loadavg"), load);
    return load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
}

// The recording encoder dravemo runs (through a keeper process of its own), or 0.
pid_t EncoderOf(pid_t dravemo) {
    std::istringstream keepers(Run({"pgrep", "-P", std::to_string(dravemo)}).Output);
    for (std::string keeper; keepers >> keeper;) {
        const RunResult found = Run({"pgrep", "-x", "-P", keeper, "ffmpeg"});
        if (found.Exit == 0) return static_cast<pid_t>(std::stol(found.Output));
    }
    return 0;
}

// The process of that name with `entry` ("NAME=value") in its environment, or 0: a desktop's
// own among others alike.
pid_t ProcessWithEnv(const std::string& name, const std::string& entry) {
    std::istringstream ids(Run({"pgrep", "-x", name}).Output);
    for (std::string id; ids >> id;) {
        std::ifstream env("/proc/" + id + "/environ", std::ios::binary);
        for (std::string item; std::getline(env, item, '\0');) {
            if (item == entry) return static_cast<pid_t>(std::stol(id));
        }
    }
    return 0;
}

// The CPU seconds of the processes so far, together.
double CpuSecondsOf(const std::vector<pid_t>& pids) {
    double seconds = 0;
    for (pid_t pid : pids) seconds += ProcessCpuSeconds(pid).value_or(0);
    return seconds;
}

// Follows a process's CPU seconds on a thread of its own until it ends; the last figure read.
class CpuFollower {
public:
    explicit CpuFollower(pid_t pid)
        : FThread([this, pid] {
              while (const auto seconds = ProcessCpuSeconds(pid)) {
                  FSeconds = *seconds;
                  std::this_thread::sleep_for(10ms);
              }
          }) {}
    ~CpuFollower() {
        if (FThread.joinable()) FThread.join();
    }
    CpuFollower(const CpuFollower&) = delete;
    CpuFollower& operator=(const CpuFollower&) = delete;
    // Waits for the end of the process.
    double Final() {
        if (FThread.joinable()) FThread.join();
        return FSeconds;
    }

private:
    std::atomic<double> FSeconds{0};
    std::thread FThread;
};

// What a full-screen recording by the real program cost.
struct ProgramRecording {
    double Seconds = 0;
    // From the start command until the encoder runs.
    double StartSeconds = 0;
    double DravemoCpu = 0;
    double EncoderCpu = 0;
    // The desktop's programs that serve the screen (the compositor, PipeWire; the X server),
    // from the start command to the stop command.
    double DesktopCpu = 0;
    std::string Video;
};

// Records the full screen for ten seconds with dravemo started hidden in `session`, its
// settings (MP4 to the desktop folder, no pointer) plus `more`; `desktop` are the desktop's
// programs that serve the screen.
ProgramRecording RecordFullScreen(DravemoSession& session, const std::string& more,
                                  const std::vector<pid_t>& desktop) {
    if (std::find(desktop.begin(), desktop.end(), 0) != desktop.end())
        throw std::runtime_error("a program of the desktop was not found");
    session.WriteSettings(
        "\"area\"=dword:00000000\r\n\"saveto\"=dword:00000005\r\n\"mouse\"=dword:00000000\r\n"
        "\"hotkey_hint\"=dword:00000001\r\n" +
        more);
    const std::unique_ptr<ChildProcess> dravemo = session.Start({"/start"});
    if (!session.WaitForInstance()) throw std::runtime_error("dravemo did not start");
    // What it does after its start is not part of the recording.
    std::this_thread::sleep_for(2s);
    const pid_t pid = dravemo->Pid();
    const std::optional<double> before = ProcessCpuSeconds(pid);
    const double desktopBefore = CpuSecondsOf(desktop);
    const auto started = Clock::now();
    if (!before || session.SendCommand(R"({"command":"capture"})") != 1)
        throw std::runtime_error("the recording did not start");
    pid_t encoder = 0;
    if (!WaitUntil([&] { return (encoder = EncoderOf(pid)) != 0; }, 20s))
        throw std::runtime_error("dravemo started no encoder");
    const double startSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    CpuFollower encoderCpu(encoder);
    std::this_thread::sleep_until(started + kRecording);
    if (session.SendCommand(R"({"command":"capture"})") != 1)
        throw std::runtime_error("the recording did not stop");
    ProgramRecording result;
    result.StartSeconds = startSeconds;
    result.Seconds = std::chrono::duration<double>(Clock::now() - started).count();
    result.DesktopCpu = CpuSecondsOf(desktop) - desktopBefore;
    result.EncoderCpu = encoderCpu.Final();
    // Finished once the copy that gives it its index has replaced it: one file and no encoder
    // of dravemo's, seen twice half a second apart (the copy starts a moment after the end).
    int settled = 0;
    if (!WaitUntil(
            [&] {
                const bool idle = FilesIn(session.Desktop()).size() == 1 && EncoderOf(pid) == 0;
                settled = idle ? settled + 1 : 0;
                if (settled < 2) std::this_thread::sleep_for(500ms);
                return settled >= 2;
            },
            60s))
        throw std::runtime_error("the video was not finished");
    const std::optional<double> after = ProcessCpuSeconds(pid);
    if (!after) throw std::runtime_error("dravemo ended during the recording");
    result.DravemoCpu = *after - *before;
    const std::string file = FilesIn(session.Desktop()).front();
    const auto video = Probe(session.Desktop() / file, {});
    result.Video = file + " unreadable";
    if (video.contains("video.nb_read_frames") && video.contains("format.duration")) {
        result.Video = video.at("video.width") + "x" + video.at("video.height") + ", " +
                       video.at("video.nb_read_frames") + " frames in " +
                       video.at("format.duration") + " s";
    }
    return result;
}

void PrintRecording(const char* session, const char* desktop, const ProgramRecording& r) {
    std::printf(
        "  %-5s %.2f s: dravemo %4.2f CPU s, its encoder %4.2f, together %4.2f; %s %4.2f\n"
        "        video %s; the encoder ran %.2f s after the start command\n",
        session, r.Seconds, r.DravemoCpu, r.EncoderCpu, r.DravemoCpu + r.EncoderCpu, desktop,
        r.DesktopCpu, r.Video.c_str(), r.StartSeconds);
    std::fflush(stdout);
}

// The test pattern of a 1920 x 1080 screen, as the picture client shows it, as a PPM file.
void WritePattern(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t colour = PatternColour(x, y);
            const char rgb[3] = {static_cast<char>(colour >> 16), static_cast<char>(colour >> 8),
                                 static_cast<char>(colour)};
            out.write(rgb, 3);
        }
    }
}

// Parts 1 and 2 inside the GNOME session, then dravemo's full-screen recording there.
ProgramRecording OnGnome() {
    WaylandDesktop desktop(DesktopKind::Gnome, {kWidth, kHeight});
    PictureOnScreen picture(desktop);
    if (picture.Width() != kWidth || picture.Height() != kHeight) {
        throw std::runtime_error("the picture covers " + std::to_string(picture.Width()) + "x" +
                                 std::to_string(picture.Height()) + ", not the monitor");
    }
    DravemoSession session(desktop);
    const RunResult frames = desktop.Run(
        {DRAVEMO_STREAM_FRAME_BENCH, desktop.GrantScreenCast(),
         std::to_string(kWidth) + "x" + std::to_string(kHeight), session.Home().string()},
        3min);
    std::printf("GNOME Shell, headless, %dx%d monitor showing the test pattern (load %s)\n%s",
                kWidth, kHeight, LoadAverages().c_str(), frames.Output.c_str());
    std::fflush(stdout);
    if (frames.Exit != 0) throw std::runtime_error("stream_frame_bench failed");
    const std::string runtime = "XDG_RUNTIME_DIR=" + desktop.Env().at("XDG_RUNTIME_DIR");
    return RecordFullScreen(
        session, "\"screencast_token\"=\"" + desktop.GrantScreenCast() + "\"\r\n",
        {ProcessWithEnv("gnome-shell", runtime), ProcessWithEnv("pipewire", runtime)});
}

// Dravemo's full-screen recording in an X11 session showing the same pattern.
ProgramRecording OnX11() {
    DravemoSession session(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24");
    const std::filesystem::path pattern = session.Home() / "pattern.ppm";
    WritePattern(pattern);
    // `display` says 1 even where it has painted the root window: a pixel is read back.
    session.RunThere({"display", "-window", "root", pattern.string()});
    const int x = 1000, y = 600;
    const RunResult pixel = session.RunThere({"import", "-window", "root", "-crop",
                                              "1x1+" + std::to_string(x) + "+" + std::to_string(y),
                                              "-depth", "8", "rgb:-"});
    const uint32_t colour = PatternColour(x, y);
    const std::string rgb{static_cast<char>(colour >> 16), static_cast<char>(colour >> 8),
                          static_cast<char>(colour)};
    if (!pixel.Output.ends_with(rgb))
        throw std::runtime_error("the pattern was not shown on the X11 screen");
    // The X server is this program's own child (the session's display).
    const RunResult xvfb = Run({"pgrep", "-x", "-P", std::to_string(::getpid()), "Xvfb"});
    if (xvfb.Exit != 0) throw std::runtime_error("the X11 session has no Xvfb of its own");
    return RecordFullScreen(session, "", {static_cast<pid_t>(std::stol(xvfb.Output))});
}

}  // namespace

int main() {
    try {
        const ProgramRecording gnome = OnGnome();
        const ProgramRecording x11 = OnX11();
        std::printf(
            "\nfull-screen %dx%d recording by the dravemo binary, same pattern on both "
            "(on X11 the encoder grabs the screen itself; load %s):\n",
            kWidth, kHeight, LoadAverages().c_str());
        PrintRecording("GNOME", "GNOME Shell + PipeWire", gnome);
        PrintRecording("X11", "Xvfb", x11);
        const double together =
            (gnome.DravemoCpu + gnome.EncoderCpu) / (x11.DravemoCpu + x11.EncoderCpu);
        std::printf(
            "  GNOME / X11: dravemo %.2f, dravemo + encoder %.2f (goal <= 1.2), "
            "with the desktop's programs too %.2f\n",
            gnome.DravemoCpu / x11.DravemoCpu, together,
            (gnome.DravemoCpu + gnome.EncoderCpu + gnome.DesktopCpu) /
                (x11.DravemoCpu + x11.EncoderCpu + x11.DesktopCpu));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wayland_recording_bench: %s\n", e.what());
        return 1;
    }
}
