#!/usr/bin/env bash
# Runs the Win32 host's tests under Wine: zelvaro.exe with the test engine (whose
# log shows what the host did) and runner_test.exe. Needs a display (xvfb-run)
# big enough for a 1920 x 1080 window. One fresh Wine prefix for the whole run.
#   run_wine_tests.sh <bundle folder holding zelvaro.exe>
set -uo pipefail
bundle=$(cd "$1" && pwd)
work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
# The Wine server's socket folder too, so nothing of the run outlives it.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT

passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
expect() {  # name, condition result (0 = true), detail
    if [ "$2" -eq 0 ]; then pass "$1"; else fail "$1${3:+: $3}"; fi
}

wineboot -i >/dev/null 2>&1
cd "$bundle"

# Runs zelvaro.exe with the given environment; sets $rc and $log.
run_host() {
    local name=$1
    shift
    log="$work/$name.log"
    rm -f "$log"
    env VELU_TEST_LOG="Z:${log//\//\\}" "$@" timeout 60 wine ./zelvaro.exe "${host_args[@]}" >"$work/$name.out" 2>&1
    rc=$?
    touch "$log"
}
has() { grep -qxF -- "$1" "$log"; }
events() { awk '{print $1}' "$log" | tr '\n' ' ' | sed 's/ $//'; }

# Start-up order, content, showing at the first frame, exit code on close.
host_args=()
run_host startup
expect "closing gives exit code 0" $([ "$rc" -eq 0 ]; echo $?) "rc=$rc"
order="dpi project view_create registrar messenger registrar messenger registrar messenger registrar messenger"
order="$order registrar messenger registrar messenger native_window next_frame_request force_redraw frame after_frame"
order="$order script view_destroy"
expect "start-up order" $([ "$(events)" = "$order" ]; echo $?) "$(events)"
registrars=$(grep '^registrar ' "$log" | cut -d' ' -f2 | tr '\n' ' ')
expect "registrars in plug-in order" \
    $([ "$registrars" = "FileDialogPlugin TimeZonePlugin LocationPlugin PdfPlugin SharePlugin LinkOpenerPlugin " ]; echo $?) \
    "$registrars"
expect "project for the data folder" \
    $(has 'project assets=data\assets icu=data\icudtl.dat library=data\app.so entry= arguments=0'; echo $?)
frame=$(grep '^frame ' "$log")
client=$(sed -n 's/.* client=0,0 \([0-9x]*\) .*/\1/p' <<<"$frame")
expect "view created at the client size" $(has "view_create $client"; echo $?) "$frame"
expect "view fills the client area" $([[ "$frame" == *" view=0,0 $client "* ]]; echo $?) "$frame"
expect "content parented and focused" $([[ "$frame" == *"parent=top focus=view"* ]]; echo $?) "$frame"
expect "hidden until the first frame" $([[ "$frame" == *"visible=0" ]]; echo $?) "$frame"
expect "shown at the first frame" $(has "after_frame visible=1"; echo $?)
expect "window at (10, 10) 1280 x 720 at 96 DPI" $([[ "$frame" == *"window=10,10 1280x720 "* ]]; echo $?) "$frame"

# A failed view: exit code 1, never shown.
run_host failed-view VELU_TEST_FAIL_VIEW=1
expect "a failed view gives exit code 1" $([ "$rc" -eq 1 ]; echo $?) "rc=$rc"
expect "a failed view shows no window" $([ "$(events)" = "dpi project view_create" ]; echo $?) "$(events)"

# DPI scaling of origin and size.
for case in "144 15,15 1920x1080" "120 12,12 1600x900"; do
    read -r dpi origin size <<<"$case"
    run_host "dpi-$dpi" VELU_TEST_DPI="$dpi"
    frame=$(grep '^frame ' "$log")
    expect "at $dpi DPI the window is at ($origin) with size $size" \
        $([[ "$frame" == *"window=$origin $size "* ]]; echo $?) "$frame"
done

# A DPI change moves the window to the suggested rectangle; the content follows.
run_host dpi-change VELU_TEST_SCRIPT=dpi:40:30:1600:900,close
line=$(grep '^script dpi ' "$log")
client=$(sed -n 's/.* client=0,0 \([0-9x]*\) .*/\1/p' <<<"$line")
expect "a DPI change takes the suggested rectangle" $([[ "$line" == *"window=40,30 1600x900 "* ]]; echo $?) "$line"
expect "the content fills the client area after a resize" $([[ -n "$client" && "$line" == *" view=0,0 $client" ]]; echo $?) \
    "$line"

# One copy per account: a second start while one runs brings the running window
# back from the task bar and ends with code 0 before it starts an engine.
first_log="$work/first.log"
rm -f "$first_log"
VELU_TEST_LOG="Z:${first_log//\//\\}" VELU_TEST_SCRIPT=minimize,wait:6000,state,close \
    timeout 60 wine ./zelvaro.exe >"$work/first.out" 2>&1 &
first_pid=$!
for _ in $(seq 1 200); do
    grep -q '^script minimize' "$first_log" 2>/dev/null && break
    sleep 0.1
done
run_host second VELU_TEST_SCRIPT=close
expect "a second start ends with code 0" $([ "$rc" -eq 0 ]; echo $?) "rc=$rc"
expect "a second start makes no engine" $([ -z "$(events)" ]; echo $?) "$(events)"
wait "$first_pid"
first_rc=$?
expect "the first copy was minimised" $(grep -qxF 'script minimize iconic=1' "$first_log"; echo $?) \
    "$(tr '\n' ';' <"$first_log")"
expect "the second start restored the first copy's window" \
    $(grep -qxF 'script state iconic=0 visible=1' "$first_log"; echo $?) "$(grep '^script' "$first_log" | tr '\n' ';')"
expect "the first copy ends with code 0" $([ "$first_rc" -eq 0 ]; echo $?) "rc=$first_rc"
run_host after-first
expect "once the first copy has ended a start runs" $(grep -q '^view_create ' "$log" && [ "$rc" -eq 0 ]; echo $?) \
    "rc=$rc $(events)"

# Arguments reach the engine as UTF-8.
host_args=(a "b c" ü)
run_host arguments
expect "arguments a, \"b c\", ü" $(has 'argument[0]=a' && has 'argument[1]=b c' && has 'argument[2]=ü' && \
    has 'project assets=data\assets icu=data\icudtl.dat library=data\app.so entry= arguments=3'; echo $?) \
    "$(grep argument "$log" | tr '\n' ';')"
host_args=()
log="$work/surrogate.log"
VELU_TEST_LOG="Z:${log//\//\\}" timeout 60 wine ./runner_test.exe launch 'zelvaro.exe' >"$work/surrogate.out" 2>&1
rc=$?
touch "$log"
expect "an unpaired surrogate reaches the engine as an empty string" \
    $(has 'argument[0]=a' && has 'argument[1]=' && has 'argument[2]=b' && [ "$rc" -eq 0 ]; echo $?) \
    "rc=$rc $(grep argument "$log" | tr '\n' ';')"
run_host no-arguments
expect "the program name alone gives no arguments" $(grep -q 'arguments=0$' "$log"; echo $?)

# The top-level hook's result wins; a font change reloads the fonts.
run_host hook VELU_TEST_CLAIM=0x8005=42 VELU_TEST_SCRIPT=send:0x8005,close
expect "a claimed message returns the hook's result" $(has "script send 0x8005 -> 42"; echo $?) \
    "$(grep script "$log" | tr '\n' ';')"
run_host hook-font VELU_TEST_CLAIM=0x1D=7 VELU_TEST_SCRIPT=send:0x1D,close
expect "a claimed font change is not handled by the host" \
    $(has "script send 0x1D -> 7" && ! grep -q reload_fonts "$log"; echo $?) "$(tr '\n' ';' <"$log")"
run_host fonts VELU_TEST_SCRIPT=send:0x1D,close
expect "a font change reloads the engine's fonts" \
    $(has reload_fonts && has "script send 0x1D -> 0"; echo $?) \
    "$(tr '\n' ';' <"$log")"

# The title bar follows AppsUseLightTheme, set with reg, re-read on 0x320 only.
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
wine reg add "$key" /v AppsUseLightTheme /t REG_DWORD /d 1 /f >/dev/null 2>&1
# runner_test prints a PASS or FAIL line per check and exits with the failures.
run_checks() {
    local name=$1
    shift
    timeout 120 wine ./runner_test.exe "$@" 2>/dev/null | tr -d '\r' >"$work/$name.out"
    local code=${PIPESTATUS[0]}
    while read -r line; do
        case $line in
            PASS*) pass "${line#PASS }" ;;
            FAIL*) fail "${line#FAIL }" ;;
        esac
    done <"$work/$name.out"
    expect "runner_test $name ran to its end" $([ "$code" -eq 0 ] && grep -q '^PASS' "$work/$name.out"; echo $?) \
        "exit code $code"
}
run_checks title-bar title-bar
run_checks units units
run_checks window window
run_checks resources resources zelvaro.exe
instance_log="$work/instance.log"
VELU_TEST_LOG="Z:${instance_log//\//\\}" VELU_TEST_SCRIPT=close run_checks instance instance zelvaro.exe

echo "Wine tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
