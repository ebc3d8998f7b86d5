// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/BandedDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "output/DeflateBandEncoders.h"
#include "platform/Processors.h"

namespace dravemo {

namespace {

// Deflate's window: the history a band needs from the rows before it.
constexpr size_t kWindowBytes = 32768;
// Flat content is told by every this-many-th row of a band.
constexpr int kSampleEvery = 16;

// One band's share of the stream.
struct Band {
    int First = 0;
    int End = 0;
    bool Last = false;
    std::vector<uint8_t> Compressed;
    uint32_t Adler = 1;
    std::exception_ptr Error;
};

// Whether the band's rows are flat content: `level` shrinks a sample of them below its share.
bool IsFlat(std::span<const uint8_t> data, size_t rowBytes, const DeflateLevel& level) {
    if (level.FlatBelow <= 0 || rowBytes == 0) return false;
    std::vector<uint8_t> sample;
    for (size_t at = 0; at < data.size(); at += kSampleEvery * rowBytes) {
        sample.insert(sample.end(), data.begin() + at, data.begin() + at + rowBytes);
    }
    const size_t compressed = DeflateBandWithLibdeflate(sample, level.Level, true).size();
    return static_cast<double>(compressed) < level.FlatBelow * static_cast<double>(sample.size());
}

// Up to 32 KiB of the rows before the band, made again: the band before may still be
// compressing on another thread.
std::vector<uint8_t> History(const DeflateRows& rows, int first) {
    if (first == 0 || rows.RowBytes == 0) return {};
    const int count = static_cast<int>(
        std::min<size_t>(first, (kWindowBytes + rows.RowBytes - 1) / rows.RowBytes));
    std::vector<uint8_t> history(static_cast<size_t>(count) * rows.RowBytes);
    for (int i = 0; i < count; ++i) {
        rows.Fill(first - count + i, history.data() + static_cast<size_t>(i) * rows.RowBytes);
    }
    history.erase(history.begin(), history.end() - std::min(history.size(), kWindowBytes));
    return history;
}

// Fills the band's rows, summing their checksum while each row is still in the cache, and
// deflates them the way their content calls for.
void CompressBand(const DeflateRows& rows, const DeflateLevel& level, Band& band) {
    try {
        const size_t size = static_cast<size_t>(band.End - band.First) * rows.RowBytes;
        const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(1, size));
        uint32_t adler = 1;
        for (int y = band.First; y < band.End; ++y) {
            uint8_t* row = buffer.get() + static_cast<size_t>(y - band.First) * rows.RowBytes;
            rows.Fill(y, row);
            adler = libdeflate_adler32(adler, row, rows.RowBytes);
        }
        const std::span<const uint8_t> data(buffer.get(), size);
        band.Compressed =
            IsFlat(data, rows.RowBytes, level)
                ? DeflateBandWithZlib(History(rows, band.First), data, level.ZlibLevel, band.Last)
                : DeflateBandWithLibdeflate(data, level.Level, band.Last);
        band.Adler = adler;
    } catch (...) {
        band.Error = std::current_exception();
    }
}

std::vector<Band> CutIntoBands(const DeflateRows& rows, const DeflateBands& layout) {
    const int bandRows = layout.RowsPerBand(rows.Rows, rows.RowBytes);
    std::vector<Band> bands;
    for (int first = 0; first < rows.Rows; first += bandRows) {
        Band& band = bands.emplace_back();
        band.First = first;
        band.End = std::min(rows.Rows, first + bandRows);
    }
    if (bands.empty()) bands.push_back(Band{});
    bands.back().Last = true;
    return bands;
}

void PutBigEndian32(std::array<uint8_t, 4>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

int DeflateBands::RowsPerBand(int rows, size_t rowBytes) const {
    const size_t threads = std::max(1u, Threads);
    if (rows <= 0) return 1;
    // The size cap bounds what each band holds in memory.
    const size_t total = static_cast<size_t>(rows) * rowBytes;
    const size_t cap = std::max<size_t>(1, MaxBandBytes);
    const size_t capped = std::max<size_t>(1, (total + cap - 1) / cap);
    // Whole rounds: every thread has a band in every round.
    size_t count = (capped + threads - 1) / threads * threads;
    count = std::min(count, static_cast<size_t>(rows));
    return static_cast<int>((static_cast<size_t>(rows) + count - 1) / count);
}

unsigned DeflateBands::DefaultThreads() { return UsableProcessorCount(); }

void DeflateRowsToZlib(const DeflateRows& rows, const DeflateLevel& level,
                       const std::function<void(const uint8_t* data, size_t size)>& sink,
                       const DeflateBands& layout) {
    // zlib header: deflate with a 32 KiB window, the main level's class in the flag byte, no
    // dictionary; the header's 16 bits are a multiple of 31.
    const int levelClass = level.Level < 2 ? 0 : (level.Level < 6 ? 1 : (level.Level == 6 ? 2 : 3));
    unsigned header = (0x78u << 8) | static_cast<unsigned>(levelClass << 6);
    header += 31 - header % 31;
    const std::array<uint8_t, 2> head = {static_cast<uint8_t>(header >> 8),
                                         static_cast<uint8_t>(header)};
    sink(head.data(), head.size());

    std::vector<Band> bands = CutIntoBands(rows, layout);
    const size_t threads = std::max(1u, layout.Threads);
    uLong adler = 1;
    const auto joinChecksum = [&rows, &adler](const Band& band) {
        const auto length =
            static_cast<z_off_t>(static_cast<size_t>(band.End - band.First) * rows.RowBytes);
        adler = adler32_combine(adler, band.Adler, length);
    };
    for (size_t round = 0; round < bands.size(); round += threads) {
        const size_t end = std::min(bands.size(), round + threads);
        {
            // The round's first band runs here, the others on threads of their own.
            std::vector<std::jthread> workers;
            for (size_t i = round + 1; i < end; ++i) {
                workers.emplace_back(
                    [&rows, &level, &band = bands[i]] { CompressBand(rows, level, band); });
            }
            CompressBand(rows, level, bands[round]);
        }
        for (size_t i = round; i < end; ++i) {
            Band& band = bands[i];
            if (band.Error) std::rethrow_exception(band.Error);
            sink(band.Compressed.data(), band.Compressed.size());
            joinChecksum(band);
            std::vector<uint8_t>().swap(band.Compressed);
        }
    }
    std::array<uint8_t, 4> tail{};
    PutBigEndian32(tail, static_cast<uint32_t>(adler));
    sink(tail.data(), tail.size());
}

}  // namespace dravemo
