#pragma once
// The reference table's rendered screens the reading tests read: the first seed whose screen
// shows each kind of screen, and its read at the natural size.
#include <cstdint>
#include <string>
#include <utility>

#include "image/DibImage.h"

namespace kelvora::testing {

// The screens, chosen by what a read of them at the natural size shows.
enum class TableScreen { Hand, PickArea, GameOver, Lobby, Title };
inline constexpr TableScreen kTableScreens[] = {TableScreen::Hand, TableScreen::PickArea,
                                                TableScreen::GameOver, TableScreen::Lobby,
                                                TableScreen::Title};
const char* Name(TableScreen s);

// The table's window of 800 x 640 rendered for seed.
DibImagePtr RenderTableScreen(std::uint32_t seed);
// The first seed whose screen shows s, with its read at the natural size as kelvora-inspect's
// JSON; {0, ""} when no seed below 400 does.
const std::pair<std::uint32_t, std::string>& SeedShowing(TableScreen s);

}  // namespace kelvora::testing
