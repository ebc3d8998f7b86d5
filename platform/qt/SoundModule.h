// Dravemo - a desktop screen-capture tool.
// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/SoundPlayer.h"

namespace dravemo {

// The capture sound plays through Qt Multimedia and the sound server's libraries, which live
// in a module of their own loaded at the first sound.
// The module's file, next to the program or in its library folder.
inline constexpr const char* kSoundModuleFile = "dravemo_sound.so";
// The module's one entry point: makes the toolkit's sound player into `player`.
inline constexpr const char* kSoundModuleEntry = "DravemoNewSoundPlayer";
using SoundModuleEntryFn = void (*)(std::unique_ptr<SoundPlayer>& player);

}  // namespace dravemo
