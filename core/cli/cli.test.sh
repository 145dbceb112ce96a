#!/usr/bin/env bash
# The CLI's contract: answers on standard output, status 0 for ok, 1 for a failure answer, 2 for usage errors.
set -u
cli=$1
fails=0
check() { # name expected-status expected-output command...
  local name=$1 want_status=$2 want_out=$3
  shift 3
  local out status
  out=$("$@" 2>/dev/null)
  status=$?
  if [ "$status" != "$want_status" ] || { [ -n "$want_out" ] && [ "$out" != "$want_out" ]; }; then
    echo "FAIL $name: status $status, output: $out"
    fails=$((fails + 1))
  fi
}
check normalize 0 '{"ok":true,"value":"é"}' "$cli" call text.normalize '["e\u0301"]'
check stdin 0 '{"ok":true,"value":-1}' bash -c "echo '[\"a\",\"b\"]' | '$cli' call text.compare --stdin"
check unknown-op 1 '{"ok":false,"code":"BAD_REQUEST","message":"Unknown operation: no.such"}' "$cli" call no.such '[]'
check malformed 1 '' "$cli" call text.compare '["a",'
check usage 2 '' "$cli"
check usage-extra 2 '' "$cli" call a b c d
check ops 0 '' "$cli" ops
"$cli" ops | grep -q '^text.normalize(text, form = "NFC")$' || { echo "FAIL ops listing"; fails=$((fails + 1)); }
[ "$fails" -eq 0 ] && echo "cli: all checks passed"
exit "$fails"
