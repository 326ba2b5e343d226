#!/bin/bash
# Static checks of a built launcher, for the exe that cannot run here.
# usage: check-exe.sh PECHECK EXE FORMAT MACHINE MANIFEST FORM_BINARY
set -u
pecheck=$1 exe=$2 format=$3 machine=$4 manifest=$5 form=$6
fail=0
bad() { echo "FAIL: $*"; fail=1; }
report=$("$pecheck" "$exe") || { echo "cannot read $exe"; exit 1; }
echo "$report"
grep -qx "format: $format" <<<"$report" || bad "not $format"
grep -qx "machine: $machine" <<<"$report" || bad "not $machine"
grep -qx "subsystem: windows-gui" <<<"$report" || bad "not a GUI program"

# Only DLLs every Windows has: the compiler's runtime must be inside.
allowed='^(advapi32|gdi32|kernel32|msvcrt|ole32|shell32|user32|comctl32|uxtheme)\.dll$'
while read -r dll; do
    [[ ${dll,,} =~ $allowed ]] || bad "imports $dll"
done < <(sed -n 's/^import: //p' <<<"$report")

[[ $(grep -c '^resource: MANIFEST/' <<<"$report") == 1 ]] || bad "not exactly one manifest"
grep -q '^resource: MANIFEST/1 ' <<<"$report" || bad "manifest is not resource 1"
grep -q '^resource: RCDATA/TFORM1 ' <<<"$report" || bad "no TFORM1"
grep -q '^resource: GROUP_ICON/MAINICON ' <<<"$report" || bad "no MAINICON"
[[ $(grep -c '^resource: ICON/' <<<"$report") == 1 ]] || bad "not exactly one icon image"

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
"$pecheck" "$exe" --extract MANIFEST 1 "$tmp/manifest" && cmp -s "$tmp/manifest" "$manifest" || bad "manifest differs from its source"
"$pecheck" "$exe" --extract RCDATA TFORM1 "$tmp/form" && cmp -s "$tmp/form" "$form" || bad "TFORM1 differs from the compiled description"
"$pecheck" "$exe" --extract GROUP_ICON MAINICON "$tmp/group" || bad "cannot read MAINICON"
# One entry: 32 x 32, 1 plane, 32 bits per pixel.
read -r -a g < <(od -An -tu1 -v "$tmp/group" | tr -s ' \n' ' ')
[[ ${g[4]} == 1 && ${g[6]} == 32 && ${g[7]} == 32 && ${g[12]} == 32 ]] || bad "MAINICON is not one 32x32 32-bpp image"
icon=$(sed -n 's/^resource: ICON\/\([0-9]*\) .*/\1/p' <<<"$report")
"$pecheck" "$exe" --extract ICON "$icon" "$tmp/icon" || bad "cannot read the icon image"
# Header, 32x32 colour with alpha, 1-bit mask.
[[ $(stat -c %s "$tmp/icon") == $((40 + 32 * 32 * 4 + 32 * 4)) ]] || bad "icon image is not 32-bpp colour plus a 1-bit mask"
[[ $fail == 0 ]] && echo "static checks passed"
exit $fail
