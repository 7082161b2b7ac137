# The two commands of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo clean

all: build

deps:
	@scripts/install-deps.sh base

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	scripts/with-display.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	cd $(BUILD) && ../scripts/with-display.sh ./skyvane_demo

clean:
	rm -rf $(BUILD)

# Reliability: the whole suite under sanitizers.
SANITIZER_FILES := $(CURDIR)/tests/sanitizers
SANITIZER_CMAKE := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(SANITIZER_FILES)/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
TSAN_ENV := TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(SANITIZER_FILES)/tsan.supp

.PHONY: deps-sanitizers asan tsan

deps-sanitizers:
	@scripts/install-deps.sh base sanitizers

asan: deps-sanitizers
	cmake -S . -B build-asan $(SANITIZER_CMAKE) -DSKYVANE_SANITIZE=address,undefined
	cmake --build build-asan -j $(JOBS)
	$(ASAN_ENV) scripts/with-display.sh ctest --test-dir build-asan --output-on-failure -j $(JOBS)

tsan: deps-sanitizers
	cmake -S . -B build-tsan $(SANITIZER_CMAKE) -DSKYVANE_SANITIZE=thread
	cmake --build build-tsan -j $(JOBS)
	$(TSAN_ENV) scripts/with-display.sh ctest --test-dir build-tsan --output-on-failure -j $(JOBS)
