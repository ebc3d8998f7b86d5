// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "recording/Mp4Summary.h"
#include "tests/support/Mp4Boxes.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

using test::Box;
using test::U32;

// The size given is the whole box, header included, so the filler is size minus 8 bytes.
std::string Filler(const char* type, uint32_t size) { return Box(type, std::string(size - 8, 'x')); }

// Size field 1, then the 64-bit size as two big-endian words; 16 header bytes are taken off the
// filler.
std::string LargeBox(const char* type, uint64_t size) {
    std::string box = U32(1) + type + U32(static_cast<uint32_t>(size >> 32)) +
                      U32(static_cast<uint32_t>(size));
    return box + std::string(size - 16, 'x');
}

// A track of the index: its id, its handler ("vide", "soun") and time scale, optionally with
// ordinary sample runs (count, duration).
std::string Track(uint32_t id, const char* handler, uint32_t timescale,
                  const std::vector<std::pair<uint32_t, uint32_t>>& runs = {}) {
    // The track id follows three words (version and flags, creation time, modification time), and
    // 68 zero bytes fill the rest of a version-0 track header.
    const std::string tkhd = Box("tkhd", U32(0) + U32(0) + U32(0) + U32(id) + std::string(68, '\0'));
    // The time scale comes after version and flags, creation time and modification time; it is
    // followed by the duration and the language word, both zero.
    const std::string mdhd = Box("mdhd", U32(0) + U32(0) + U32(0) + U32(timescale) + U32(0) + U32(0));
    // The four-character handler follows version and flags and one zero word; 13 zero bytes are
    // the reserved words and an empty name.
    const std::string hdlr = Box("hdlr", U32(0) + U32(0) + handler + std::string(13, '\0'));
    // The time-to-sample table: version and flags, the number of runs, then a (count, duration)
    // pair for each run.
    std::string stts = U32(0) + U32(static_cast<uint32_t>(runs.size()));
    for (const auto& [count, duration] : runs) stts += U32(count) + U32(duration);
    // Only the sample table with its time-to-sample runs sits under the media information, and
    // that is all the summary needs.
    const std::string minf = Box("minf", Box("stbl", Box("stts", stts)));
    return Box("trak", tkhd + Box("mdia", mdhd + hdlr + minf));
}

// The fragment defaults of a track: each sample lasts `duration`.
std::string Defaults(uint32_t id, uint32_t duration) {
    // A trex entry: the track id, sample description 1, the default sample duration, then zero
    // default size and flags.
    return Box("trex", U32(0) + U32(id) + U32(1) + U32(duration) + U32(0) + U32(0));
}

// One fragment of `samples` samples of a track starting at `start`, with the fragment's default
// duration, or per-sample durations when `duration` is 0 (then each lasts `perSample`).
std::string Fragment(uint32_t id, uint64_t start, uint32_t samples, uint32_t duration,
                     uint32_t perSample = 0) {
    // Flag 0x020000 makes offsets relative to the moof; 0x000008 adds a default sample duration,
    // which is written only when `duration` is not 0.
    const std::string tfhd =
        duration ? Box("tfhd", U32(0x020008) + U32(id) + U32(duration)) : Box("tfhd", U32(0x020000) + U32(id));
    // A version-1 tfdt holds the 64-bit start time as two big-endian words, so starts past 32 bits
    // can be written.
    const std::string tfdt = Box("tfdt", U32(0x01000000) + U32(static_cast<uint32_t>(start >> 32)) +
                                             U32(static_cast<uint32_t>(start)));
    // Flags 0x000001 and 0x000200 give a data offset and a size for each sample; 0x000100 adds a
    // duration for each sample when there is no default.
    std::string trun = U32(duration ? 0x000201 : 0x000301) + U32(samples) + U32(0);
    for (uint32_t i = 0; i < samples; ++i) {
        if (!duration) trun += U32(perSample);
        // Every sample is 100 bytes, and the mdat below holds samples * 100 bytes, so the
        // fragment's data is whole.
        trun += U32(100);
    }
    return Box("moof", Box("mfhd", U32(0) + U32(1)) + Box("traf", tfhd + tfdt + Box("trun", trun))) +
           Box("mdat", std::string(samples * 100, 'v'));
}

class Mp4SummaryTest : public ::testing::Test {
protected:
    // Every call overwrites the same file, so one fixture serves many cases in turn.
    Mp4Summary Read(const std::string& bytes) {
        const auto path = dir.Path() / "v.mp4";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return ReadMp4Summary(QString::fromStdString(path.string()));
    }
    test::TempDir dir;
};

TEST_F(Mp4SummaryTest, FindsTheTopLevelIndexWhereverItIs) {
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Index;
    };
    const Case cases[] = {
        {"index first", Filler("ftyp", 24) + Filler("moov", 40) + Filler("mdat", 100), true},
        {"index after the data", Filler("ftyp", 24) + Filler("mdat", 100) + Filler("moov", 40), true},
        {"after a 64-bit sized box", Filler("ftyp", 24) + LargeBox("mdat", 40) + Filler("moov", 8), true},
        {"an encoder that failed", Filler("ftyp", 24) + Filler("free", 8) + Filler("mdat", 300), false},
        {"data to the end", Filler("ftyp", 24) + U32(0) + "mdat" + "moov", false},
        {"cut off in a box", Filler("ftyp", 24) + Filler("mdat", 100).substr(0, 50), false},
        {"a box too small", Filler("ftyp", 24) + U32(4) + "moov", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.Bytes).Index, c.Index) << c.Name;
    // A missing file reads as not existing, not merely as having no index.
    EXPECT_FALSE(ReadMp4Summary(QString::fromStdString((dir.Path() / "missing.mp4").string())).Exists);
}

// Video runs of 29 x 512 plus 1 x 1024 ticks give 30 frames and 15872 / 15360 seconds, about
// 1.033; the sound track's 100 samples are not counted.
TEST_F(Mp4SummaryTest, AnOrdinaryIndexCountsTheVideoTracksSamples) {
    const std::string moov = Box("moov", Track(1, "vide", 15360, {{29, 512}, {1, 1024}}) +
                                             Track(2, "soun", 48000, {{100, 1024}}));
    const Mp4Summary summary = Read(Filler("ftyp", 24) + Filler("mdat", 500) + moov);
    EXPECT_TRUE(summary.Index);
    EXPECT_EQ(summary.VideoFrames, 30);
    EXPECT_DOUBLE_EQ(summary.Seconds, (29 * 512 + 1024) / 15360.0);
    // For an intact file the whole part runs to the end of the file.
    EXPECT_EQ(summary.WholeSize, summary.FileSize);
}

TEST_F(Mp4SummaryTest, FragmentsCountOnceTheirDataIsWholeAndTheCutOffTailIsFound) {
    const std::string head =
        Filler("ftyp", 24) +
        Box("moov", Track(1, "vide", 15360) + Track(2, "soun", 48000) +
                        Box("mvex", Defaults(1, 512) + Defaults(2, 1024)));
    // The second video fragment starts at 15360 ticks, which is 1 s, and has 30 samples of 512
    // ticks each, so it ends at 30720 ticks, which is 2 s.
    const std::string second = Fragment(1, 15360, 30, 0, 512) + Fragment(2, 48000, 47, 0, 1024);
    // The first video fragment uses the default duration: 30 x 512 = 15360 ticks, so the two
    // fragments make 60 frames and 2.0 s.
    const std::string whole = head + Fragment(1, 0, 30, 512) + second;
    const Mp4Summary complete = Read(whole);
    EXPECT_TRUE(complete.Index);
    EXPECT_EQ(complete.VideoFrames, 60);
    EXPECT_DOUBLE_EQ(complete.Seconds, 2.0);
    EXPECT_EQ(complete.WholeSize, static_cast<qint64>(whole.size()));

    // A fragment whose data was cut off, or a header without its data, does not count.
    const std::string third = Fragment(1, 30720, 30, 512);
    // Cutting 10 bytes off shortens its mdat; cutting 3000 bytes leaves the moof and the mdat
    // header without its 3000 bytes of data; keeping only 20 bytes cuts into the moof itself.
    for (const size_t cut : {third.size() - 10, third.size() - 3000, size_t{20}}) {
        const Mp4Summary interrupted = Read(whole + third.substr(0, cut));
        EXPECT_EQ(interrupted.VideoFrames, 60) << cut;
        EXPECT_DOUBLE_EQ(interrupted.Seconds, 2.0) << cut;
        EXPECT_EQ(interrupted.WholeSize, static_cast<qint64>(whole.size())) << cut;
        // The file size still includes the cut-off tail, while the whole size stops where the last
        // complete fragment ends.
        EXPECT_EQ(interrupted.FileSize, static_cast<qint64>(whole.size() + cut)) << cut;
    }
}

// An index with no samples at all, and one with only sound fragments, both report zero video
// frames.
TEST_F(Mp4SummaryTest, AnIndexWithoutFramesIsNoVideo) {
    // What the encoder leaves when it is stopped before its first frame.
    const Mp4Summary empty = Read(Filler("ftyp", 24) + Box("moov", Track(1, "vide", 15360) +
                                                                   Box("mvex", Defaults(1, 512))));
    EXPECT_TRUE(empty.Index);
    EXPECT_EQ(empty.VideoFrames, 0);
    // Sound fragments alone are no video either.
    const Mp4Summary soundOnly =
        Read(Filler("ftyp", 24) + Box("moov", Track(1, "vide", 15360) + Track(2, "soun", 48000)) +
             Fragment(2, 0, 40, 1024));
    EXPECT_EQ(soundOnly.VideoFrames, 0);
}

}  // namespace
}  // namespace dravemo
