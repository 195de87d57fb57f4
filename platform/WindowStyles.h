#pragma once

#include <cstdint>

namespace quellor {

// Window style bits of our framework. The kit reads them the way the
// original window system's controls did: visibility and enable state live in
// the style, and a button's type is the low byte.
using WindowStyle = std::uint32_t;

inline constexpr WindowStyle WS_POPUP = 0x80000000u;
inline constexpr WindowStyle WS_CHILD = 0x40000000u;
inline constexpr WindowStyle WS_VISIBLE = 0x10000000u;
inline constexpr WindowStyle WS_DISABLED = 0x08000000u;
inline constexpr WindowStyle WS_CAPTION = 0x00C00000u;
inline constexpr WindowStyle WS_SYSMENU = 0x00080000u;
inline constexpr WindowStyle WS_TABSTOP = 0x00010000u;

// Dialog template style: the template names its own font.
inline constexpr WindowStyle DS_SETFONT = 0x00000040u;

// Button types (low byte of a button's style).
inline constexpr WindowStyle BS_PUSHBUTTON = 0x0;
inline constexpr WindowStyle BS_DEFPUSHBUTTON = 0x1;
inline constexpr WindowStyle BS_CHECKBOX = 0x2;
inline constexpr WindowStyle BS_AUTOCHECKBOX = 0x3;
inline constexpr WindowStyle BS_RADIOBUTTON = 0x4;
inline constexpr WindowStyle BS_AUTORADIOBUTTON = 0x9;
inline constexpr WindowStyle BS_TYPEMASK = 0xFF;

// Edit and static styles that the templates carry.
inline constexpr WindowStyle ES_AUTOHSCROLL = 0x0080;
inline constexpr WindowStyle SS_LEFT = 0x0000;
// A static control normally lets the mouse through to what lies beneath;
// with this style it takes mouse input itself.
inline constexpr WindowStyle SS_NOTIFY = 0x0100;

}  // namespace quellor
