// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/posix/RequestAssembler.h"

#include <algorithm>
#include <cstring>

namespace dravemo {

size_t RequestAssembler::Wanted() const {
    // Nothing more is wanted once complete or malformed, which ends the loop in Add.
    if (FState != State::Incomplete) return 0;
    // The header comes first, since the payload's size is known only once the header is full.
    if (FHeaderFilled < FHeader.size()) return FHeader.size() - FHeaderFilled;
    return static_cast<size_t>(FMessage.Payload.size() - FPayloadFilled);
}

size_t RequestAssembler::Add(const char* data, size_t n) {
    size_t used = 0;
    while (used < n && FState == State::Incomplete) {
        // `take` never exceeds Wanted, so one copy never crosses from header into payload. With 5
        // header bytes wanted and 20 given, 5 are taken, TakeHeader runs, and the next pass fills
        // the payload.
        const size_t take = std::min(n - used, Wanted());
        if (FHeaderFilled < FHeader.size()) {
            std::memcpy(FHeader.data() + FHeaderFilled, data + used, take);
            FHeaderFilled += take;
            if (FHeaderFilled == FHeader.size()) TakeHeader();
        } else {
            std::memcpy(FMessage.Payload.data() + FPayloadFilled, data + used, take);
            FPayloadFilled += static_cast<qsizetype>(take);
            if (FPayloadFilled == FMessage.Payload.size()) FState = State::Complete;
        }
        used += take;
    }
    return used;
}

void RequestAssembler::TakeHeader() {
    // The payload size is read from offset 8 and checked before the resize, so an oversized
    // announcement allocates nothing. Message and param sit at offsets 0 and 4.
    const uint32_t size = framing::DecodeU32(FHeader.data() + 8);
    if (size > framing::kMaxPayload) {
        FState = State::Malformed;
        return;
    }
    FMessage.Message = framing::DecodeU32(FHeader.data());
    FMessage.Param = framing::DecodeU32(FHeader.data() + 4);
    FMessage.Payload.resize(static_cast<qsizetype>(size));
    // An empty payload completes here; otherwise Wanted would be 0 while still incomplete, and Add
    // would loop forever taking 0 bytes.
    if (size == 0) FState = State::Complete;
}

}  // namespace dravemo
