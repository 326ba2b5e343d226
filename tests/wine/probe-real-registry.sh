#!/bin/bash
# The probe on Windows with no value option reads the real registry, as the
# launcher does, and takes its own folder as the launcher's.
# usage: probe-real-registry.sh BUILD_DIR PROBE_EXE
set -u
build=$(realpath "$1") probe=$(realpath "$2")
export WINEPREFIX=$build/wineprefix
run=$(dirname "$0")/wine-run
key='HKLM\Software\JavaSoft\Java RunTime Environment'
folder=$(echo "Z:$(dirname "$probe")/" | tr / '\\')
fail=0
expect() {
    local first
    first=$("$run" "$probe" | head -1 | tr -d '\r')
    if [[ $first == "$1" ]]; then echo "ok: $first"; else echo "FAIL: got '$first', expected '$1'"; fail=1; fi
}
"$run" reg add "$key" /v CurrentVersion /t REG_SZ /d 1.8 /f >/dev/null 2>&1
expect "start: javaw -jar \"${folder}TambleWick.jar\""
"$run" reg add "$key" /v CurrentVersion /t REG_DWORD /d 1 /f >/dev/null 2>&1
expect "error: Invalid data type for 'CurrentVersion'"
"$run" reg delete 'HKLM\Software\JavaSoft' /f >/dev/null 2>&1
expect "ask"
exit $fail
