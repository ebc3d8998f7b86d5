// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace dravemo {

// A shared library loaded into the process at run time; unloaded when the object goes.
class SharedLibrary {
public:
    // Whether the library's code leaves the process with the object. Code that registers
    // itself with the toolkit or with exit handlers (a browser engine) must stay.
    enum class Unload { WithObject, Never };

    // Loads the library at `path` (UTF-8); a bare file name is looked up on the system's
    // library search path. Empty when the library cannot be found or loaded; `error` (when
    // given) then receives the loader's reason.
    static std::optional<SharedLibrary> Open(const std::string& path,
                                             Unload unload = Unload::WithObject,
                                             std::string* error = nullptr);

    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of an exported entry point, or null when the library has none of that name.
    void* Symbol(const std::string& name) const;

private:
    explicit SharedLibrary(void* handle) : FHandle(handle) {}
    void Close();
    void* FHandle = nullptr;
};

}  // namespace dravemo
