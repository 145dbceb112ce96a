#!/usr/bin/env bash
# `make bench`: every benchmark, one after another; each prints its own table. Not part of `make test`.
set -uo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
build/native/bin/vrdcore_bench --benchmark_min_time=0.2
node bench/web/boundary.bench.mjs
node bench/web/phonics.bench.mjs
node bench/app/lock-screen.bench.mjs
node bench/roster/roster.bench.mjs
node bench/classes/classes.bench.mjs
node bench/store/store.bench.mjs
node bench/skill/skill.bench.mjs
node bench/assess/run.bench.mjs
node bench/placement/tap.bench.mjs
node bench/assess/wave-tap.bench.mjs
node bench/programme/plans.bench.mjs
node bench/programme/curriculum.bench.mjs
node bench/assessment/assessment.bench.mjs
