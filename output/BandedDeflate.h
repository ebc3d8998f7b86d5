// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dravemo {

// Rows of bytes to compress: Rows rows of RowBytes bytes each. Fill(y, out) writes row y to
// `out`; it is called from several threads at once, for different rows.
struct DeflateRows {
    int Rows = 0;
    size_t RowBytes = 0;
    std::function<void(int y, uint8_t* out)> Fill;
};

// How the rows are cut into horizontal bands: bands of at most MaxBandBytes (and at least one
// row), each held whole while it is compressed. With more than one thread, as many bands as a
// multiple of Threads, so that every round of Threads bands compressed at the same time keeps
// every thread busy.
struct DeflateBands {
    unsigned Threads = DefaultThreads();
    size_t MaxBandBytes = size_t{8} << 20;

    // The rows in each band but the last (which may have fewer) for `rows` rows of `rowBytes`.
    int RowsPerBand(int rows, size_t rowBytes) const;

    // The processors this process may run on, at least 1.
    static unsigned DefaultThreads();
};

// How the bands of a stream are deflated: with libdeflate at Level (0 to 12), except bands of
// flat content, which zlib deflates at ZlibLevel (0 to 9), primed with the 32 KiB before them.
// A band is flat when Level shrinks every 16th of its rows below FlatBelow of their size
// (0: no band is). On such content (windows, text) libdeflate's levels up to 9 write a few
// percent more than zlib's, and its optimal parsing takes many times as long.
struct DeflateLevel {
    DeflateLevel(int level, double flatBelow = 0, int zlibLevel = 7)
        : Level(level), FlatBelow(flatBelow), ZlibLevel(zlibLevel) {}
    int Level;
    double FlatBelow;
    int ZlibLevel;
};

// Compresses the rows, top to bottom, into one zlib stream (32 KiB window) and hands its
// bytes, in order, to `sink`. Bands are deflated in parallel; every band but the last ends on
// a byte boundary with no block flagged last, so that the next band's blocks follow it. Their
// checksums are joined into the stream's one. The stream decompresses to exactly the rows.
// Throws std::runtime_error when a compressor fails; an exception from Fill or sink propagates.
void DeflateRowsToZlib(const DeflateRows& rows, const DeflateLevel& level,
                       const std::function<void(const uint8_t* data, size_t size)>& sink,
                       const DeflateBands& bands = {});

}  // namespace dravemo
