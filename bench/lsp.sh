#!/usr/bin/env bash
# The language server on the generated 1000000 m scenario, as an editor
# sees it (bench/sc-lsp-latency): both descriptions open, then RUNS times
# (default 21) a one-character change to the train description until the
# diagnostics of both files are read (the server's 20 ms debounce
# included), a hover on a signal's position (the first after the change,
# and again) and a completion, each from the message written to the answer
# read; and the server's peak resident memory. Each figure is the median
# with the first and third quartile in brackets. The targets: diagnostics
# within 50 ms, hover and completion within 10 ms, peak memory under 32 MB,
# on a quiet machine.
#
#   bench/lsp.sh [BUILD_DIR] [RUNS]      (BUILD_DIR default build-bench)
set -euo pipefail

build=${1:-build-bench}
runs=${2:-21}
server="$build/scenario-compiler-lsp"
gen="$build/bench/sc-generate-scenario"
latency="$build/bench/sc-lsp-latency"

for f in "$server" "$gen" "$latency"; do
  [ -x "$f" ] || { echo "lsp.sh: $f is missing; build with make bench" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/sc-lsp.XXXXXX")
trap 'rm -rf "$work"' EXIT
mapfile -t sources < <("$gen" "$work" 2>/dev/null)
"$latency" "$(realpath "$server")" "${sources[0]}" "${sources[1]}" "$runs"
