#!/usr/bin/env bash
# Takes docs/kqprinter-web.png, the README's picture of kqprinter's web view: kqprinter without a window
# gets a setting and two receipts over TCP, and headless Chromium photographs the page. Everything runs in
# a network namespace with loopback alone (as root, or where unprivileged namespaces are allowed), so the
# browser reaches nothing but kqprinter.
#   scripts/web-screenshot.sh [BUILD_DIR] [OUTPUT]    (build and docs/kqprinter-web.png by default)
set -euo pipefail

build=$(realpath "${1:-build}")
output=$(realpath -m "${2:-docs/kqprinter-web.png}")
if [ -z "${KQ_IN_NAMESPACE:-}" ]; then
    exec unshare --net --map-root-user env KQ_IN_NAMESPACE=1 "$0" "$build" "$output"
fi
ip link set lo up

work=$(mktemp -d "${TMPDIR:-/tmp}/kqprinter-web.XXXXXX")
QT_QPA_PLATFORM=offscreen "$build/bin/kqprinter" --no-window --listen 127.0.0.1:9100 --http 8080 \
    >"$work/printer.log" 2>&1 </dev/null &
printer=$!
trap 'kill "$printer" 2>/dev/null; wait "$printer" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    grep -q 'web view on' "$work/printer.log" && break
    kill -0 "$printer" 2>/dev/null || { cat "$work/printer.log" >&2; exit 1; }
    sleep 0.1
done

# One job per connection, each taken in before the next.
print() {
    printf "$1" >/dev/tcp/127.0.0.1/9100
    sleep 0.3
}
shop='\033@\033a\001\033!\060CORNER SHOP\n\033!\000Main Street 1\n\n\033a\000'
print '\037\033\037\225\001\002\003\021\022\023\063\005' # auto-disconnect after 5 minutes
print "${shop}Coffee              2.50\nCroissant           1.80\nWater               1.20\n$(
    )------------------------\n\033!\010TOTAL               5.50\n\033!\000\n\033a\001Thank you!\n\n\n\035V\000"
print "${shop}Tea                 2.10\nMuffin              2.40\n$(
    )------------------------\n\033!\010TOTAL               4.50\n\033!\000\n\033a\001Card payment\n\n\n\035V\000"
print '\033p\000\031\372' # a drawer pulse: the header shows the drawer open

chromium --headless=new --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \
    --disable-background-networking --disable-component-update --disable-sync --disable-extensions \
    --disable-default-apps --user-data-dir="$work/profile" --hide-scrollbars --window-size=1280,900 \
    --timeout=3000 --screenshot="$output" http://127.0.0.1:8080/ >"$work/chromium.log" 2>&1
echo "$output"
