# Pagewick: `make run` starts the editor, `make test` runs the tests, `make package` builds the
# Debian package. All install what is missing first (scripts/install-deps.sh), so they work on a
# fresh Debian 12 machine.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= $(if $(CI),ON,OFF)

SANITIZE_BUILD_DIR ?= build-sanitize
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test package bench clean format format-check sanitize fuzz

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPAGEWICK_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/pagewick $(ARGS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# A Debian package in $(BUILD_DIR): pagewick_<version>_<arch>.deb.
package: build
	cmake --build $(BUILD_DIR) --target package

bench: build
	@bash scripts/install-deps.sh --bench
	cmake --build $(BUILD_DIR) --target bench-all -j $(JOBS)
	cd $(BUILD_DIR) && for b in bench/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen ./$$b; done

# The tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a second
# build folder; any report fails the test that made it.
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=Debug -DPAGEWICK_WERROR=$(WERROR) \
	  -DPAGEWICK_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD_DIR) -j $(JOBS)
	cd $(SANITIZE_BUILD_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -E '^tst_livepreview$$'

# (The preview's smoke test runs in `make test` only: the browser engine works in processes of
# its own that this build does not instrument.)

# The file-layer fuzzer for FUZZ_SECONDS, starting from the checked-in seeds (new finds go to
# the build folder, a failing input to $(FUZZ_BUILD_DIR)/crash-*). Needs clang.
fuzz:
	@bash scripts/install-deps.sh --checks
	@if ! command -v clang++ >/dev/null; then echo "fuzz: clang++ not found, skipped"; exit 0; fi; \
	  CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DPAGEWICK_WERROR=$(WERROR) -DPAGEWICK_FUZZ=ON >/dev/null && \
	  cmake --build $(FUZZ_BUILD_DIR) --target fuzz_document -j $(JOBS) && \
	  mkdir -p $(FUZZ_BUILD_DIR)/corpus && \
	  $(FUZZ_BUILD_DIR)/fuzz/fuzz_document -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD_DIR)/ \
	    $(FUZZ_BUILD_DIR)/corpus fuzz/corpus

FORMATTED = $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp')

format:
	clang-format -i $(FORMATTED)

# Fails on any file that clang-format would change.
format-check:
	@bash scripts/install-deps.sh --checks
	clang-format --dry-run -Werror $(FORMATTED)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR)
