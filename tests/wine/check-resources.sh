#!/bin/bash
# The launcher's resources read back through the system's own resource API.
# usage: check-resources.sh BUILD_DIR TW_AUTO_EXE LAUNCHER_EXE EXPECTED
set -u
build=$(realpath "$1") auto=$2 exe=$(realpath "$3") expected=$4
export WINEPREFIX=$build/wineprefix
here=$(cd "$(dirname "$0")" && pwd)
actual=$("$here/wine-run" "$auto" --resources "$(echo "Z:$exe" | tr / '\\')" | tr -d '\r')
diff <(cat "$expected") <(echo "$actual") && echo "$actual"
