#!/bin/bash
# The probe as people call it: first lines and exit codes of the real binary.
# usage: probe-cli.sh PROBE [RUNNER...]   (RUNNER, e.g. a wine wrapper, goes first)
set -u
probe=$1; shift
fail=0
check() {  # expected-exit expected-first-line args...
    local want_code=$1 want_line=$2; shift 2
    local out code
    out=$("$@" "$probe" "${ARGS[@]}" 2>/dev/null); code=$?
    local first=${out%%$'\n'*}
    first=${first%$'\r'}
    if [[ $code != "$want_code" || $first != "$want_line" ]]; then
        echo "FAIL: ${ARGS[*]}: exit $code, first line '$first'; expected exit $want_code, '$want_line'"
        fail=1
    else
        echo "ok: ${ARGS[*]} -> $first"
    fi
}
run() { ARGS=("${@:3}"); check "$1" "$2" "${RUNNER[@]}"; }
RUNNER=("$@")
run 0 'start: javaw -jar "C:\Some Folder\TambleWick.jar"' --folder 'C:\Some Folder' --text 1.7
run 0 'ask' --absent
run 0 'ask' --folder 'C:\x' --text 1.5
run 0 "error: '1.6.0_45' is not a valid floating point value." --text 1.6.0_45
run 0 "error: Invalid data type for 'CurrentVersion'" --type REG_DWORD --data-hex 01000000
run 2 '' --type REG_SZ --data-hex 0
run 2 '' --frobnicate
exit $fail
