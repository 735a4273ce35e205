#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# What the picture step costs the commands that send no picture: targomat-cli --version and
# generate, run alternately from two builds (the commit before and this one) in one run, with
# their time per call, peak memory and whether libvips was loaded.
#
#   bench/pictures/startup.sh BEFORE-BUILD-DIR AFTER-BUILD-DIR [CALLS]
set -eu
[ "$#" -ge 2 ] || { echo "usage: $0 BEFORE AFTER [CALLS]" >&2; exit 2; }
before="$1/cli/targomat-cli"
after="$2/cli/targomat-cli"
calls="${3:-300}"
snapshot="$(dirname "$0")/../../tests/data/storage/marketplace_snapshot.dk"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds per call of the command, CALLS times in a row.
per_call() {
    start=$(date +%s%N)
    i=0
    while [ "$i" -lt "$calls" ]; do
        "$@" >/dev/null 2>&1 || true
        i=$((i + 1))
    done
    end=$(date +%s%N)
    echo "scale=2; ($end - $start) / 1000000 / $calls" | bc
}
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
libraries() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true; }
vips() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -q 'calling init: .*libvips' && echo yes || echo no; }

printf '%-12s %-8s %10s %10s %10s %6s\n' command build "ms/call" "peak KiB" libraries vips
for round in 1 2; do
    for build in before after; do
        cli=$before
        [ "$build" = after ] && cli=$after
        for command in version generate; do
            if [ "$command" = version ]; then
                set -- "$cli" --version
            else
                set -- "$cli" generate --app-dir "$work" --snapshot "$snapshot"
            fi
            printf '%-12s %-8s %10s %10s %10s %6s\n' "$command" "$build" "$(per_call "$@")" \
                "$(peak_kib "$@")" "$(libraries "$@")" "$(vips "$@")"
        done
    done
    [ "$round" = 1 ] && echo "(second round, same order)"
done
