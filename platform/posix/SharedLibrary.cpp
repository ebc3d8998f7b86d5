// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace dravemo {

// RTLD_NOW resolves every symbol at load, so a library with a missing dependency fails here rather
// than at a later call. RTLD_LOCAL keeps its symbols out of later lookups. Unload::Never adds
// RTLD_NODELETE, so dlclose leaves the library mapped.
std::optional<SharedLibrary> SharedLibrary::Open(const std::string& path, Unload unload,
                                                 std::string* error) {
    const int flags = RTLD_NOW | RTLD_LOCAL | (unload == Unload::Never ? RTLD_NODELETE : 0);
    void* handle = ::dlopen(path.c_str(), flags);
    if (handle == nullptr) {
        if (error != nullptr) {
            // dlerror is read right after the failed dlopen; a null text falls back to a fixed
            // reason.
            const char* reason = ::dlerror();
            *error = reason != nullptr ? reason : "cannot be loaded";
        }
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

SharedLibrary::~SharedLibrary() { Close(); }

// The source is left with a null handle, so its destructor closes nothing.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        // The handle held so far is released before the other's is taken over.
        Close();
        FHandle = std::exchange(other.FHandle, nullptr);
    }
    return *this;
}

void* SharedLibrary::Symbol(const std::string& name) const {
    // A moved-from or closed object yields null for any name.
    return FHandle == nullptr ? nullptr : ::dlsym(FHandle, name.c_str());
}

void SharedLibrary::Close() {
    if (FHandle != nullptr) ::dlclose(std::exchange(FHandle, nullptr));
}

}  // namespace dravemo
