#!/usr/bin/env bash
# Runs every suite after `make build` and `make asan`: core (CTest), core under sanitizers with the operation fuzzer (CTest), TypeScript units (Vitest), browser (Chromium), desktop host (Xvfb).
# Each suite runs even if an earlier one failed; the exit status is non-zero when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
failed=()
run() {
  local name=$1
  shift
  echo "=== $name"
  if "$@"; then echo "=== $name: passed"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}
run core bash -c 'cd build/native && ctest --output-on-failure -j"$(nproc)"'
run sanitizers bash -c 'cd build/asan && ctest --output-on-failure -j"$(nproc)"'
run types npx tsc -p tsconfig.json
run unit npx vitest run --config web/vitest.config.ts
run browser npx vitest run --config tests/e2e/vitest.config.ts
if [ -f tests/host/vitest.config.ts ]; then
  run host make --no-print-directory test-host
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed suites: ${failed[*]}"
  exit 1
fi
echo "All suites passed."
