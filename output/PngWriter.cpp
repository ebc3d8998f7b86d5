// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/PngWriter.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "output/BandedDeflate.h"
#include "output/WriterSupport.h"
#include "platform/AtomicFile.h"

namespace dravemo {

namespace {

// Image data is cut into IDAT chunks of at most this many bytes.
constexpr size_t kMaxIdatBytes = 65535;
// libdeflate's fastest level writes photos and mixed screens as small as zlib's level 7, or
// smaller, at a fraction of its time. Flat screen content (windows, text), whose sampled rows
// it shrinks below a fifth, it writes up to a fifth larger, and all its levels up to 9 still
// a few percent larger: such bands go to zlib's level 7.
const DeflateLevel kDeflateLevel{1, 0.2, 7};
constexpr uint8_t kFilterSub = 1;

void PutUint32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Where the bytes of the PNG go: a file or memory.
using PngSink = std::function<void(const uint8_t* data, size_t size)>;

// Writes PNG chunks (length, type, data, CRC) to a sink.
class PngChunkWriter {
public:
    explicit PngChunkWriter(const PngSink& sink) : FSink(sink) {}

    // `type` is the four-letter chunk name.
    void Write(std::string_view type, const uint8_t* data, size_t size) {
        std::vector<uint8_t> head;
        PutUint32(head, static_cast<uint32_t>(size));
        head.insert(head.end(), type.begin(), type.begin() + 4);
        uint32_t crc = libdeflate_crc32(0, head.data() + 4, 4);
        if (size > 0) crc = libdeflate_crc32(crc, data, size);
        std::vector<uint8_t> tail;
        PutUint32(tail, crc);
        FSink(head.data(), head.size());
        if (size > 0) FSink(data, size);
        FSink(tail.data(), tail.size());
    }

private:
    const PngSink& FSink;
};

// Cuts the image data into IDAT chunks of kMaxIdatBytes, the last one shorter.
class IdatChunker {
public:
    explicit IdatChunker(PngChunkWriter& chunks) : FChunks(chunks) {
        FPending.reserve(kMaxIdatBytes);
    }

    void Add(const uint8_t* data, size_t size) {
        while (size > 0) {
            const size_t take = std::min(size, kMaxIdatBytes - FPending.size());
            FPending.insert(FPending.end(), data, data + take);
            data += take;
            size -= take;
            if (FPending.size() == kMaxIdatBytes) Emit();
        }
    }

    void Finish() {
        if (!FPending.empty()) Emit();
    }

private:
    void Emit() {
        FChunks.Write("IDAT", FPending.data(), FPending.size());
        FPending.clear();
    }

    PngChunkWriter& FChunks;
    std::vector<uint8_t> FPending;
};

// Sub: each byte minus the byte `left` bytes before it (one pixel, or one byte for depths
// below 8 bits); the first pixel's bytes as they are. Separate buffers let the loop run on
// whole vectors.
void SubFilter(const uint8_t* __restrict row, size_t size, size_t left, uint8_t* __restrict out) {
    const size_t head = std::min(left, size);
    for (size_t i = 0; i < head; ++i) out[i] = row[i];
    for (size_t i = head; i < size; ++i) out[i] = static_cast<uint8_t>(row[i] - row[i - left]);
}

// One row as PNG samples behind its filter byte, Sub-filtered: R, G, B for truecolour, the
// packed indices for indexed bitmaps (unused low bits of the last byte cleared). `out` holds
// 1 + rowBytes bytes.
void FilteredRow(const TBitmap& bitmap, int y, size_t rowBytes, uint8_t* out) {
    out[0] = kFilterSub;
    // Every byte is written below, so the scratch row is not cleared first.
    const auto samples = std::make_unique_for_overwrite<uint8_t[]>(rowBytes);
    size_t bytesPerPixel = 3;
    if (TBitmap::IsIndexed(bitmap.PixelFormat())) {
        bytesPerPixel = 1;
        std::memcpy(samples.get(), bitmap.ScanLine(y), rowBytes);
        const int usedBits =
            static_cast<int>((static_cast<int64_t>(bitmap.Width()) * bitmap.BitsPerPixel()) % 8);
        if (usedBits != 0) samples[rowBytes - 1] &= static_cast<uint8_t>(0xFF << (8 - usedBits));
    } else {
        bitmap.RowRGB(y, samples.get());
    }
    SubFilter(samples.get(), rowBytes, bytesPerPixel, out + 1);
}

std::vector<uint8_t> HeaderData(const TBitmap& bitmap, bool indexed) {
    std::vector<uint8_t> data;
    PutUint32(data, static_cast<uint32_t>(bitmap.Width()));
    PutUint32(data, static_cast<uint32_t>(bitmap.Height()));
    data.push_back(static_cast<uint8_t>(indexed ? bitmap.BitsPerPixel() : 8));
    data.push_back(indexed ? 3 : 2);  // colour type: indexed or truecolour
    data.push_back(0);                // compression method 0 (deflate)
    data.push_back(0);                // filter method 0
    data.push_back(0);                // no interlace
    return data;
}

// The whole PNG: signature, header, palette, image data, end. `name` names the image in errors.
void EncodePng(const TBitmap& bitmap, const QString& name, const PngSink& sink) {
    RequireWritableSize(bitmap, name, std::numeric_limits<int32_t>::max());
    const bool indexed = TBitmap::IsIndexed(bitmap.PixelFormat());
    std::vector<uint8_t> palette;
    if (indexed) {
        for (const TPaletteEntry& e : IndexedColours(bitmap)) {
            palette.insert(palette.end(), {e.Red, e.Green, e.Blue});
        }
    }

    static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                          '\r', '\n', 0x1A, '\n'};
    sink(kSignature.data(), kSignature.size());
    PngChunkWriter chunks(sink);
    const std::vector<uint8_t> header = HeaderData(bitmap, indexed);
    chunks.Write("IHDR", header.data(), header.size());
    if (indexed) chunks.Write("PLTE", palette.data(), palette.size());

    const size_t rowBytes =
        indexed ? static_cast<size_t>(
                      (static_cast<int64_t>(bitmap.Width()) * bitmap.BitsPerPixel() + 7) / 8)
                : static_cast<size_t>(bitmap.Width()) * 3;
    const DeflateRows rows{bitmap.Height(), rowBytes + 1, [&bitmap, rowBytes](int y, uint8_t* out) {
                               FilteredRow(bitmap, y, rowBytes, out);
                           }};
    IdatChunker idat(chunks);
    try {
        DeflateRowsToZlib(rows, kDeflateLevel,
                          [&idat](const uint8_t* data, size_t size) { idat.Add(data, size); });
    } catch (const std::runtime_error& error) {
        throw ImageWriteError(name, error.what());
    }
    idat.Finish();
    chunks.Write("IEND", nullptr, 0);
}

}  // namespace

void BitmapToPNGFile(const TBitmap& bitmap, const QString& path) {
    // Checked before touching the file so that nothing is created for bad input.
    RequireWritableSize(bitmap, path, std::numeric_limits<int32_t>::max());
    if (TBitmap::IsIndexed(bitmap.PixelFormat())) (void)IndexedColours(bitmap);
    AtomicFile file(path.toStdString());
    EncodePng(bitmap, path, [&file](const uint8_t* data, size_t size) { file.Write(data, size); });
    file.Commit();
}

std::vector<uint8_t> BitmapToPNGBytes(const TBitmap& bitmap, const QString& name) {
    std::vector<uint8_t> bytes;
    EncodePng(bitmap, name, [&bytes](const uint8_t* data, size_t size) {
        bytes.insert(bytes.end(), data, data + size);
    });
    return bytes;
}

}  // namespace dravemo
