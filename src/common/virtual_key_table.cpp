// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The Vantaro developers
#include "common/virtual_key_table.h"

#include <utility>

namespace vantaro::VirtualKeyTable {
namespace {

struct Key {
    std::uint16_t code;
    std::uint32_t keysym;
};

constexpr Key kKeys[] = {
    {0, 'a'},
    {1, 's'},
    {2, 'd'},
    {3, 'f'},
    {4, 'h'},
    {5, 'g'},
    {6, 'z'},
    {7, 'x'},
    {8, 'c'},
    {9, 'v'},
    {10, 0xa7 /* section */},
    {11, 'b'},
    {12, 'q'},
    {13, 'w'},
    {14, 'e'},
    {15, 'r'},
    {16, 'y'},
    {17, 't'},
    {18, '1'},
    {19, '2'},
    {20, '3'},
    {21, '4'},
    {22, '6'},
    {23, '5'},
    {24, '='},
    {25, '9'},
    {26, '7'},
    {27, '-'},
    {28, '8'},
    {29, '0'},
    {30, ']'},
    {31, 'o'},
    {32, 'u'},
    {33, '['},
    {34, 'i'},
    {35, 'p'},
    {36, 0xff0d /* Return */},
    {37, 'l'},
    {38, 'j'},
    {39, '\''},
    {40, 'k'},
    {41, ';'},
    {42, '\\'},
    {43, ','},
    {44, '/'},
    {45, 'n'},
    {46, 'm'},
    {47, '.'},
    {48, 0xff09 /* Tab */},
    {49, ' '},
    {50, '`'},
    {51, 0xff08 /* BackSpace */},
    {53, 0xff1b /* Escape */},
    {64, 0xffce /* F17 */},
    {65, 0xffae /* KP_Decimal */},
    {67, 0xffaa /* KP_Multiply */},
    {69, 0xffab /* KP_Add */},
    {71, 0xff0b /* Clear */},
    {72, 0x1008ff13 /* XF86AudioRaiseVolume */},
    {73, 0x1008ff11 /* XF86AudioLowerVolume */},
    {74, 0x1008ff12 /* XF86AudioMute */},
    {75, 0xffaf /* KP_Divide */},
    {76, 0xff8d /* KP_Enter */},
    {78, 0xffad /* KP_Subtract */},
    {79, 0xffcf /* F18 */},
    {80, 0xffd0 /* F19 */},
    {81, 0xffbd /* KP_Equal */},
    {82, 0xffb0 /* KP_0 */},
    {83, 0xffb1},
    {84, 0xffb2},
    {85, 0xffb3},
    {86, 0xffb4},
    {87, 0xffb5},
    {88, 0xffb6},
    {89, 0xffb7},
    {90, 0xffd1 /* F20 */},
    {91, 0xffb8},
    {92, 0xffb9 /* KP_9 */},
    {96, 0xffc2 /* F5 */},
    {97, 0xffc3 /* F6 */},
    {98, 0xffc4 /* F7 */},
    {99, 0xffc0 /* F3 */},
    {100, 0xffc5 /* F8 */},
    {101, 0xffc6 /* F9 */},
    {103, 0xffc8 /* F11 */},
    {105, 0xffca /* F13 */},
    {106, 0xffcd /* F16 */},
    {107, 0xffcb /* F14 */},
    {109, 0xffc7 /* F10 */},
    {111, 0xffc9 /* F12 */},
    {113, 0xffcc /* F15 */},
    // Help sits where PC keyboards have Insert.
    {114, 0xff63 /* Insert */},
    {115, 0xff50 /* Home */},
    {116, 0xff55 /* Page_Up */},
    {117, 0xffff /* Delete */},
    {118, 0xffc1 /* F4 */},
    {119, 0xff57 /* End */},
    {120, 0xffbf /* F2 */},
    {121, 0xff56 /* Page_Down */},
    {122, 0xffbe /* F1 */},
    {123, 0xff51 /* Left */},
    {124, 0xff53 /* Right */},
    {125, 0xff54 /* Down */},
    {126, 0xff52 /* Up */},
};

// Shifted symbols of a US layout, and Shift+Tab, to the keysym of their key.
constexpr std::pair<std::uint32_t, std::uint32_t> kShifted[] = {
    {'!', '1'},  {'@', '2'},
    {'#', '3'},  {'$', '4'},
    {'%', '5'},  {'^', '6'},
    {'&', '7'},  {'*', '8'},
    {'(', '9'},  {')', '0'},
    {'_', '-'},  {'+', '='},
    {'{', '['},  {'}', ']'},
    {'|', '\\'}, {':', ';'},
    {'"', '\''}, {'<', ','},
    {'>', '.'},  {'?', '/'},
    {'~', '`'},  {0xfe20 /* ISO_Left_Tab */, 0xff09 /* Tab */},
};

std::uint32_t unshifted(std::uint32_t sym) {
    if (sym >= 'A' && sym <= 'Z') {
        return sym - 'A' + 'a';
    }
    for (const auto& [shifted, base] : kShifted) {
        if (shifted == sym) {
            return base;
        }
    }
    return sym;
}

}  // namespace

std::optional<std::uint32_t> keysym(std::uint16_t keyCode) {
    for (const Key& k : kKeys) {
        if (k.code == keyCode) {
            return k.keysym;
        }
    }
    return std::nullopt;
}

std::optional<std::uint16_t> keyCode(std::uint32_t keysym) {
    const std::uint32_t base = unshifted(keysym);
    for (const Key& k : kKeys) {
        if (k.keysym == base) {
            return k.code;
        }
    }
    return std::nullopt;
}

}  // namespace vantaro::VirtualKeyTable
