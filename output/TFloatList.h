// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

#include "output/TFrmFloating.h"

namespace dravemo {

// The open floating windows in the order they were created. It owns them: windows still
// listed when it goes are destroyed with it.
class TFloatList {
public:
    TFloatList() = default;
    TFloatList(const TFloatList&) = delete;
    TFloatList& operator=(const TFloatList&) = delete;
    ~TFloatList();

    void Add(std::unique_ptr<TFrmFloating> form);
    // Closes `form`, or every window for null, walking from the last to the first. Each is
    // hidden at once and destroyed when control returns to the event loop, so that a window
    // may close itself from its own menu command.
    void Delete(TFrmFloating* form);
    const std::vector<TFrmFloating*>& Forms() const { return FForms; }

private:
    std::vector<TFrmFloating*> FForms;
};

}  // namespace dravemo
