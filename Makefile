# The project's commands: make run, make test, make build, make serve, make bench.
SHELL := /bin/bash
BUILD := build
NATIVE := $(BUILD)/native
WASM := $(BUILD)/wasm
export NODE_PATH := /usr/share/nodejs
JOBS ?= $(shell nproc)

.PHONY: all setup build native wasm web run serve test test-core test-unit test-e2e bench format clean

all: build

setup:
	@bash tools/setup.sh

build: setup native wasm web

native:
	@cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@ninja -C $(NATIVE) -j$(JOBS)
	@mkdir -p $(BUILD)/bin && cp -f $(NATIVE)/bin/vrd-core $(BUILD)/bin/

wasm:
	@[ -f $(WASM)/build.ninja ] || emcmake cmake -S . -B $(WASM) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@ninja -C $(WASM) -j$(JOBS)

web: wasm
	@npx vite build --config web/vite.config.ts --logLevel warn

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

bench: build
	@bash tools/bench.sh

format:
	@git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
