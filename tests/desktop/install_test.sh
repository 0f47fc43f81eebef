#!/usr/bin/env bash
# `make install` puts the program, its desktop entry and its icons where a desktop finds them.
#   install_test.sh BUILD_FOLDER
set -u
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "the install failed"; exit 1; }
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

[[ -x $prefix/bin/zandrop ]] || fail "no program in bin/"
entry=$prefix/share/applications/zandrop.desktop
[[ -f $entry ]] || fail "no desktop entry"
for line in "Type=Application" "Name=Zandrop" "Exec=zandrop" "Icon=zandrop" "Categories=Game;BlocksGame;"; do
    grep -qx "$line" "$entry" 2>/dev/null || fail "the desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "the desktop entry is not valid"
fi
for side in 16 32; do
    png=$prefix/share/icons/hicolor/${side}x${side}/apps/zandrop.png
    [[ -f $png ]] || { fail "no ${side} x ${side} icon"; continue; }
    # The PNG signature, then the header chunk: width and height as 32-bit big-endian numbers, 8 bits
    # per sample and colour type 6, RGB with alpha.
    header=$(od -An -tx1 -N26 "$png" | tr -d ' \n')
    expected=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x0806' "$side" "$side")
    [[ $header == "$expected" ]] || fail "the ${side} x ${side} icon's header is $header"
done
[[ $failures -eq 0 ]] && echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
[[ $failures -eq 0 ]]
