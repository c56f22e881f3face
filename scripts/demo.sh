#!/usr/bin/env bash
# Starts kqprinter (COM3, LPT1 and TCP 127.0.0.1:9100) in a private device map and kqsetup beside it, so
# the whole loop runs without a printer. Closing kqsetup ends the demo; the printer's files stay in the
# folder printed at the start until the next reboot.
set -euo pipefail

build=${1:-build}
demo=$(mktemp -d "${TMPDIR:-/tmp}/kqsetup-demo.XXXXXX")
export XDG_CONFIG_HOME="$demo/config"
echo "Demo folder: $demo (the printer writes state.json, receipts and pictures to $demo/out)"
echo "For Ethernet, type 127.0.0.1 into kqsetup's IP address field first."

"$build/bin/kqprinter" --com 3 --lpt 1 --listen 127.0.0.1:9100 --out "$demo/out" &
printer=$!
trap 'kill "$printer" 2>/dev/null; wait "$printer" 2>/dev/null || true' EXIT

# The printer links its ports into the device map once it is up; wait for them (at most 10 s).
for _ in $(seq 100); do
    [ -L "$XDG_CONFIG_HOME/kqsetup/devices/com3" ] && [ -L "$XDG_CONFIG_HOME/kqsetup/devices/lpt1" ] && break
    kill -0 "$printer" 2>/dev/null || { echo "kqprinter did not start" >&2; exit 1; }
    sleep 0.1
done

"$build/bin/kqsetup"
