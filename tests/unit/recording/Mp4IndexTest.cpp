// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "recording/Mp4Index.h"
#include "tests/support/TempDir.h"

namespace dravemo {
namespace {

// Writes the 32-bit size big-endian, then the type, then size minus 8 filler bytes, so Box("ftyp",
// 24) is exactly 24 bytes long.
std::string Box(const char* type, uint32_t size) {
    std::string box{static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                    static_cast<char>(size >> 8), static_cast<char>(size)};
    box += type;
    // A size under 8 gets no filler, which leaves a box that declares less than its own header.
    return box + std::string(size >= 8 ? size - 8 : 0, 'x');
}

// A size field of 1 means a 64-bit size follows the type, so the header takes 16 bytes:
// LargeBox("mdat", 40) is 16 header bytes plus 24 filler bytes.
std::string LargeBox(const char* type, uint64_t size) {
    std::string box{0, 0, 0, 1};
    box += type;
    for (int shift = 56; shift >= 0; shift -= 8) box += static_cast<char>(size >> shift);
    return box + std::string(size - 16, 'x');
}

// A size of 0 makes the box run to the end of the file, so "moov" there is data rather than a box;
// a box cut short or one smaller than its header also means there is no index.
TEST(Mp4HasIndex, FindsTheTopLevelIndexBoxWhereverItIs) {
    struct Case {
        const char* Name;
        std::string Bytes;
        bool HasIndex;
    };
    const Case cases[] = {
        {"index first", Box("ftyp", 24) + Box("moov", 40) + Box("mdat", 100), true},
        {"index after the data", Box("ftyp", 24) + Box("mdat", 100) + Box("moov", 40), true},
        {"after a 64-bit sized box", Box("ftyp", 24) + LargeBox("mdat", 40) + Box("moov", 8), true},
        {"an encoder that failed", Box("ftyp", 24) + Box("free", 8) + Box("mdat", 300), false},
        {"data to the end", Box("ftyp", 24) + std::string{0, 0, 0, 0} + "mdat" + "moov", false},
        {"cut off in a box", Box("ftyp", 24) + Box("mdat", 100).substr(0, 50), false},
        {"a box too small", Box("ftyp", 24) + std::string{0, 0, 0, 4} + "moov", false},
        {"empty", "", false},
    };
    // The same file name is reused and truncated for each case.
    test::TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir.Path() / "v.mp4";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.Bytes;
        EXPECT_EQ(Mp4HasIndex(QString::fromStdString(path.string())), c.HasIndex) << c.Name;
    }
    // A file that does not exist counts as having no index.
    EXPECT_FALSE(Mp4HasIndex(QString::fromStdString((dir.Path() / "missing.mp4").string())));
}

}  // namespace
}  // namespace dravemo
