// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"
#include "platform/SoundPlayer.h"

namespace dravemo {

// The capture sound with the sound module loaded at the first sound: a program that plays
// none maps neither Qt Multimedia nor the sound server's libraries. Without the module nothing
// is heard, as without an audio device; the reason is said once on standard error.
class ModuleSoundPlayer : public SoundPlayer {
public:
    // `locations`: the module's paths, tried in order (ModuleLocations).
    explicit ModuleSoundPlayer(std::vector<std::string> locations);
    ~ModuleSoundPlayer() override;
    void PlayCaptureSound() override;

private:
    std::vector<std::string> FLocations;
    bool FTried = false;
    // The module goes after the player made from it.
    std::optional<SharedLibrary> FLibrary;
    std::unique_ptr<SoundPlayer> FPlayer;
};

}  // namespace dravemo
