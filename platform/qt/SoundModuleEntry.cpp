// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
// The entry point of the sound module.
#include <type_traits>

#include "platform/qt/QtSoundPlayer.h"
#include "platform/qt/SoundModule.h"

extern "C" __attribute__((visibility("default"))) void DravemoNewSoundPlayer(
    std::unique_ptr<dravemo::SoundPlayer>& player) {
    player = std::make_unique<dravemo::QtSoundPlayer>();
}

// The signature the program calls through.
static_assert(std::is_same_v<decltype(&DravemoNewSoundPlayer), dravemo::SoundModuleEntryFn>);
