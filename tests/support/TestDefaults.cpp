// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
//
// Part of every test program: before anything else runs, the web service addresses point
// nowhere real (the announcement check off, uploads to a closed local port), unless the
// environment already names them. A test that needs a service starts its own and says so.
#include <cstdlib>

namespace {
const bool kServiceAddressesSet = [] {
    setenv("DRAVEMO_ANNOUNCE_URL", "", 0);
    setenv("DRAVEMO_UPLOAD_HOST", "http://127.0.0.1:9", 0);
    return true;
}();
}  // namespace
