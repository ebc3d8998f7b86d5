// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/BandedDeflate.h"

namespace dravemo {
namespace {

// Rows that repeat every third row, with some noise: matches reach back across band borders.
void FillRow(int y, size_t rowBytes, uint8_t* out) {
    for (size_t x = 0; x < rowBytes; ++x) {
        const uint32_t h = static_cast<uint32_t>((x % 977) * 2654435761u + (y / 3) * 40503u);
        out[x] = static_cast<uint8_t>(x % 7 == 0 ? (h >> 13) : (x / 50 + y / 3));
    }
}

// Random bytes: libdeflate stores them, so bands end with stored blocks.
void NoiseRow(int y, size_t rowBytes, uint8_t* out) {
    uint32_t state = static_cast<uint32_t>(y) * 2654435761u + 1;
    for (size_t x = 0; x < rowBytes; ++x) {
        state = state * 1664525u + 1013904223u;
        out[x] = static_cast<uint8_t>(state >> 24);
    }
}

using RowFill = void (*)(int y, size_t rowBytes, uint8_t* out);

std::vector<uint8_t> AllRows(int first, int end, size_t rowBytes, RowFill fill) {
    std::vector<uint8_t> data(static_cast<size_t>(end - first) * rowBytes);
    for (int y = first; y < end; ++y) fill(y, rowBytes, data.data() + (y - first) * rowBytes);
    return data;
}

std::vector<uint8_t> SingleStream(const std::vector<uint8_t>& data, int level) {
    uLongf size = compressBound(data.size());
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), data.size(), level), Z_OK);
    out.resize(size);
    return out;
}

// Inflates a whole zlib stream; checks that it ends exactly where the data ends.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& stream, size_t expectedSize) {
    std::vector<uint8_t> out(expectedSize + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream";
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

std::vector<uint8_t> Deflate(const DeflateRows& rows, const DeflateLevel& level,
                             const DeflateBands& bands) {
    std::vector<uint8_t> stream;
    DeflateRowsToZlib(
        rows, level,
        [&stream](const uint8_t* data, size_t size) {
            stream.insert(stream.end(), data, data + size);
        },
        bands);
    return stream;
}

struct Case {
    const char* Name;
    int Rows;
    size_t RowBytes;
    unsigned Threads;
    size_t MaxBandBytes;
    RowFill Fill = FillRow;
};

class BandedDeflateTest : public ::testing::TestWithParam<Case> {};

// Whatever the cut, the stream (checksum included) inflates to exactly the rows, and is about
// as small as zlib's level 7 makes each band on its own: joining bands costs a few bytes.
TEST_P(BandedDeflateTest, IsOneZlibStreamOfTheRowsAsSmallAsZlibMakesTheBands) {
    const Case& c = GetParam();
    const DeflateRows rows{c.Rows, c.RowBytes,
                           [&c](int y, uint8_t* out) { c.Fill(y, c.RowBytes, out); }};
    const DeflateBands layout{c.Threads, c.MaxBandBytes};
    const std::vector<uint8_t> stream = Deflate(rows, 7, layout);

    const std::vector<uint8_t> data = AllRows(0, c.Rows, c.RowBytes, c.Fill);
    const std::vector<uint8_t> single = SingleStream(data, 7);
    ASSERT_GE(stream.size(), 6u);
    EXPECT_EQ(stream[0], single[0]);
    EXPECT_EQ(stream[1], single[1]) << "the header names the level's class";
    EXPECT_TRUE(Inflate(stream, data.size()) == data) << "inflated data differ";
    const int bandRows = layout.RowsPerBand(c.Rows, c.RowBytes);
    double alone = 0;
    int bands = 0;
    for (int first = 0; first < std::max(1, c.Rows); first += bandRows, ++bands) {
        alone += double(
            SingleStream(AllRows(first, std::min(c.Rows, first + bandRows), c.RowBytes, c.Fill), 7)
                .size());
    }
    EXPECT_LE(double(stream.size()), 1.01 * alone + 8.0 * bands);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, BandedDeflateTest,
    ::testing::Values(Case{"OneThread", 600, 3001, 1, size_t{8} << 20},
                      Case{"HistorySpansManyRows", 1000, 100, 3, size_t{8} << 20},
                      Case{"SeveralRoundsOfBands", 200, 5000, 4, 50000},
                      Case{"RowsWiderThanTheWindow", 12, 40000, 2, size_t{8} << 20},
                      Case{"MoreThreadsThanRows", 5, 700, 8, size_t{8} << 20},
                      Case{"NoRows", 0, 700, 2, size_t{8} << 20},
                      Case{"LargeBands", 2000, 1000, 2, size_t{8} << 20},
                      Case{"OneThreadKeepsTheBandCap", 300, 5000, 1, 50000},
                      Case{"StoredBands", 40, 30000, 3, size_t{8} << 20, NoiseRow}),
    [](const auto& info) { return std::string(info.param.Name); });

// Bands of one short row end their last block at every bit of a byte; each join must still
// lead the decoder to the next band's first block.
TEST(BandedDeflate, JoinsBandsEndingAtAnyBit) {
    for (size_t rowBytes = 1; rowBytes <= 40; ++rowBytes) {
        for (const RowFill fill : {FillRow, NoiseRow}) {
            const DeflateRows rows{
                6, rowBytes, [rowBytes, fill](int y, uint8_t* out) { fill(y, rowBytes, out); }};
            const std::vector<uint8_t> stream = Deflate(rows, 7, DeflateBands{6, size_t{8} << 20});
            EXPECT_TRUE(Inflate(stream, 6 * rowBytes) == AllRows(0, 6, rowBytes, fill))
                << "rows of " << rowBytes << " bytes";
        }
    }
}

// Bands whose sampled rows the main level shrinks below the flat share go to zlib, primed with
// the rows before them; other bands stay with libdeflate. One flat band is exactly zlib's
// deflate of the rows; flat bands after the first still inflate to the rows.
TEST(BandedDeflate, GivesFlatBandsToZlib) {
    const DeflateLevel flatToZlib(1, 0.5, 7);
    const DeflateRows flat{400, 3000, [](int y, uint8_t* out) { FillRow(y, 3000, out); }};
    const std::vector<uint8_t> one = Deflate(flat, flatToZlib, DeflateBands{1, size_t{8} << 20});
    const std::vector<uint8_t> zlib = SingleStream(AllRows(0, 400, 3000, FillRow), 7);
    ASSERT_GE(one.size(), 6u);
    EXPECT_TRUE(std::equal(one.begin() + 2, one.end(), zlib.begin() + 2, zlib.end()))
        << "not zlib's raw deflate";
    const std::vector<uint8_t> banded = Deflate(flat, flatToZlib, DeflateBands{3, size_t{8} << 20});
    EXPECT_TRUE(Inflate(banded, 400 * 3000) == AllRows(0, 400, 3000, FillRow));
    EXPECT_LE(double(banded.size()), 1.01 * double(zlib.size()) + 24.0) << "bands not primed";

    const DeflateRows noise{40, 30000, [](int y, uint8_t* out) { NoiseRow(y, 30000, out); }};
    const DeflateBands layout{2, size_t{8} << 20};
    EXPECT_TRUE(Deflate(noise, flatToZlib, layout) == Deflate(noise, 1, layout));
}

// Bands come in whole rounds of Threads, so no round leaves a processor idle: a 4K picture
// of 25 MB on two threads is four bands of 540 rows, not three with the last one alone. Every
// band is held whole, so the cap holds for one thread too.
TEST(BandedDeflate, CutsBandsInWholeRoundsUnderTheCap) {
    struct Cut {
        int Rows;
        size_t RowBytes;
        unsigned Threads;
        size_t MaxBandBytes;
        int RowsPerBand;
    };
    const Cut cuts[] = {
        {2160, 3840 * 3 + 1, 2, size_t{8} << 20, 540},  // 3 bands by the cap, made 4
        {1080, 1920 * 3 + 1, 2, size_t{8} << 20, 540},  // under the cap: one per thread
        {2160, 3840 * 3 + 1, 1, size_t{8} << 20, 720},  // one thread: the cap still holds
        {2160, 3840 * 3 + 1, 3, size_t{8} << 20, 720},
        {5, 700, 8, size_t{8} << 20, 1},  // more threads than rows
        {0, 700, 2, size_t{8} << 20, 1},
    };
    for (const Cut& c : cuts) {
        EXPECT_EQ((DeflateBands{c.Threads, c.MaxBandBytes}.RowsPerBand(c.Rows, c.RowBytes)),
                  c.RowsPerBand)
            << c.Rows << " rows of " << c.RowBytes << " bytes on " << c.Threads << " threads";
    }
}

// A row that cannot be made on a worker thread fails the whole call in the caller's thread.
TEST(BandedDeflate, PassesOnAnErrorOfAWorker) {
    const DeflateRows rows{100, 1000, [](int y, uint8_t* out) {
                               if (y == 77) throw std::runtime_error("row 77");
                               FillRow(y, 1000, out);
                           }};
    try {
        DeflateRowsToZlib(
            rows, 7, [](const uint8_t*, size_t) {}, DeflateBands{4, size_t{8} << 20});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "row 77");
    }
}

// A sink that fails (a full disk, say) ends the call with its error, wherever the band ran.
TEST(BandedDeflate, PassesOnAnErrorOfTheSink) {
    for (const unsigned threads : {1u, 3u}) {
        const DeflateRows rows{3000, 1000, [](int y, uint8_t* out) { FillRow(y, 1000, out); }};
        size_t written = 0;
        const auto sink = [&written](const uint8_t*, size_t size) {
            written += size;
            if (written > 20000) throw std::runtime_error("disk full");
        };
        EXPECT_THROW(DeflateRowsToZlib(rows, 7, sink, DeflateBands{threads, size_t{8} << 20}),
                     std::runtime_error)
            << threads << " threads";
    }
}

}  // namespace
}  // namespace dravemo
