// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>

namespace dravemo {

// What an MP4 recording holds, read from its boxes alone: whether it has its index, how many
// video frames a player finds in it and how long they last, and how much of the file is made
// of whole boxes. A recording is written as a fragmented MP4 (an index without samples first,
// then a fragment a second), so that whatever ends the encoder, the fragments written so far
// play; only the fragment being written then can be cut off.
struct Mp4Summary {
    // Whether the file could be opened.
    bool Exists = false;
    // A top-level "moov" box.
    bool Index = false;
    // Video frames in the index and in the whole fragments.
    int64_t VideoFrames = 0;
    // Their duration in seconds.
    double Seconds = 0;
    qint64 FileSize = 0;
    // The length of the file up to the end of its last whole box, leaving out a fragment header
    // without its data: what remains playable when an interrupted write is cut off there.
    qint64 WholeSize = 0;
};

// Reads the summary of the MP4 file at `path`; a file that cannot be read is !Exists.
Mp4Summary ReadMp4Summary(const QString& path);

}  // namespace dravemo
