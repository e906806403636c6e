// SPDX-License-Identifier: GPL-3.0-or-later

// Presses and releases key chords through KWin's fake-input protocol, as a
// keyboard would: the compositor's global shortcuts see them before any
// window does. Usage: fake_input_keys ctrl+alt+p [ctrl+alt+t ...]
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

bool parseChord(const std::string& chord, std::vector<uint32_t>& codes)
{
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
        std::fprintf(stderr, "usage: %s ctrl+alt+LETTER...\n", argv[0]);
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
