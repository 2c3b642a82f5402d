#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR as the package does (prefix /usr)
# and runs the installed programs from there, with the build tree out of
# their reach: the files are in place, trelvix-tool works, it finds the
# installed device library and downloads from the installed emulator, the
# desktop files validate, and the program comes up through the menu entry.
# Then CPack builds the Debian package into the scratch folder: it holds the
# same files, and its Depends name the libraries, Leaflet and the icon theme.
# usage: InstallLayout.sh BUILD_DIR TEST_DATA_DIR VERSION UI(0|1)
set -euo pipefail
build=$1 data=$2 version=$3 ui=$4

work=$(mktemp -d)
emulator_pid=""
cleanup() {
    [ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" ||
    { cat "$work/install.log" >&2; exit 1; }
usr="$work/root/usr"

# -- the files
expected=(bin/trelvix-tool bin/halvo-emulator lib/trelvix/libhalvo.so
    share/doc/trelvix/README.Debian share/doc/trelvix/README.md share/doc/trelvix/device.md)
if [ "$ui" = 1 ]; then
    expected+=(bin/trelvix lib/trelvix/trelvix-menu-start share/applications/trelvix.desktop
        share/metainfo/org.trelvix.trelvix.metainfo.xml share/icons/hicolor/scalable/apps/trelvix.svg)
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/trelvix.png")
    done
fi
for f in "${expected[@]}"; do
    [ -s "$usr/$f" ] || fail "not installed: $f"
done
for f in bin/trelvix-tool bin/halvo-emulator bin/trelvix lib/trelvix/trelvix-menu-start; do
    [ -e "$usr/$f" ] && { [ -x "$usr/$f" ] || fail "not executable: $f"; }
done
grep -q 'dialout' "$usr/share/doc/trelvix/README.Debian" || fail "README.Debian says nothing of the dialout group"
# Installed files must not lean on the build tree.
for f in "$usr"/bin/* "$usr"/lib/trelvix/*.so; do
    # Here-strings, not pipes into grep -q: under pipefail a writer cut off by
    # grep's early exit would fail the check at random.
    if grep -E 'RPATH|RUNPATH' <<<"$(readelf -d "$f")" | grep -F "$build" >/dev/null; then
        fail "$f searches the build tree for libraries"
    fi
done
if [ "$ui" = 1 ]; then
    for size in 16 256; do
        png="$usr/share/icons/hicolor/${size}x${size}/apps/trelvix.png"
        [ "$(file -b "$png" | cut -d, -f1-2)" = "PNG image data, $size x $size" ] ||
            fail "$png is not a ${size}x$size PNG: $(file -b "$png")"
    done
fi

# -- trelvix-tool from the installed folder
tool="$usr/bin/trelvix-tool"
[ "$("$tool" --version)" = "trelvix-tool $version" ] || fail "trelvix-tool --version: $("$tool" --version)"
"$tool" stats "$data/track/mixed.nav" >"$work/stats.txt" || fail "trelvix-tool stats failed"
cmp -s "$work/stats.txt" "$data/tool/stats_mixed.txt" || fail "trelvix-tool stats: $(diff "$data/tool/stats_mixed.txt" "$work/stats.txt")"

# -- the device library, found by the installed tool, downloading from the installed emulator
source="$data/track/journeys.nav"
"$usr/bin/halvo-emulator" --nav "$source" >"$work/emulator.out" 2>"$work/emulator.err" &
emulator_pid=$!
for _ in $(seq 100); do
    [ -s "$work/emulator.out" ] && break
    sleep 0.1
done
terminal=$(head -n 1 "$work/emulator.out")
if [ -z "$terminal" ]; then
    fail "the installed emulator did not start: $(cat "$work/emulator.err")"
else
    mkdir "$work/download"
    if "$tool" download --device "$terminal" "$work/download" >"$work/download.out" 2>&1; then
        [ "$(wc -l <"$work/download/gps_log.nav")" = "$(wc -l <"$source")" ] ||
            fail "the download holds $(wc -l <"$work/download/gps_log.nav") points, the source $(wc -l <"$source")"
    else
        fail "download through the installed library: $(cat "$work/download.out")"
    fi
fi
kill "$emulator_pid" 2>/dev/null; wait "$emulator_pid" 2>/dev/null || true; emulator_pid=""
# The library that worked was the installed one: without it the tool says so.
mv "$usr/lib/trelvix/libhalvo.so" "$work/libhalvo.so.away"
if "$tool" purge --device /dev/null >"$work/purge.out" 2>&1 ||
    ! grep -qF "libhalvo.so could not be loaded: it was not found (looked in $usr/bin, $usr/halvo, $usr/lib/trelvix," "$work/purge.out"; then
    fail "without the installed library the tool still found one: $(cat "$work/purge.out")"
fi
mv "$work/libhalvo.so.away" "$usr/lib/trelvix/libhalvo.so"

if [ "$ui" = 1 ]; then
    # -- the desktop entry and the AppStream metadata
    desktop="$usr/share/applications/trelvix.desktop"
    metainfo="$usr/share/metainfo/org.trelvix.trelvix.metainfo.xml"
    if command -v desktop-file-validate >/dev/null; then
        out=$(desktop-file-validate "$desktop" 2>&1 | grep -v ': hint: ' || true)
        [ -z "$out" ] || fail "desktop-file-validate: $out"
    else
        echo "desktop-file-validate not installed: desktop entry not validated"
    fi
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$metainfo" >"$work/appstream.out" 2>&1 ||
            fail "appstreamcli validate: $(cat "$work/appstream.out")"
    else
        echo "appstreamcli not installed: AppStream metadata not validated"
    fi
    grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release entry for $version"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ "$exec_line" = "/usr/lib/trelvix/trelvix-menu-start" ] || fail "desktop Exec is '$exec_line'"
    grep -qx 'Icon=trelvix' "$desktop" || fail "desktop Icon is not trelvix"

    # -- the program, started as the menu starts it, in a home of its own
    if command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null; then
        home="$work/home"
        mkdir -p "$home" "$work/runtime"
        chmod 700 "$work/runtime"
        # Displays from 200 on: xvfb-run -a of the browser tests, which ctest
        # may start at the same moment, looks from 99 on, and two searches
        # from the same number can pick the same display.
        (cd / && HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
            exec xvfb-run -a -n 200 -s "-screen 0 1280x1024x24" sh -c '
                "$1" >"$2/program.log" 2>&1 &
                for i in $(seq 120); do
                    if xwininfo -root -tree | grep -q "\"Trelvix $3\""; then echo up >"$2/window"; break; fi
                    sleep 0.5
                done
                kill $! 2>/dev/null' sh "$usr/lib/trelvix/trelvix-menu-start" "$work" "$version") || true
        [ -f "$work/window" ] || fail "the installed program showed no 'Trelvix $version' window: $(cat "$work/program.log" 2>/dev/null)"
        [ -d "$home/Trelvix" ] || fail "the menu start did not make ~/Trelvix"
    else
        echo "xvfb-run or xwininfo not installed: the program's start not tried"
    fi
fi

# -- the Debian package: the same files, its name and version, the run-time needs
if [ "$ui" = 1 ] && command -v dpkg-shlibdeps >/dev/null && [ -f "$build/CPackConfig.cmake" ]; then
    if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
        deb=$(ls "$work/cpack"/trelvix_"$version"_*.deb 2>/dev/null | head -n 1)
        if [ -z "$deb" ]; then
            fail "cpack made no trelvix_${version}_*.deb: $(ls "$work/cpack")"
        else
            (cd "$work/root" && find . -type f | sort) >"$work/installed.list"
            dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/deb.list"
            diff "$work/installed.list" "$work/deb.list" >"$work/lists.diff" ||
                fail "the package and cmake --install differ: $(cat "$work/lists.diff")"
            [ "$(dpkg-deb -f "$deb" Package)" = trelvix ] || fail "package name: $(dpkg-deb -f "$deb" Package)"
            depends=$(dpkg-deb -f "$deb" Depends)
            for need in libjs-leaflet libqt6svg6 adwaita-icon-theme libqt6webenginewidgets6 libexiv2 libzip libsqlite3; do
                grep -q "$need" <<<"$depends" || fail "Depends lacks $need: $depends"
            done
            grep -q dialout <<<"$(dpkg-deb -f "$deb" Description)" || fail "the package description does not name dialout"
        fi
    else
        fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
    fi
else
    echo "dpkg-shlibdeps (dpkg-dev) not installed or no UI build: the Debian package not built"
fi

[ "$failures" = 0 ] || exit 1
echo "install layout: all checks passed"
