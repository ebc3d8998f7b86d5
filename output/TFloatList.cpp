// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "output/TFloatList.h"

namespace dravemo {

TFloatList::~TFloatList() {
    // Last to first, as Delete goes; nothing is left for an event loop to finish.
    while (!FForms.empty()) {
        std::unique_ptr<TFrmFloating> form(FForms.back());
        FForms.pop_back();
    }
}

void TFloatList::Add(std::unique_ptr<TFrmFloating> form) { FForms.push_back(form.release()); }

void TFloatList::Delete(TFrmFloating* form) {
    for (size_t i = FForms.size(); i-- > 0;) {
        TFrmFloating* entry = FForms[i];
        if (form != nullptr && entry != form) continue;
        FForms.erase(FForms.begin() + static_cast<std::ptrdiff_t>(i));
        entry->hide();
        entry->deleteLater();
    }
}

}  // namespace dravemo
