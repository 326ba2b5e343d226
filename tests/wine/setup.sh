#!/bin/bash
# Prepares the Wine test bed of a build tree once: an X display, a private
# prefix with the recorder installed as javaw and as the web browser, and a
# persistent wine server. usage: setup.sh BUILD_DIR RECORDER_EXE
set -eu
build=$1 recorder=$2
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wine=/usr/lib/wine/wine64

# A display of our own, never one a person is using, unless TW_DISPLAY names
# the one to use (scripts/try on a person's own desktop).
if [[ -n ${TW_DISPLAY:-} ]]; then
    DISPLAY=$TW_DISPLAY
    echo "$DISPLAY" >"$build/wine-display"
elif [[ -f $build/wine-display ]] && kill -0 "$(cat "$build/xvfb.pid" 2>/dev/null)" 2>/dev/null; then
    DISPLAY=$(cat "$build/wine-display")
else
    for n in $(seq 91 140); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$build/xvfb.log" 2>&1 &
        echo $! >"$build/xvfb.pid"
        for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
        if [[ -e /tmp/.X11-unix/X$n ]]; then DISPLAY=:$n; break; fi
    done
    [[ -n ${DISPLAY:-} ]] || { echo "no free X display"; exit 1; }
    echo "$DISPLAY" >"$build/wine-display"
fi
export DISPLAY

if [[ ! -f $WINEPREFIX/system.reg ]]; then
    "$wine" wineboot -i >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w
fi

drive_c=$WINEPREFIX/drive_c
# Wine draws caption buttons with Marlett; without it they show as letters.
[[ -f /usr/share/wine/fonts/marlett.ttf ]] && cp /usr/share/wine/fonts/marlett.ttf "$drive_c/windows/Fonts/"
cp "$recorder" "$drive_c/windows/javaw.exe"
cp "$recorder" "$drive_c/windows/tw-browser.exe"
cat >"$build/wine-setup.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Control Panel\International]
"sDecimal"="."

[-HKEY_CLASSES_ROOT\http\shell\open\ddeexec]
[HKEY_CLASSES_ROOT\http\shell\open\command]
@="\"C:\\windows\\tw-browser.exe\" \"%1\""

[-HKEY_CLASSES_ROOT\https\shell\open\ddeexec]
[HKEY_CLASSES_ROOT\https\shell\open\command]
@="\"C:\\windows\\tw-browser.exe\" \"%1\""
REG
"$wine" regedit /S "$(echo "Z:$build/wine-setup.reg" | tr / '\\')" >/dev/null 2>&1
# Keep the server warm for the tests that follow.
/usr/lib/wine/wineserver -p 600 || true
echo "Wine test bed ready: WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY"
