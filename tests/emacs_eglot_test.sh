#!/usr/bin/env bash
# Emacs with eglot, set up exactly as docs/editors.md says (its elisp block
# is the set-up loaded), on a train description with a misspelt key and,
# on the line above, values left over after accented Windows-1252 text: the
# file gets the description's mode, eglot connects, flymake lists both
# warnings over the right text, hover answers, the default code action at
# each warning applies its fix, the file is written back in Windows-1252
# with CR LF, and the warnings go away. Skipped (77) without emacs or
# eglot. Usage: emacs_eglot_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
command -v emacs >/dev/null || { echo "emacs is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The set-up a user would paste into init.el, taken from the documentation.
awk '/^## Emacs/ { s = 1 } s && /^```elisp/ { e = 1; next } e && /^```/ { exit } e' \
  "$here/../docs/editors.md" >setup.el
[ -s setup.el ] || { echo "FAILED: no elisp set-up under \"## Emacs\" in docs/editors.md"; exit 1; }
# Emacs activates installed packages (eglot before Emacs 29) before init.el;
# --batch does not, so it is asked to.
emacs_run() {
  HOME="$work" PATH="$build:$PATH" timeout 120 emacs --batch \
    --eval '(package-activate-all)' --eval "(unless (locate-library \"eglot\") (kill-emacs 77))" \
    -l setup.el "$@"
}
status=0
emacs_run --eval '(kill-emacs 0)' 2>/dev/null || status=$?
[ $status = 77 ] && { echo "eglot is not installed: skipped"; exit 77; }

"$build/scenario-compiler" export >/dev/null
train="Corvale_Pravena AV_409-.txt"
python3 - "$train" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, 'rb').read().split(b'\r\n')
assert lines[8] == b'velocita,   0,    30' and lines[9].startswith(b'velocita,    1500,')
lines[8] = 'velocità,   0,    30,  è’è, 7'.encode('cp1252')
lines[9] = lines[9].replace(b'velocita', b'velocia')
open(path, 'wb').write(b'\r\n'.join(lines))
PY

out=$(emacs_run -l "$here/emacs_eglot.el" "$work/$train" 2>"$work/stderr" || true)
echo "$out"
fail() { echo "FAILED: $1"; echo "--- emacs said:"; grep -v '^Loading ' "$work/stderr" | tail -30; exit 1; }
grep -qx "major mode scenario-description-mode" <<<"$out" || fail "the file does not get the description's mode"
grep -qx "eglot connected" <<<"$out" || fail "eglot did not connect"
grep -q '^list: 9 .*W2' <<<"$out" || fail "the diagnostics list has no W2 at line 9"
grep -q '^list: 10 .*W1.*"velocia"' <<<"$out" || fail "the diagnostics list has no W1 at line 10"
grep -qx 'flymake eglot-warning at 9: "è’è", .*' <<<"$out" || fail "W2 does not cover the values it names"
grep -qx 'flymake eglot-warning at 10: "velocia", .*' <<<"$out" || fail "W1 does not cover the key"
grep -q '^outline names: .*\[vel_limite\]' <<<"$out" || fail "no outline through imenu"
grep -q '^hover: .\+' <<<"$out" || fail "no hover"
grep -qx 'line 9: "velocità,   0,    30"' <<<"$out" || fail "the values left over are not removed"
grep -qx 'line 10: "velocita,    1500,   250"' <<<"$out" || fail "the key is not mended"
grep -qx "no warning left" <<<"$out" || fail "the warnings stayed"
grep -q $'^velocit\xe0,   0,    30\r$' "$train" || fail "line 9 is not written in Windows-1252 with CR LF"
grep -q $'^velocita,    1500,   250\r$' "$train" || fail "line 10 is not written with CR LF"
[ "$("$build/scenario-compiler" check "Corvale_Pravena AV_linea.txt" "$train" 2>&1)" = "" ] \
  || fail "check still says something"
echo "passed"
