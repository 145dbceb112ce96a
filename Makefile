# The project's commands: make run, make test, make build, make serve, make bench.
SHELL := /bin/bash
BUILD := build
NATIVE := $(BUILD)/native
WASM := $(BUILD)/wasm
FONTS := $(BUILD)/fonts
export NODE_PATH := /usr/share/nodejs
JOBS ?= $(shell nproc)

.PHONY: all setup build native wasm fonts web host shots run serve test test-core test-unit test-e2e test-host bench format clean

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
fonts: $(FONTS)/andika-regular.woff2
$(FONTS)/andika-regular.woff2: tools/subset_font.py
	@/usr/bin/python3 tools/subset_font.py $(FONTS) 2>&1 | grep -v 'Silt NOT subset' || true
	@test -s $@

web: wasm fonts
	@npx vite build --config web/vite.config.ts --logLevel warn

# The desktop host packs build/web, so it is built after the pages.
host: native web
	@ninja -C $(NATIVE) -j$(JOBS) varnel-rodi-dada
	@mkdir -p $(BUILD)/bin && cp -f $(NATIVE)/bin/varnel-rodi-dada $(BUILD)/bin/

run: build
	@if [ -x $(BUILD)/bin/varnel-rodi-dada ]; then \
	  exec $(BUILD)/bin/varnel-rodi-dada; \
	else \
	  echo "Serving on http://127.0.0.1:8080"; exec node tools/serve.mjs $(BUILD)/web 8080; \
	fi

serve: build
	@echo "Serving on http://127.0.0.1:8080"
	@node tools/serve.mjs $(BUILD)/web 8080

test: build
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

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
