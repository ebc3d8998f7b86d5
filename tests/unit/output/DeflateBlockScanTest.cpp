// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "output/DeflateBlockScan.h"

namespace dravemo {
namespace {

using Bytes = std::vector<uint8_t>;

// Flat runs, repeated text-like strokes and some noise: every kind of symbol appears.
Bytes Picture(size_t size) {
    Bytes data(size);
    std::mt19937 random(7);
    for (size_t i = 0; i < size; ++i) {
        const size_t row = i / 997;
        data[i] = static_cast<uint8_t>(row % 5 == 0 ? random() % 4 : (i % 61 < 20 ? i % 13 : 0));
    }
    return data;
}

Bytes Noise(size_t size) {
    Bytes data(size);
    std::mt19937 random(11);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    return data;
}

Bytes ZlibRaw(const Bytes& data, int level, int memLevel, int strategy) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, memLevel, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes Libdeflate(const Bytes& data, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
    out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// The last block's bounds as zlib's inflate sees them: it stops after every block's end,
// the last one's included, and says how many bits of the last byte read are still unused.
LastDeflateBlock InflateBounds(const Bytes& stream) {
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    Bytes out(1 << 16);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::vector<size_t> ends = {0};
    for (;;) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&z, Z_BLOCK);
        if (result != Z_OK) {
            EXPECT_EQ(result, Z_STREAM_END) << (z.msg ? z.msg : "");
            break;
        }
        const size_t position = z.total_in * 8 - (z.data_type & 7);
        if ((z.data_type & 128) != 0 && position != ends.back()) ends.push_back(position);
    }
    inflateEnd(&z);
    if (ends.size() < 2) return {};
    return {ends[ends.size() - 2], ends.back()};
}

struct Case {
    const char* Name;
    Bytes Stream;
};

class DeflateBlockScanTest : public ::testing::TestWithParam<Case> {};

// The walk ends where zlib's inflate finds the last block, whatever kind of blocks precede it.
TEST_P(DeflateBlockScanTest, FindsTheLastBlockWhereInflateDoes) {
    const Bytes& stream = GetParam().Stream;
    const std::optional<LastDeflateBlock> found = FindLastDeflateBlock(stream);
    ASSERT_TRUE(found.has_value());
    const LastDeflateBlock expected = InflateBounds(stream);
    EXPECT_EQ(found->FirstBit, expected.FirstBit);
    EXPECT_EQ(found->EndBit, expected.EndBit);
    EXPECT_EQ((found->EndBit + 7) / 8, stream.size());
}

INSTANTIATE_TEST_SUITE_P(Streams, DeflateBlockScanTest,
                         ::testing::Values(
                             // Small symbol buffers make many blocks with codes of their own.
                             Case{"ManyDynamicBlocks",
                                  ZlibRaw(Picture(300000), 6, 1, Z_DEFAULT_STRATEGY)},
                             Case{"FixedCodeBlocks", ZlibRaw(Picture(100000), 6, 1, Z_FIXED)},
                             Case{"StoredBlocks", ZlibRaw(Noise(200000), 0, 8, Z_DEFAULT_STRATEGY)},
                             Case{"LiteralsOnly", ZlibRaw(Picture(100000), 6, 8, Z_HUFFMAN_ONLY)},
                             Case{"Runs", ZlibRaw(Picture(100000), 6, 8, Z_RLE)},
                             Case{"Empty", ZlibRaw({}, 6, 8, Z_DEFAULT_STRATEGY)},
                             Case{"LibdeflateFastest", Libdeflate(Picture(500000), 1)},
                             Case{"LibdeflateLazy", Libdeflate(Picture(500000), 6)},
                             Case{"LibdeflateOptimal", Libdeflate(Picture(200000), 12)},
                             Case{"LibdeflateNoise", Libdeflate(Noise(200000), 6)},
                             Case{"LibdeflateEmpty", Libdeflate({}, 6)}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Cut or damaged streams give no answer, never a read past the data or a hang.
TEST(DeflateBlockScan, RejectsStreamsWithoutAnEnd) {
    const Bytes stream = Libdeflate(Picture(60000), 6);
    for (size_t size = 0; size < stream.size(); size += 1 + size / 8) {
        EXPECT_FALSE(FindLastDeflateBlock(Bytes(stream.begin(), stream.begin() + size)).has_value())
            << "cut at " << size;
    }
    Bytes reserved = stream;
    reserved[0] |= 0x06;  // block type 3 does not exist
    EXPECT_FALSE(FindLastDeflateBlock(reserved).has_value());
    const Bytes noLastBlock = {0x00, 0x00, 0x00, 0xFF, 0xFF};  // one stored block, not last
    EXPECT_FALSE(FindLastDeflateBlock(noLastBlock).has_value());
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i) {
        Bytes garbage(1 + random() % 400);
        for (uint8_t& b : garbage) b = static_cast<uint8_t>(random());
        const std::optional<LastDeflateBlock> found = FindLastDeflateBlock(garbage);
        if (found) {
            EXPECT_LE(found->EndBit, garbage.size() * 8);
        }
    }
}

}  // namespace
}  // namespace dravemo
