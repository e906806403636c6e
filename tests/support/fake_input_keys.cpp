// SPDX-License-Identifier: GPL-3.0-or-later

// Presses and releases key chords through KWin's fake-input protocol, as a
// keyboard would: the compositor's global shortcuts see them before any
// window does. Usage: fake_input_keys ctrl+alt+p [ctrl+alt+t ...]
// An argument click:X,Y instead moves the pointer to that point of the
// compositor's space and clicks its left button there, as a mouse would.
//
// Each chord is pressed key by key and released in the reverse order, and
// the program waits until the compositor has read every event before it
// leaves, so a caller that saw it exit knows the keys are in.

#include "fake-input-client-protocol.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <linux/input-event-codes.h>
#include <map>
#include <string>
#include <vector>
#include <wayland-client.h>

namespace {

constexpr uint32_t kKeyboardKeySince = 4;
constexpr uint32_t kPressed = 1;
constexpr uint32_t kReleased = 0;

struct Globals {
    org_kde_kwin_fake_input* fakeInput = nullptr;
    uint32_t version = 0;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0)
        return;
    globals->version = version < kKeyboardKeySince ? version : kKeyboardKeySince;
    globals->fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, globals->version));
}

void withdrawn(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {announced, withdrawn};

// The evdev code of one key of a chord, or 0 when the name is not known.
uint32_t keyCode(const std::string& name)
{
    static const std::map<std::string, uint32_t> modifiers = {{"ctrl", KEY_LEFTCTRL},
                                                              {"alt", KEY_LEFTALT},
                                                              {"shift", KEY_LEFTSHIFT},
                                                              {"super", KEY_LEFTMETA}};
    if (const auto found = modifiers.find(name); found != modifiers.end())
        return found->second;
    // The letters' codes follow the rows of the keyboard, not the alphabet.
    static const uint32_t letters[26] = {
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    if (name.size() == 1 && std::islower(static_cast<unsigned char>(name[0])))
        return letters[name[0] - 'a'];
    return 0;
}

// A click is told apart from a chord by a code no key has.
constexpr uint32_t kClick = 0xFFFFFFFF;

bool parseClick(const std::string& text, std::vector<uint32_t>& codes)
{
    int x = 0, y = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "click:%d,%d%c", &x, &y, &end) != 2 || x < 0 || y < 0)
        return false;
    codes = {kClick, uint32_t(x), uint32_t(y)};
    return true;
}

bool parseChord(const std::string& chord, std::vector<uint32_t>& codes)
{
    if (chord.rfind("click:", 0) == 0)
        return parseClick(chord, codes);
    size_t start = 0;
    while (start <= chord.size()) {
        size_t end = chord.find('+', start);
        if (end == std::string::npos)
            end = chord.size();
        const uint32_t code = keyCode(chord.substr(start, end - start));
        if (code == 0)
            return false;
        codes.push_back(code);
        start = end + 1;
    }
    return !codes.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ctrl+alt+LETTER|click:X,Y...\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<uint32_t>> chords;
    for (int i = 1; i < argc; ++i) {
        std::vector<uint32_t> codes;
        if (!parseChord(argv[i], codes)) {
            std::fprintf(stderr, "not a key chord: %s\n", argv[i]);
            return 2;
        }
        chords.push_back(codes);
    }

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland compositor at WAYLAND_DISPLAY\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.fakeInput) {
        std::fprintf(stderr, "the compositor offers no %s\n",
                     org_kde_kwin_fake_input_interface.name);
        return 1;
    }
    if (globals.version < kKeyboardKeySince) {
        std::fprintf(stderr, "%s version %u has no keyboard keys\n",
                     org_kde_kwin_fake_input_interface.name, globals.version);
        return 1;
    }
    // KWin takes fake input only from a client that has said who it is.
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "Quillora tests",
                                         "Presses the hot keys under test");
    for (const std::vector<uint32_t>& codes : chords) {
        if (codes.front() == kClick) {
            org_kde_kwin_fake_input_pointer_motion_absolute(globals.fakeInput,
                                                            wl_fixed_from_int(int(codes[1])),
                                                            wl_fixed_from_int(int(codes[2])));
            org_kde_kwin_fake_input_button(globals.fakeInput, BTN_LEFT, kPressed);
            org_kde_kwin_fake_input_button(globals.fakeInput, BTN_LEFT, kReleased);
            continue;
        }
        for (const uint32_t code : codes)
            org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, code, kPressed);
        // Released in reverse. (std::views::reverse is beyond clang-tidy-14's
        // reading of GCC 12's <ranges>.)
        // NOLINTNEXTLINE(modernize-loop-convert)
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            org_kde_kwin_fake_input_keyboard_key(globals.fakeInput, *code, kReleased);
    }
    // A round trip: everything sent before it has been handled.
    const bool delivered = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(globals.fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!delivered) {
        std::fprintf(stderr, "the compositor closed the connection\n");
        return 1;
    }
    return 0;
}
