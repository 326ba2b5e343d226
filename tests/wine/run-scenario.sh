#!/bin/bash
# Runs one scenario file: the helper's arguments on its "run:" lines, the
# expected report after the "---" line.
# An "exe: driver" line runs the box driver instead of the launcher.
# usage: run-scenario.sh SCENARIO BUILD_DIR TW_AUTO_EXE LAUNCHER_EXE [DRIVER_EXE]
set -u
scenario=$1 build=$(realpath "$2") auto=$3 launcher=$(realpath "$4")
if grep -qx 'exe: driver' "$scenario"; then launcher=$(realpath "$5"); fi
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=$build/wineprefix
winpath() { echo "Z:$1" | tr / '\\'; }

args=()
while IFS= read -r line; do
    [[ $line == --- ]] && break
    if [[ $line == run:* ]]; then
        eval "args+=(${line#run:})"
    fi
done <"$scenario"
expected=$(sed -n '/^---$/,$p' "$scenario" | tail -n +2)

actual=$("$here/wine-run" "$auto" --exe "$(winpath "$launcher")" "${args[@]}" 2>&1 | tr -d '\r')
if [[ $actual == "$expected" ]]; then
    echo "$actual"
    exit 0
fi
echo "=== $(basename "$scenario"): report differs from the expected one"
diff <(echo "$expected") <(echo "$actual")
exit 1
