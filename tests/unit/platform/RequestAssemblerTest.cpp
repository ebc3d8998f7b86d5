// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/RequestAssembler.h"

namespace dravemo {
namespace {

using State = RequestAssembler::State;

// The header is kHeaderSize bytes holding the message, the parameter and the payload size as three
// 32-bit fields at offsets 0, 4 and 8, each encoded by framing::EncodeU32.
std::string Header(uint32_t message, uint32_t param, uint32_t size) {
    std::string bytes(framing::kHeaderSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    framing::EncodeU32(message, p);
    framing::EncodeU32(param, p + 4);
    framing::EncodeU32(size, p + 8);
    return bytes;
}

// Each case gives the bytes offered, the state they should end in, how many the assembler takes
// and, for a complete request, the message it should hold.
struct AssemblyCase {
    const char* Name;
    std::string Bytes;
    State Expected;
    size_t Used;  // bytes taken: the request's length, never what follows it
    WindowMessage Message;
};

// Feeds the bytes in pieces of `piece` bytes (as a slow sender delivers them) until the
// assembler stops taking them.
std::pair<RequestAssembler, size_t> Feed(const std::string& bytes, size_t piece) {
    // The loop stops at the first piece the assembler takes only in part, so used counts what was
    // taken: offering all 19 bytes of BytesAfterTheRequestStayUnread at once gives 14.
    RequestAssembler assembler;
    size_t used = 0;
    while (used < bytes.size() && assembler.Status() == State::Incomplete) {
        const size_t n = std::min(piece, bytes.size() - used);
        const size_t took = assembler.Add(bytes.data() + used, n);
        used += took;
        if (took < n) break;
    }
    return {std::move(assembler), used};
}

class RequestAssemblerCases : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(RequestAssemblerCases, GivesTheSameResultHoweverTheBytesArrive) {
    const AssemblyCase& c = GetParam();
    // Pieces of 1 and 5 split the 12-byte header, 12 ends exactly at it, 13 carries one payload
    // byte with it, and 100000 hands over everything at once.
    for (size_t piece : {size_t{1}, size_t{5}, size_t{12}, size_t{13}, size_t{100000}}) {
        const auto [assembler, used] = Feed(c.Bytes, piece);
        EXPECT_EQ(assembler.Status(), c.Expected) << "pieces of " << piece;
        EXPECT_EQ(used, c.Used) << "pieces of " << piece;
        // Once finished either way, the assembler wants no more bytes.
        if (c.Expected != State::Incomplete) {
            EXPECT_EQ(assembler.Wanted(), 0u);
        }
        if (c.Expected == State::Complete) {
            EXPECT_EQ(assembler.Message().Message, c.Message.Message);
            EXPECT_EQ(assembler.Message().Param, c.Message.Param);
            EXPECT_EQ(assembler.Message().Payload, c.Message.Payload);
        }
    }
}

// A payload of 65536 bytes is accepted. A size of 65537 is refused from the header alone, after
// only its 12 bytes are taken.
const std::string kFullPayload(65536, 'x');

INSTANTIATE_TEST_SUITE_P(
    RequestAssembler, RequestAssemblerCases,
    ::testing::Values(
        AssemblyCase{"Empty", "", State::Incomplete, 0, {}},
        AssemblyCase{"HeaderCutShort", std::string("\x4A\0\0\0\x01", 5), State::Incomplete, 5, {}},
        AssemblyCase{"NoPayload", Header(0x400, 7, 0), State::Complete, 12, {0x400, 7, {}}},
        AssemblyCase{"PayloadCutShort", Header(0x4A, 1, 16) + "abc", State::Incomplete, 15, {}},
        AssemblyCase{"Payload",
                     Header(0x4A, 1, 4) + "abcd",
                     State::Complete,
                     16,
                     {0x4A, 1, QByteArray("abcd")}},
        AssemblyCase{"BytesAfterTheRequestStayUnread",
                     Header(0x4A, 2, 2) + "abEXTRA",
                     State::Complete,
                     14,
                     {0x4A, 2, QByteArray("ab")}},
        AssemblyCase{"ExactlyTheLimit",
                     Header(0x4A, 1, 65536) + kFullPayload,
                     State::Complete,
                     12 + 65536,
                     {0x4A, 1, QByteArray::fromStdString(kFullPayload)}},
        AssemblyCase{
            "OverTheLimitAtTheHeader", Header(0x4A, 1, 65537) + "abc", State::Malformed, 12, {}},
        AssemblyCase{"HugeSize", Header(0x4A, 1, 0xFFFFFFFF), State::Malformed, 12, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Wanted counts what the current part still lacks. It starts at 12 header bytes and drops to 5
// after 7 are given. Once the header is read it counts the payload: 15 bytes gave 3 of the 10, so
// 7 remain.
TEST(RequestAssembler, WantsOnlyWhatTheRequestStillLacks) {
    RequestAssembler assembler;
    EXPECT_EQ(assembler.Wanted(), 12u);
    const std::string bytes = Header(0x4A, 1, 10) + "0123456789";
    assembler.Add(bytes.data(), 7);
    EXPECT_EQ(assembler.Wanted(), 5u);
    assembler.Add(bytes.data() + 7, 8);
    EXPECT_EQ(assembler.Wanted(), 7u);
    assembler.Add(bytes.data() + 15, 7);
    EXPECT_EQ(assembler.Status(), State::Complete);
    EXPECT_EQ(assembler.Wanted(), 0u);
    EXPECT_EQ(assembler.Add("more", 4), 0u) << "a complete request takes nothing more";
}

}  // namespace
}  // namespace dravemo
