// SPDX-License-Identifier: GPL-3.0-or-later

// A plain Wayland window, for a test to put a native Wayland program in front
// of the prompter. It says on standard output when it gets and loses the
// keyboard ("focused", "unfocused") and every key it receives
// ("key CODE STATE", evdev codes), a line each, and runs until its standard
// input closes. Usage: wayland_window TITLE

#include "xdg-shell-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

// Binds the compositor's globals, shows one toplevel surface backed by a grey shared-memory
// buffer, and turns keyboard events into lines on standard output. A single Window, handed to the
// listeners as user data, carries the bound objects and the flags between main and the callbacks.
// The callbacks run inside the round trip and the dispatch calls of main, so nothing needs a lock.
// The surface is first committed empty, and the buffer goes on only when the first configure has
// been acknowledged.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Window {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    bool configured = false;
    bool closed = false;
};

void say(const char* format, unsigned a = 0, unsigned b = 0)
{
    std::printf(format, a, b);
    // Standard output is fully buffered when it is a pipe, so without the flush a waiting reader
    // would not see the line until much later.
    std::fflush(stdout);
}

void shellPing(void*, xdg_wm_base* shell, uint32_t serial)
{
    // The serial must go back unchanged; a compositor may treat a client that leaves its pings
    // unanswered as hung.
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShellListener = {shellPing};

void surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial)
{
    auto* window = static_cast<Window*>(data);
    // Each configure is acknowledged, but only the first one attaches the picture. The later ones
    // need no new content because the window keeps its own size whatever the compositor suggests.
    xdg_surface_ack_configure(surface, serial);
    if (!window->configured) {
        window->configured = true;
        wl_surface_attach(window->surface, window->buffer, 0, 0);
        wl_surface_commit(window->surface);
    }
}
const xdg_surface_listener kSurfaceListener = {surfaceConfigure};

void toplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void toplevelClose(void* data, xdg_toplevel*)
{
    // Only a flag is set here: the loop in main sees it after the dispatch that ran this callback
    // returns.
    static_cast<Window*>(data)->closed = true;
}
// Sent only from later versions of the shell than the one bound.
void toplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {toplevelConfigure, toplevelClose, toplevelBounds,
                                                 toplevelCapabilities};

void keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t)
{
    // The descriptor belongs to the client once the event arrives, so it is closed even though the
    // keymap is not used; otherwise each new keymap would leak one.
    close(fd);
}
void enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*)
{
    say("focused\n");
}
void leave(void*, wl_keyboard*, uint32_t, wl_surface*)
{
    say("unfocused\n");
}
void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state)
{
    // The code is printed as it comes, without the keymap: pressing A gives "key 30 1" and letting
    // it go "key 30 0".
    say("key %u %u\n", code, state);
}
void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {keymap, enter, leave, key, modifiers, repeatInfo};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version)
{
    auto* window = static_cast<Window*>(data);
    // Globals that are not offered leave their pointer null, which main checks after the round
    // trip. Only the first seat is taken, at version 4 at most: a seat offered at 7 is bound at 4,
    // one offered at 3 stays at 3. That keeps the keyboard to the six events its listener has
    // handlers for.
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        window->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        window->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        window->shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !window->seat)
        window->seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, version < 4 ? version : 4));
}
void withdrawn(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {announced, withdrawn};

// A grey picture in shared memory for the window to show: a surface without
// content is never mapped.
wl_buffer* makeBuffer(wl_shm* shm)
{
    // Four bytes a pixel: a row takes 320 * 4 = 1280 bytes and the whole picture 1280 * 240 =
    // 307200.
    const int stride = kWidth * 4;
    const int size = stride * kHeight;
    const int fd = memfd_create("wayland-window", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) < 0)
        return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The same byte in every channel makes grey, so the order of the channels does not matter.
    std::memset(pixels, 0x80, size);
    // The mapping served only to fill the memory; the pixels stay in the file behind fd.
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the request that made the pool carries its own
    // duplicate of fd, so both can be let go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TITLE\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland compositor at WAYLAND_DISPLAY\n");
        return 1;
    }
    Window window;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &window);
    // Waits until the compositor has handled the registry request, by which time announced has run
    // for the globals it offers.
    wl_display_roundtrip(display);
    if (!window.compositor || !window.shm || !window.shell || !window.seat) {
        std::fprintf(stderr,
                     "the compositor lacks wl_compositor, wl_shm, xdg_wm_base or wl_seat\n");
        return 1;
    }
    xdg_wm_base_add_listener(window.shell, &kShellListener, nullptr);
    window.keyboard = wl_seat_get_keyboard(window.seat);
    wl_keyboard_add_listener(window.keyboard, &kKeyboardListener, nullptr);
    // Made before the surface is committed, because surfaceConfigure attaches it without checking
    // for null.
    window.buffer = makeBuffer(window.shm);
    if (!window.buffer) {
        std::perror("shared memory");
        return 1;
    }
    window.surface = wl_compositor_create_surface(window.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(window.shell, window.surface);
    xdg_surface_add_listener(surface, &kSurfaceListener, &window);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, &window);
    xdg_toplevel_set_title(toplevel, argv[1]);
    // A commit without a buffer asks for the first configure; xdg-shell forbids attaching content
    // before that has come.
    wl_surface_commit(window.surface);

    // The events of the compositor and the end of standard input, whichever
    // comes.
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (!window.closed) {
        // Requests made so far, pongs included, may still sit in the client's own queue; unsent,
        // they could leave both sides waiting once poll blocks.
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0)
            break;
        // A closed pipe may show as POLLHUP without POLLIN, so any event leads to a read. Zero
        // bytes or an error ends the program, and real input is thrown away.
        if (fds[1].revents) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
        if (fds[0].revents & (POLLERR | POLLHUP))
            break;
        // Dispatch would block with nothing to read, hence the POLLIN check; this is where the
        // listeners above get called.
        if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0)
            break;
    }
    wl_display_disconnect(display);
    return 0;
}
