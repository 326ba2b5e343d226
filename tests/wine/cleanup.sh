#!/bin/bash
# Ends what setup.sh started. usage: cleanup.sh BUILD_DIR
build=$1
WINEPREFIX=$build/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true
if [[ -f $build/xvfb.pid ]]; then
    kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true
    rm -f "$build/xvfb.pid" "$build/wine-display"
fi
exit 0
