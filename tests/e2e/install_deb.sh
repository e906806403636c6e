#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package made by CPack from the build under test: its files in
# the freedesktop.org places, a valid desktop entry and metainfo, dependencies
# taken from the linked libraries, and the installed prompter starting from
# the system path. The package is removed again afterwards.
source "$(dirname "$0")/lib/x11.bash"

# The package is built from the same build folder as the binary under test.
build_dir="$(cd "$(dirname "$QUILLORA_BIN")" && pwd)"
[[ -f "$build_dir/CPackConfig.cmake" ]] || fail "no CPackConfig.cmake in $build_dir"

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo -n "$@"; fi
}
as_root true 2>/dev/null || fail "installing a package needs root (or sudo without a password)"

package_installed() {
  dpkg-query -W -f='${Status}' quillora 2>/dev/null | grep -q "install ok installed"
}
package_installed && fail "a quillora package is already installed; remove it first (dpkg -r quillora)"

# Package operations wait for the dpkg lock: something else on the machine
# may be installing packages at the same time.
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=120 "$@"
}
uninstall() {
  if dpkg-query -W quillora >/dev/null 2>&1; then
    apt_get remove quillora >"$WORK/remove.log" 2>&1 || { cat "$WORK/remove.log" >&2; return 1; }
  fi
}
trap 'uninstall; cleanup' EXIT
# A test killed on timeout still removes the package.
trap 'exit 1' TERM INT

# Build the .deb into the scratch folder, leaving the build folder alone.
cpack --config "$build_dir/CPackConfig.cmake" -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 \
  || { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
debs=("$WORK"/pkg/quillora_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "expected one quillora_*.deb, got: ${debs[*]}"
deb="${debs[0]}"
echo "built $(basename "$deb")"

[[ "$(dpkg-deb -f "$deb" Package)" == quillora ]] || fail "package name: $(dpkg-deb -f "$deb" Package)"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for library in libc6 libqt6widgets6 libxcb1 qt6-translations-l10n fonts-symbola; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] \
    || fail "$library missing from Depends"
done

root="$WORK/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/app.quillora.Quillora.desktop"
metainfo="$root/usr/share/metainfo/app.quillora.Quillora.metainfo.xml"
[[ -x "$root/usr/bin/quillora" ]] || fail "no /usr/bin/quillora in the package"
[[ -f "$desktop" ]] || fail "no desktop entry in the package"
[[ -f "$metainfo" ]] || fail "no metainfo in the package"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/quillora.svg" || fail "no SVG icon in the package"
grep -qx 'License: GPL-3.0-or-later' "$root/usr/share/doc/quillora/copyright" \
  || fail "no GPL-3.0-or-later copyright file in the package"
grep -qF '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" \
  || fail "the metainfo does not name the GPL-3.0-or-later licence"
grep -qx 'Exec=quillora' "$desktop" || fail "desktop entry does not start quillora"
grep -qx 'Icon=quillora' "$desktop" || fail "desktop entry does not name the quillora icon"

validation="$(desktop-file-validate "$desktop" 2>&1)" || { echo "$validation" >&2; fail "invalid desktop entry"; }
[[ "$validation" != *error:* && "$validation" != *warning:* ]] || { echo "$validation" >&2; fail "desktop entry has warnings"; }
appstreamcli validate --no-net "$metainfo" >"$WORK/appstream.log" 2>&1 \
  || { cat "$WORK/appstream.log" >&2; fail "invalid metainfo"; }
# The tree check also finds the desktop entry the metainfo launches.
appstreamcli validate-tree --no-net "$root" >"$WORK/appstream-tree.log" 2>&1 \
  || { cat "$WORK/appstream-tree.log" >&2; fail "metainfo does not match the installed files"; }

apt_get install --no-install-recommends "$deb" >"$WORK/install.log" 2>&1 \
  || { cat "$WORK/install.log" >&2; fail "the package did not install"; }
package_installed || fail "the package is not installed after apt-get install"
[[ "$(dpkg-query -S /usr/bin/quillora 2>/dev/null)" == "quillora: /usr/bin/quillora" ]] \
  || fail "/usr/bin/quillora does not belong to the package"

# Started by name from the system path, in a fresh HOME, without a display.
home="$WORK/home"
mkdir -p "$home"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY PATH=/usr/bin:/bin \
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" \
  DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  timeout -k 5 5 quillora --snapshot "$WORK/out.png" >"$WORK/run.log" 2>&1 || status=$?
case "$status" in
  124)
    # Still running when the time ran out: it started.
    echo "the installed prompter started and kept running" ;;
  0)
    # It finished by itself: then it has written the snapshot.
    [[ -s "$WORK/out.png" ]] || fail "exited without writing out.png"
    signature="$(head -c 8 "$WORK/out.png" | od -An -tx1 | tr -d ' \n')"
    [[ "$signature" == 89504e470d0a1a0a ]] || fail "out.png is not a PNG (starts with $signature)"
    echo "the installed prompter wrote a PNG snapshot" ;;
  *)
    cat "$WORK/run.log" >&2
    fail "the installed prompter exited with status $status" ;;
esac

uninstall || fail "the package did not uninstall"
! dpkg-query -W quillora >/dev/null 2>&1 || fail "the package is still known to dpkg after removal"
[[ ! -e /usr/bin/quillora ]] || fail "/usr/bin/quillora is left after removal"
echo "1 passed, 0 failed"
