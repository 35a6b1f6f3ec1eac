#!/usr/bin/env bash
# Neovim (headless) as an author's editor with the language server: a
# misspelt key is warned at its line and column, the preferred quick fix
# mends it, the file is written with its CR LF line ends, and the warning
# goes away. Usage: nvim_quickfix_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
command -v nvim >/dev/null || { echo "nvim is not installed (scripts/install-deps.sh installs neovim)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/scenario-compiler" export >/dev/null
train="Corvale_Pravena AV_409-.txt"
sed -i 's/^velocita,    1500,/velocia,    1500,/' "$train"
line=$(grep -n '^velocia,' "$train" | cut -d: -f1)

out=$(HOME="$work" XDG_CONFIG_HOME="$work" XDG_STATE_HOME="$work" SC_PROGRAM="$build/scenario-compiler" \
  timeout 60 nvim --headless --clean -c "luafile $here/nvim_quickfix.lua" "$train" 2>&1 || true)
echo "$out"
fail() { echo "FAILED: $1"; exit 1; }
grep -qx "warning W1 at $line:1" <<<"$out" || fail "no W1 at line $line, column 1"
grep -q "^quick fix: " <<<"$out" || fail "no quick fix"
grep -qx "fileformat dos" <<<"$out" || fail "the file is not kept with CR LF"
grep -qx "no warning left" <<<"$out" || fail "the warning stayed"
grep -q $'^velocita,    1500,   250\r$' "$train" || fail "the entry is not mended on disk with its CR LF"
"$build/scenario-compiler" check "Corvale_Pravena AV_linea.txt" "$train" 2>/dev/null \
  || fail "the mended file does not check cleanly"
[ "$("$build/scenario-compiler" check "Corvale_Pravena AV_linea.txt" "$train" 2>&1)" = "" ] \
  || fail "check still says something"
echo "passed"
