// The colours the screens share (0xAARRGGBB), so the game menu, the online screens and the overlay
// keep one look.
#pragma once

#include "emu/emucore.h"

constexpr u32 WHITE = 0xFFFFFFFF;
constexpr u32 GREY = 0xFFB0B0B0;       // hints and notes below the main text
constexpr u32 ROW_TEXT = 0xFFC8D8FF;   // a menu row
constexpr u32 HIGHLIGHT = 0xFFFFA020;  // the bar behind the chosen row, blended at HIGHLIGHT_ALPHA
constexpr int HIGHLIGHT_ALPHA = 90;
constexpr u32 GAME_TITLE = 0xFFFFE080; // a game's title
constexpr u32 GREEN = 0xFF80FF80;      // addresses, ports and the online status
constexpr u32 ALERT_BAR = 0xFF800000;  // behind a message or the desync notice
