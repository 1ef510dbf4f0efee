# The two commands of the README: `make play` and `make test`. Each one installs what is missing,
# configures, builds and runs.
.PHONY: setup play test build bench asan-test crash-storm fuzz tidy format format-check check clean web web-serve web-bench

setup:
	@scripts/setup

build: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release

# Without a display the autopilot plays headless, and the run is drawn as a comic strip to look
# through afterwards.
play: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  build/release/heistline play $(ARGS); \
	else \
	  build/release/heistline play --storyboard build/storyboard $(ARGS) && \
	  echo "make play: no display here, so the autopilot played; open build/storyboard/index.html to see the run"; \
	fi

test: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug
	@scripts/run-tests debug

asan-test: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@scripts/run-tests asan

# The profile's crash storm of `make test`, for longer (README).
CRASH_STORM_SECONDS ?= 120
crash-storm: setup
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug --target heistline_tests
	@HEISTLINE_CRASH_STORM_SECONDS=$(CRASH_STORM_SECONDS) build/debug/heistline_tests \
	  --gtest_filter='ProfileCrashStormTest.*'

# The fuzz targets of the sanitizer build, all at once, each for FUZZ_SECONDS; fails on any fault.
FUZZ_SECONDS ?= 300
fuzz: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan --target fuzz_scene fuzz_script fuzz_profile fuzz_profile_seeds
	@scripts/fuzz --seconds $(FUZZ_SECONDS)

# clang-tidy's checks of .clang-tidy over src/, with the sanitizer build's compile commands.
tidy: setup
	@cmake --preset asan >/dev/null
	@scripts/tidy build/asan

# The C++ files in the layout of .clang-format: `format` rewrites them, `format-check` lists those
# that differ.
format: setup
	@scripts/format-code

format-check: setup
	@scripts/format-check

check: build
	build/release/heistline check content

# Every benchmark runs, and the run fails at the end when any of them missed a budget.
bench: build
	@failed=""; for b in build/release/bench_*; do echo "== $$(basename $$b)"; \
	  $$b --benchmark_min_time=0.2 || failed="$$failed $$(basename $$b)"; done; \
	  if [ -n "$$failed" ]; then echo "make bench: budgets missed in:$$failed"; exit 1; fi

# The game in the browser: build/web (index.html, the script, the wasm, the bundled content),
# built with emscripten; web-serve serves it on this machine only.
web: setup
	@scripts/web-build page

WEB_PORT ?= 8080
web-serve: web
	@echo "make web-serve: open http://localhost:$(WEB_PORT)/"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build/web

# The page's mid-wave frame as a ratio to the native one (both measured in one run), and its download.
web-bench: setup
	@bench/web_frame_cost.py

clean:
	rm -rf build
