// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/x11/XcbShmSegment.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace dravemo {

// The steps run in a fixed order: create the block, map it here, have the server attach it, then
// mark it for removal. Each failure first undoes whatever steps before it succeeded.
XcbShmSegment::XcbShmSegment(const XcbConnection& connection, size_t size)
    : FConnection(connection), FSize(size) {
    // IPC_PRIVATE always yields a new block, and mode 0600 limits access to processes of the same
    // user.
    const int id = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) {
        throw std::runtime_error(std::string("Cannot create a shared-memory image: ") +
                                 std::strerror(errno));
    }
    // This process only reads the block, so it is mapped read-only. shmat reports failure as
    // (void*)-1, not as null.
    void* address = ::shmat(id, nullptr, SHM_RDONLY);
    if (reinterpret_cast<intptr_t>(address) == -1) {
        // errno is saved here because the shmctl cleanup below may overwrite it.
        const int error = errno;
        ::shmctl(id, IPC_RMID, nullptr);
        throw std::runtime_error(std::string("Cannot map a shared-memory image: ") +
                                 std::strerror(error));
    }
    FSegment = xcb_generate_id(connection.Get());
    bool attached = false;
    // If Succeeded throws, the block is removed and unmapped before the exception goes on.
    try {
        attached = connection.Succeeded(
            xcb_shm_attach_checked(connection.Get(), FSegment, static_cast<uint32_t>(id), 0));
    } catch (...) {
        ::shmctl(id, IPC_RMID, nullptr);
        ::shmdt(address);
        throw;
    }
    // Marked for removal at once: the kernel frees the block when both sides have detached,
    // however this process ends.
    ::shmctl(id, IPC_RMID, nullptr);
    // Removal is already marked, so unmapping is the only cleanup left.
    if (!attached) {
        ::shmdt(address);
        throw std::runtime_error("The X server cannot attach shared memory of this process.");
    }
    FData = static_cast<const uint8_t*>(address);
}

// The detach request is unchecked, and the flush sends it to the server before the local mapping
// goes away.
XcbShmSegment::~XcbShmSegment() {
    xcb_shm_detach(FConnection.Get(), FSegment);
    xcb_flush(FConnection.Get());
    ::shmdt(FData);
}

}  // namespace dravemo
