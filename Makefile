# The project's commands: make run, make test, make build, make serve, make bench.
SHELL := /bin/bash
BUILD := build
NATIVE := $(BUILD)/native
WASM := $(BUILD)/wasm
FONTS := $(BUILD)/fonts
ASAN := $(BUILD)/asan
FUZZ := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
FUZZ_CALLS ?= 1000
FUZZ_SEED ?= 1
export NODE_PATH := /usr/share/nodejs
JOBS ?= $(shell nproc)

.PHONY: all setup build native wasm fonts web host shots asan run serve test test-core test-unit test-e2e test-host bench fuzz format clean

all: build

setup:
	@bash tools/setup.sh

build: setup native wasm web host

native:
	@cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@ninja -C $(NATIVE) -j$(JOBS)
	@mkdir -p $(BUILD)/bin && cp -f $(NATIVE)/bin/vrd-core $(BUILD)/bin/

wasm:
	@[ -f $(WASM)/build.ninja ] || emcmake cmake -S . -B $(WASM) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@ninja -C $(WASM) -j$(JOBS)

# The literacy font, cut to the letters the program needs (Debian's python3 carries fontTools).
fonts: $(FONTS)/literacy-regular.woff2
$(FONTS)/literacy-regular.woff2: tools/subset_font.py
	@/usr/bin/python3 tools/subset_font.py $(FONTS) 2>&1 | grep -v 'Silt NOT subset' || true
	@test -s $@

web: wasm fonts
	@npx vite build --config web/vite.config.ts --logLevel warn

# The desktop host packs build/web, so it is built after the pages.
host: native web
	@ninja -C $(NATIVE) -j$(JOBS) varnel-rodi-dada
	@mkdir -p $(BUILD)/bin && cp -f $(NATIVE)/bin/varnel-rodi-dada $(BUILD)/bin/

# The core alone, its tests, the CLI and the operation fuzzer under AddressSanitizer and UBSan (CTest runs them).
asan:
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVRD_SANITIZE=ON >/dev/null
	@ninja -C $(ASAN) -j$(JOBS)

run: build
	@if [ -x $(BUILD)/bin/varnel-rodi-dada ]; then \
	  exec $(BUILD)/bin/varnel-rodi-dada; \
	else \
	  echo "Serving on http://127.0.0.1:8080"; exec node tools/serve.mjs $(BUILD)/web 8080; \
	fi

serve: build
	@echo "Serving on http://127.0.0.1:8080"
	@node tools/serve.mjs $(BUILD)/web 8080

test: build asan
	@bash tools/test-all.sh

test-core: native
	@cd $(NATIVE) && ctest --output-on-failure -j$(JOBS)

test-unit: wasm
	@npx vitest run --config web/vitest.config.ts

test-e2e: build
	@node tests/e2e/run.mjs

test-host: host
	@ninja -C $(NATIVE) -j$(JOBS) varnel-rodi-dada-testhost
	@xvfb-run -a -s "-screen 0 1920x1080x24" npx vitest run --config tests/host/vitest.config.ts

# Screenshots of every built page at laptop and phone size into build/shots/ (index.html lists them).
shots: build
	@node tools/shots.mjs

bench: build
	@bash tools/bench.sh

# Longer fuzzing, not part of `make test`: the operation fuzzer with more calls and another seed (FUZZ_CALLS,
# FUZZ_SEED), then each coverage-guided target (clang's libFuzzer) for FUZZ_SECONDS.
fuzz: setup asan
	@pids=(); for i in 0 1 2 3; do \
	  $(ASAN)/bin/vrd-opfuzz --calls $(FUZZ_CALLS) --seed $(FUZZ_SEED) --shard $$i/4 \
	    --repro-file $(ASAN)/opfuzz-failure-$$i.json & pids+=($$!); \
	done; status=0; for p in "$${pids[@]}"; do wait $$p || status=1; done; exit $$status
	@cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVRD_LIBFUZZER=ON \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@ninja -C $(FUZZ) -j$(JOBS) fuzz-targets
	@bash tools/fuzz.sh $(FUZZ) $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
