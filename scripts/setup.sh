#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Quillora needs to build, run and test on Debian 12, skipping
# what is already there. Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  libxcb1-dev libxcb-xfixes0-dev libxcb-shape0-dev libxcb-render0-dev
  fonts-dejavu-core
  # The symbols DejaVu lacks, such as the pause sign in the help.
  fonts-symbola
  # Qt's own Spanish texts for its standard dialogs (qtbase_es.qm).
  qt6-translations-l10n
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(googletest libgtest-dev libbenchmark-dev xvfb xauth openbox xdotool x11-utils)
  # The formatter the tree is checked against, pinned to Debian 12's version.
  packages+=(clang-format-14)
  # The static checks of scripts/tidy.sh, pinned the same way.
  packages+=(clang-tidy-14)
  # A private session bus for the single-instance tests, and dbus-send to
  # ask it what is on it.
  packages+=(dbus-daemon dbus-bin)
  # Debian's desktop portal: on a Wayland desktop without a shortcuts
  # backend (sway) it offers no global shortcuts.
  packages+=(xdg-desktop-portal)
  # The stand-in desktop portal of the hot-key tests (tests/support/fake_portal.py).
  packages+=(python3-dbus python3-gi)
  # A media-player client for the remote-control test.
  packages+=(playerctl)
  # A system tray (XEmbed) for the tray icon test.
  packages+=(trayer)
  # The window managers of the desktops people use, for the window tests
  # (tests/e2e/managers): Xfce's, KDE Plasma's, GNOME's and i3.
  packages+=(xfwm4 kwin-x11 mutter i3-wm)
  # Xfce's panel as the tray under xfwm4 (XEmbed icons and StatusNotifier
  # items), with its settings daemon.
  packages+=(xfce4-panel xfconf)
  # strace, which plays a busy disk for the quit test (it holds the
  # prompter's file calls) and times the quit in bench/quit.sh.
  packages+=(strace)
  # A compositing manager, as real desktops run, for bench/playback.sh.
  packages+=(xcompmgr)
  # The X server's count of a client's pixmaps and pictures (X-Resource),
  # for the test that the text layers free what they make there.
  packages+=(libxcb-res0-dev)
  # Reading snapshot images in the end-to-end tests.
  packages+=(python3)
  # Building, checking and installing the Debian package.
  packages+=(dpkg-dev desktop-file-utils appstream)
  # Debian's KDE Plasma Wayland stack for the real hot-key test
  # (tests/e2e/kde_wayland_hot_keys.sh): the compositor with its own global
  # shortcuts daemon and XWayland, Qt's Wayland platform the KDE portal
  # backend runs on, KDE's backend of the portal (whose frontend is above),
  # and the protocols of the test's own clients (KWin's fake input, the
  # standard window shell) with the scanner that makes their code.
  packages+=(kwin-wayland xwayland qtwayland5 xdg-desktop-portal-kde)
  packages+=(plasma-wayland-protocols wayland-protocols libwayland-dev libwayland-bin)
  # sway with XWayland for the window test under a wlroots compositor
  # (tests/e2e/sway_panel.sh), and xhost, with which its session lets the
  # test's X11 tools in.
  packages+=(sway x11-xserver-utils)
fi

# sway refuses to run as root, which the tests are: its test session runs as
# this system user, which owns no home and cannot log in.
if [[ "${1:-}" == "--test" ]] && ! id quillora-test >/dev/null 2>&1; then
  sudo_user=""
  [[ $(id -u) -ne 0 ]] && sudo_user="sudo"
  $sudo_user useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin quillora-test
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
