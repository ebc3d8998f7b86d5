// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#include "platform/qt/ModuleSoundPlayer.h"

#include <cstdio>
#include <utility>

#include "platform/ProgramModule.h"
#include "platform/qt/SoundModule.h"

namespace dravemo {

ModuleSoundPlayer::ModuleSoundPlayer(std::vector<std::string> locations)
    : FLocations(std::move(locations)) {}

ModuleSoundPlayer::~ModuleSoundPlayer() = default;

void ModuleSoundPlayer::PlayCaptureSound() {
    if (!FTried) {
        // Set before loading, so a failed load is tried and reported only once. Later calls just
        // find no player.
        FTried = true;
        std::string failure;
        if (std::optional<ProgramModule> module =
                OpenProgramModule(FLocations, kSoundModuleEntry, failure)) {
            // The entry fills FPlayer. The library is then kept in FLibrary so the player's code
            // stays mapped for as long as the player lives.
            reinterpret_cast<SoundModuleEntryFn>(module->Entry)(FPlayer);
            FLibrary = std::move(module->Library);
        } else {
            std::fprintf(stderr, "dravemo: the sound module %s cannot be loaded:\n%s\n",
                         kSoundModuleFile, failure.c_str());
        }
    }
    // FPlayer is null when loading failed or the entry made no player; the call is then silent.
    if (FPlayer) FPlayer->PlayCaptureSound();
}

}  // namespace dravemo
