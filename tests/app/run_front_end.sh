#!/usr/bin/env bash
# The default command as `./qv run` starts it: a local game server on a free loopback port serving the
# built pack, the game headless from a fresh data directory. The first run downloads the content with
# the prompt, enters the main menu and walks on by itself into a song on auto play, naming each scene it
# enters and printing the play's one result line; a second run over the same data directory downloads
# nothing and plays again. Fails (never skips) when the server does not start.
#   run_front_end.sh QYLVANE DEVSERVER PACK WORKDIR
set -euo pipefail
qylvane=$1 server=$2 pack=$3 work=$4
rm -rf "$work"
mkdir -p "$work/config" "$work/server"
"$server" --port 0 --data "$work/server" --client-config "$work/client.json" --content "$pack" --key-bits 1024 \
  --parent-pid $$ >"$work/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 300); do
  grep -q "listening on" "$work/server.log" && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done
grep -q "listening on" "$work/server.log" || { echo "the game server did not start" >&2; exit 1; }
run() {
  XDG_CONFIG_HOME="$work/config" QV_SERVER_CONFIG="$work/client.json" "$qylvane" --headless >"$work/$1.out" 2>"$work/$1.err" ||
    { echo "run $1 failed:" >&2; cat "$work/$1.out" "$work/$1.err" >&2; exit 1; }
  cat "$work/$1.out"
}
# The road: the scenes in the order they are entered, and one result line in the play's fixed form.
road() {
  local scenes
  scenes=$(grep "^scene " "$work/$1.out" | tr '\n' ' ')
  [ "$scenes" = "scene BeforeGame scene GameStart scene MainMenu scene DiscSelect scene LevelSelect scene Level scene LevelSelect " ] ||
    { echo "run $1 entered: $scenes" >&2; exit 1; }
  [ "$(grep -cE "^[a-z0-9]+ [A-Z]+: [0-9]+\.[0-9][0-9] %, [0-9]+ stars, max perfect [0-9]+, " "$work/$1.out")" = 1 ] ||
    { echo "run $1 printed no single result line" >&2; exit 1; }
}
run first
grep -q "^qylvane: download of [0-9]*\.[0-9][0-9]MB asked for$" "$work/first.out" || { echo "no download prompt" >&2; exit 1; }
grep -q "^qylvane: main menu reached$" "$work/first.out" || { echo "the main menu was not reached" >&2; exit 1; }
road first
run second
if grep -q "download of" "$work/second.out"; then echo "the second run downloaded again" >&2; exit 1; fi
grep -q "^qylvane: main menu reached$" "$work/second.out" || { echo "the second run did not reach the main menu" >&2; exit 1; }
road second
