#!/usr/bin/env bash
# The main job: builds the release host program and the local game server, starts the
# server on a free port with a signing salt made for this run, and runs the host program
# headless against it: it plays from the loading screen (which loads the saved state and
# logs in) through the start button to the main menu's map, prints what the login installed
# and the menu, then runs its frames. With --battle N it logs in directly and plays level
# N's battle instead (the walk ends with a battle of level 1). The server is stopped when
# the script ends; it keeps its players in build/release/gameserver.db, so a second run
# meets the player the game saved in the first.
# Extra arguments go to the host program (see `bulamo --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

work=$(mktemp -d)
server_pid=
cleanup() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# 12 letters and digits, shared by the two programs through the environment only.
salt=$(head -c 512 /dev/urandom | LC_ALL=C tr -dc 'A-Za-z0-9')
salt=${salt:0:12}
if [[ ${#salt} -ne 12 ]]; then
    echo "run.sh: could not make a signing salt" >&2
    exit 1
fi
export BULAMO_SIGNING_SALT=$salt

build/release/tools/gameserver --port 0 --store build/release/gameserver.db >"$work/server.out" &
server_pid=$!
port=
for _ in $(seq 100); do
    if line=$(grep -m1 '^listening on 127\.0\.0\.1:' "$work/server.out"); then
        port=${line##*:}
        break
    fi
    if ! kill -0 "$server_pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
if [[ -z $port ]]; then
    echo "run.sh: the game server did not start" >&2
    exit 1
fi

mode=--walk
for arg in "$@"; do
    if [[ $arg == --battle ]]; then
        mode=--login
    fi
done
build/release/app/bulamo --assets assets --server "http://127.0.0.1:$port/" "$mode" "$@"
# The walk ends with one battle of the first level, played to its end screen.
if [[ $mode == --walk ]]; then
    build/release/app/bulamo --assets assets --server "http://127.0.0.1:$port/" --login --battle 1 --frames 0
fi
