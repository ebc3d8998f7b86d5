// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/DeflateBandEncoders.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "output/DeflateBlockScan.h"

namespace dravemo {

namespace {

// Lets more blocks follow a complete raw deflate stream: clears the last-block flag of its
// final block and ends it with an empty stored block (three zero header bits, zeros to the
// byte boundary, then the length 0 and its complement), so that it ends on a byte boundary.
void MakeJoinable(std::vector<uint8_t>& stream) {
    const std::optional<LastDeflateBlock> last = FindLastDeflateBlock(stream);
    if (!last) throw std::runtime_error("compression failed");
    stream[last->FirstBit / 8] &= static_cast<uint8_t>(~(1u << (last->FirstBit % 8)));
    const size_t usedBits = last->EndBit % 8;
    stream.resize((last->EndBit + 7) / 8);
    if (usedBits != 0) stream.back() &= static_cast<uint8_t>((1u << usedBits) - 1);
    // The stored block's header fits in the last byte's unused bits, or needs a byte of its own.
    if (usedBits == 0 || 8 - usedBits < 3) stream.push_back(0);
    stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});
}

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// A raw deflate stream (no zlib header or checksum) of zlib's.
class RawDeflater {
public:
    explicit RawDeflater(int level) {
        if (deflateInit2(&FStream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw std::runtime_error("the compressor cannot start");
        }
    }
    ~RawDeflater() { deflateEnd(&FStream); }
    RawDeflater(const RawDeflater&) = delete;
    RawDeflater& operator=(const RawDeflater&) = delete;

    void Prime(std::span<const uint8_t> history) {
        if (deflateSetDictionary(&FStream, history.data(), static_cast<uInt>(history.size())) !=
            Z_OK) {
            throw std::runtime_error("compression failed");
        }
    }

    // Compresses all of `data`, ending with a sync flush (bits end on a byte boundary) or,
    // for the last band, with the block flagged last.
    std::vector<uint8_t> Compress(std::span<const uint8_t> data, bool last) {
        const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
        std::vector<uint8_t> out(deflateBound(&FStream, data.size()) + 16);
        FStream.next_in = const_cast<Bytef*>(data.data());
        FStream.avail_in = static_cast<uInt>(data.size());
        size_t produced = 0;
        for (;;) {
            if (produced == out.size()) out.resize(out.size() * 2);
            FStream.next_out = out.data() + produced;
            FStream.avail_out = static_cast<uInt>(out.size() - produced);
            const int result = deflate(&FStream, flush);
            if (result != Z_OK && result != Z_BUF_ERROR && result != Z_STREAM_END) {
                throw std::runtime_error("compression failed");
            }
            produced = out.size() - FStream.avail_out;
            if (result == Z_STREAM_END) break;
            // A sync flush is complete once all input is taken and output space is left over.
            if (!last && FStream.avail_in == 0 && FStream.avail_out > 0) break;
        }
        out.resize(produced);
        return out;
    }

private:
    z_stream FStream{};
};

}  // namespace

std::vector<uint8_t> DeflateBandWithLibdeflate(std::span<const uint8_t> data, int level,
                                               bool last) {
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(level));
    if (!compressor) throw std::runtime_error("the compressor cannot start");
    // Room for the empty stored block that makes the stream joinable.
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(compressor.get(), data.size()) + 5);
    const size_t written = libdeflate_deflate_compress(compressor.get(), data.data(), data.size(),
                                                       out.data(), out.size());
    if (written == 0) throw std::runtime_error("compression failed");
    out.resize(written);
    if (!last) MakeJoinable(out);
    return out;
}

std::vector<uint8_t> DeflateBandWithZlib(std::span<const uint8_t> history,
                                         std::span<const uint8_t> data, int level, bool last) {
    if (data.size() > UINT32_MAX / 2) throw std::runtime_error("the band is too large");
    RawDeflater deflater(level);
    if (!history.empty()) deflater.Prime(history);
    return deflater.Compress(data, last);
}

}  // namespace dravemo
