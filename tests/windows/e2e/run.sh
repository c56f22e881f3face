#!/usr/bin/env bash
# End-to-end tests of the Windows zip under Wine, in a private Wine prefix under /tmp:
#  - kqctl.exe sends auto-disconnect to a 127.0.0.1 listener, to COM3 (Wine's registry maps it to a Linux
#    pseudo-terminal), to LPT1 (a dosdevices link to a file), byte for byte, and fails on a missing COM5;
#  - kqprinter.exe (TCP only on Windows) receives and decodes what kqctl.exe sends it;
#  - kqsetup.exe under Xvfb (Wine's X11 driver, Qt's windows platform) shows its window (screenshot), sends
#    auto-disconnect to COM3 on a click of "Auto Disconnect Set", and for COM5 shows the box
#    "Unable to open com port (win error code: 2)";
#  - the installer installs silently, puts kqctl on the system PATH, and its uninstaller takes both away.
# One line a case; every wait is bounded; the exit status is the number of failed cases (0: all passed).
#
# Usage: run.sh ZIP [SETUP.EXE] [SCREENSHOT.png]
set -uo pipefail

[ $# -ge 1 ] || { echo "usage: $0 ZIP [SETUP.EXE] [SCREENSHOT.png]" >&2; exit 64; }
zip=$(realpath "$1")
setup=${2:+$(realpath "$2")}
screenshot=${3:+$(realpath -m "$3")}
here=$(cd "$(dirname "$0")" && pwd)
peers=$here/peers.py

tmp=$(mktemp -d /tmp/kqsetup-e2e.XXXXXX)
export WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe="
unset DISPLAY WAYLAND_DISPLAY WINEPATH
failures=0
background=()

cleanup() {
    for pid in "${background[@]}"; do
        kill "$pid" 2>/dev/null
    done
    timeout 20 wineserver -k 2>/dev/null
    for pid in "${background[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

pass() { echo "PASS  $1"; }
fail() {
    echo "FAIL  $1: $2"
    failures=$((failures + 1))
}

# Polls a condition every 0.1 s for at most $1 seconds.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

hex() { od -An -v -tx1 "$1" 2>/dev/null | tr -d ' \n'; }
has_bytes() { [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -ge "$2" ]; }

# The 12 bytes of auto-disconnect: 1F 1B 1F 95, the key 01 02 03 11 12 13, then the mode (55 off, 33 on)
# and the minutes.
auto_disconnect() {
    case $1 in
    off) echo 1f1b1f95010203111213${2:-55}00 ;;
    *) printf '1f1b1f9501020311121333%02x\n' "$1" ;;
    esac
}

# Runs kqctl.exe with a bound; its output in $tmp/kqctl.out and .err, its status in $status.
kqctl() {
    timeout 60 wine "$app/kqctl.exe" "$@" >"$tmp/kqctl.out" 2>"$tmp/kqctl.err" </dev/null
    status=$?
}

expect_delivery() { # case-name file expected-hex [line-settings-file]
    local got
    if ! wait_until 10 has_bytes "$2" $((${#3} / 2)); then
        fail "$1" "$(stat -c %s "$2" 2>/dev/null || echo 0) bytes arrived (kqctl status $status: $(tr '\n' ' ' <"$tmp/kqctl.err"))"
        return
    fi
    got=$(hex "$2")
    if [ "$got" != "$3" ]; then
        fail "$1" "got $got, expected $3"
    else
        pass "$1 ($3${4:+, line $(cat "$4" 2>/dev/null)})"
    fi
}

start_peer() { # peer arguments...
    python3 "$peers" "$@" &
    background+=($!)
}

# The application as the zip unpacks.
mkdir -p "$tmp/app"
python3 -m zipfile -e "$zip" "$tmp/app" || { echo "FAIL  unpacking $zip"; exit 1; }
app=$(find "$tmp/app" -mindepth 1 -maxdepth 1 -type d -print -quit)
[ -f "$app/kqctl.exe" ] || { echo "FAIL  $zip holds no kqctl.exe"; exit 1; }

# Wine's processes take the X display they start with, so Xvfb comes first; its screen is also a file
# (-fbdir), read for the screenshot.
mkdir -p "$tmp/fb"
exec {display_fd}>"$tmp/display"
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -fbdir "$tmp/fb" -nolisten tcp >/dev/null 2>&1 &
background+=($!)
exec {display_fd}>&-
wait_until 20 test -s "$tmp/display" || { echo "FAIL  Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$tmp/display")

# The prefix: COM3 is the pseudo-terminal's fixed link, LPT1 is a file, COM5 is left out (any entry for it in
# Wine's Ports, even an empty one, gives a port that opens). Wine reads the ports and the font replacements
# when its server starts, so it restarts once.
started=$SECONDS
if ! timeout 180 wineboot -i >/dev/null 2>&1; then
    echo "FAIL  wineboot -i"
    exit 1
fi
timeout 30 wine reg add 'HKLM\Software\Wine\Ports' /v COM3 /d "$tmp/com3" /f >/dev/null 2>&1 ||
    { echo "FAIL  setting Wine's ports"; exit 1; }
# The window's faces are Windows' own, which Wine does not have: for a face it lacks it picks an installed
# font, here DejaVu Math TeX Gyre, whose Windows line height (usWinAscent + usWinDescent, made for tall math
# signs) is 4.3 times its size, and a line edit (the editable drop-down lists' fields too), which centres
# its text by that height, draws it above its box. Liberation Sans has Arial's metrics; the Chinese face
# gets the CJK font the program's Linux build uses.
for face in Arial "MS Sans Serif" Tahoma; do
    timeout 30 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "Liberation Sans" /f >/dev/null 2>&1 ||
        { echo "FAIL  setting Wine's font replacements"; exit 1; }
done
LC_ALL=C.UTF-8 timeout 30 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 宋体 /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1 ||
    { echo "FAIL  setting Wine's font replacements"; exit 1; }
timeout 30 wineserver -k
timeout 30 wineserver -w
: >"$tmp/lpt1.out"
ln -sfn "$tmp/lpt1.out" "$WINEPREFIX/dosdevices/lpt1"
start_peer pty "$tmp/com3" "$tmp/com3.out"
wait_until 10 test -L "$tmp/com3" || { echo "FAIL  the pseudo-terminal peer did not start"; exit 1; }
wineserver -p 2>"$tmp/wineserver.log"
echo "      (Wine prefix ready in $((SECONDS - started)) s)"

started=$SECONDS
# The zip's DLLs and plugins are enough: Wine finds no other Qt or MinGW library (WINEPATH is unset).
kqctl --help
if [ "$status" -eq 0 ] && grep -q "auto-disconnect" "$tmp/kqctl.out"; then
    pass "kqctl.exe --help from the unpacked zip"
else
    fail "kqctl.exe --help from the unpacked zip" "status $status: $(head -c 300 "$tmp/kqctl.err")"
fi

start_peer listen "$tmp/tcp.port" "$tmp/tcp.out"
if wait_until 10 test -s "$tmp/tcp.port"; then
    kqctl -H "127.0.0.1:$(cat "$tmp/tcp.port")" auto-disconnect 3
    expect_delivery "kqctl.exe auto-disconnect 3 to a 127.0.0.1 listener" "$tmp/tcp.out" "$(auto_disconnect 3)"
else
    fail "kqctl.exe to a 127.0.0.1 listener" "the listener did not start"
fi

kqctl -p COM3 auto-disconnect off
expect_delivery "kqctl.exe -p COM3 auto-disconnect off (pseudo-terminal)" "$tmp/com3.out" \
    "$(auto_disconnect off)" "$tmp/com3.out.line"

kqctl -p LPT1 auto-disconnect 9
expect_delivery "kqctl.exe -p LPT1 auto-disconnect 9 (file)" "$tmp/lpt1.out" "$(auto_disconnect 9)"

# kqctl words a failure its own way, as on Linux (the window shows the link's text, below); its JSON names
# the kind.
kqctl --json -p COM5 auto-disconnect 1
if [ "$status" -eq 1 ] && grep -qF '"kind":"not-found"' "$tmp/kqctl.out" && grep -qF '"ok":false' "$tmp/kqctl.out" &&
    grep -qF 'COM5 (\\.\COM5): no such device' "$tmp/kqctl.err"; then
    pass "kqctl.exe -p COM5 (no such port): status 1, \"$(head -1 "$tmp/kqctl.err")\", JSON kind not-found"
else
    fail "kqctl.exe -p COM5 (no such port)" "status $status, said: $(cat "$tmp/kqctl.out" "$tmp/kqctl.err" | tr '\n' ' ')"
fi

# kqprinter.exe prints over TCP only on Windows; without a window (the offscreen platform) it logs to
# standard output, the listening address first, and keeps its receipts in --out.
mkdir -p "$tmp/receipts"
(cd "$app" && exec timeout 120 wine ./kqprinter.exe --no-window --listen 127.0.0.1:0 \
    --out "Z:${tmp//\//\\}\\receipts" >"$tmp/kqprinter.out" 2>&1) &
background+=($!)
kqprinter_port() { grep -so 'listening on 127\.0\.0\.1:[0-9]*' "$tmp/kqprinter.out" | grep -o '[0-9]*$'; }
decoded="1F 1B 1F 95 01 02 03 11 12 13 33 04  auto-disconnect: on after 4 minutes"
if ! wait_until 20 kqprinter_port >/dev/null; then
    fail "kqprinter.exe --no-window --listen 127.0.0.1:0" "no listening line: $(head -c 300 "$tmp/kqprinter.out")"
else
    kqctl -H "127.0.0.1:$(kqprinter_port)" auto-disconnect 4
    if wait_until 10 grep -qF "$decoded" "$tmp/kqprinter.out"; then
        pass "kqctl.exe auto-disconnect 4 to kqprinter.exe --no-window --listen: \"$decoded\""
    else
        fail "kqctl.exe auto-disconnect 4 to kqprinter.exe" "kqctl status $status; kqprinter logged: $(tr '\n' ' ' <"$tmp/kqprinter.out")"
    fi
    # The offscreen platform sees no font of the system: the paper draws its text in the zip's
    # fonts/wqy-microhei.ttc. A line of H then has ink in most of its 24 rows; without the font, only the
    # edges of Qt's empty boxes (2 rows) would.
    kqctl -H "127.0.0.1:$(kqprinter_port)" print-test --count 1
    kqctl -H "127.0.0.1:$(kqprinter_port)" cut
    receipt=$tmp/receipts/receipt-001.png
    if ! wait_until 10 test -s "$receipt"; then
        fail "kqprinter.exe prints a line of H" "no receipt (kqctl status $status; kqprinter logged: $(tr '\n' ' ' <"$tmp/kqprinter.out"))"
    elif read -r rows rows_in_all < <(python3 "$peers" rows "$receipt") && [ "$rows" -ge 12 ] &&
        ! grep -q "prints white" "$tmp/kqprinter.out"; then
        pass "kqprinter.exe prints a line of H in the zip's font (ink in $rows of the receipt's $rows_in_all rows)"
    else
        fail "kqprinter.exe prints a line of H in the zip's font" "ink in ${rows:-no} rows; kqprinter logged: $(tr '\n' ' ' <"$tmp/kqprinter.out")"
    fi
fi
echo "      (kqctl.exe and kqprinter.exe cases in $((SECONDS - started)) s)"

started=$SECONDS
title="Auto disconnect mode set program V1.2"
(cd "$app" && exec timeout 300 wine ./kqsetup.exe >"$tmp/kqsetup.out" 2>&1) &
background+=($!)

window=""
find_window() { window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1) && [ -n "$window" ]; }
if ! wait_until 60 find_window; then
    fail "kqsetup.exe shows its window" "no window named \"$title\" within 60 s ($(cat "$tmp/kqsetup.out"))"
    exit "$failures"
fi
eval "$(xdotool getwindowgeometry --shell "$window")"
pass "kqsetup.exe shows its window (${WIDTH}x${HEIGHT} at $X,$Y, in $((SECONDS - started)) s)"

# Wine draws the window's frame when no window manager does: the client area (558x385) sits centred
# horizontally and at the bottom.
left=$((X + (WIDTH - 558) / 2))
top=$((Y + HEIGHT - 385 - (WIDTH - 558) / 2))
click() { xdotool mousemove --sync $((left + $1)) $((top + $2)) click 1; }
choose_port() { # the port list dk (18,32 159x30) takes typed text that equals an item as that item
    click 60 47
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
}
press_auto_disconnect_set() { click 408 124; } # Button6, 288,92 241x65

: >"$tmp/com3.out"
choose_port COM3
press_auto_disconnect_set
expect_delivery "kqsetup.exe: COM3, Auto Disconnect Set (pseudo-terminal)" "$tmp/com3.out" \
    "$(auto_disconnect off)" "$tmp/com3.out.line"

if [ -n "$screenshot" ]; then
    mkdir -p "$(dirname "$screenshot")"
    xdotool mousemove 0 0 # Xvfb draws the pointer into its screen
    # The status bar's first panel shows the date from the clock's first tick, a second after the window opened.
    if ! wait_until 10 python3 "$peers" ink "$tmp/fb/Xvfb_screen0" $((left + 20)) $((top + 362)) 160 18; then
        fail "the window's status bar shows the date" "its first panel is blank after 10 s"
    fi
    if python3 "$peers" png "$tmp/fb/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT" "$screenshot"; then
        pass "screenshot of the window: $screenshot"
    else
        fail "screenshot of the window" "$screenshot not written"
    fi
fi

box=""
find_box() { box=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -vx "$window" | head -1) && [ -n "$box" ]; }
clipboard_has() { timeout 5 xclip -o -selection clipboard 2>/dev/null | grep -qF "$1"; }
choose_port COM5
press_auto_disconnect_set
message="Unable to open com port (win error code: 2)"
if ! wait_until 20 find_box; then
    fail "kqsetup.exe: COM5, Auto Disconnect Set shows \"$message\"" "no message box within 20 s"
else
    # Ctrl+C copies a Qt message box's title and text; Wine hands the clipboard to X.
    xdotool key --clearmodifiers ctrl+c
    if wait_until 10 clipboard_has "$message"; then
        pass "kqsetup.exe: COM5, Auto Disconnect Set shows \"$message\""
    else
        fail "kqsetup.exe: COM5, Auto Disconnect Set shows \"$message\"" \
            "the box says: $(timeout 5 xclip -o -selection clipboard 2>&1 | tr '\n' ' ')"
    fi
    xdotool key --clearmodifiers Return
fi
echo "      (kqsetup.exe cases in $((SECONDS - started)) s)"

if [ -n "$setup" ]; then
    started=$SECONDS
    path_value() {
        timeout 30 wine reg query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' /v Path 2>/dev/null |
            tr -d '\r' | sed -n 's/^ *Path *REG_[A-Z_]*SZ *//p'
    }
    path_before=$(path_value)
    target='C:\kqsetup-test'
    installed=$WINEPREFIX/drive_c/kqsetup-test
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/kqsetup"
    timeout 120 wine "$setup" /S "/D=$target" >/dev/null 2>&1
    status=$?
    path_after=$(path_value)
    missing=$(cd "$app" && find . -type f | while read -r file; do cmp -s "$file" "$installed/$file" || echo "$file"; done)
    if [ "$status" -eq 0 ] && [ -z "$missing" ] && [ "$path_after" = "$path_before;$target" ] &&
        [ -f "$installed/uninstall.exe" ] && [ -f "$menu/kqsetup.lnk" ] &&
        [ -f "$menu/kqprinter (virtual printer).lnk" ]; then
        pass "installer: every file of the zip in \"$target\", Start menu entries, the folder added to the system PATH"
    else
        fail "installer" "status $status; not installed: ${missing:-none}; Start menu: $(ls "$menu" 2>&1 | tr '\n' ' '); PATH \"$path_after\""
    fi
    kqctl_on_path=$(cd "$tmp" && timeout 60 wine cmd /c 'kqctl --version' 2>/dev/null | tr -d '\r')
    if [ -n "$kqctl_on_path" ]; then
        pass "installed kqctl on the PATH: cmd /c kqctl --version says \"$kqctl_on_path\""
    else
        fail "installed kqctl on the PATH" "cmd /c kqctl --version said nothing"
    fi
    # The uninstaller copies itself to the temporary folder and runs from there: wait for its end.
    timeout 120 wine "$installed/uninstall.exe" /S >/dev/null 2>&1
    wait_until 60 test ! -e "$installed"
    left=$(find "$installed" "$menu" 2>/dev/null | head -3 | tr '\n' ' ')
    if [ -z "$left" ] && [ "$(path_value)" = "$path_before" ]; then
        pass "uninstaller: the files, the Start menu entries and the PATH entry removed"
    else
        fail "uninstaller" "left: ${left:-nothing}; PATH \"$(path_value)\""
    fi
    echo "      (installer cases in $((SECONDS - started)) s)"
fi

exit "$failures"
