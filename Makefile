# make run: set up, build Release, start the program.  make test: set up, build with
# AddressSanitizer + UBSan, run every test.  make bench: Release build, run every benchmark.

JOBS ?= $(shell nproc)
RELEASE := build/release
SANITIZE := build/sanitize
GENERATOR := -G Ninja

.PHONY: setup run test bench bench-smoke windows windows-test clean

setup:
	@scripts/setup

$(RELEASE)/build.ninja: | setup
	cmake -S . -B $(RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release

$(SANITIZE)/build.ninja: | setup
	cmake -S . -B $(SANITIZE) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_SANITIZE=ON -DZV_BENCH=OFF \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g"

run: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)
	@mkdir -p $(RELEASE)/roms $(RELEASE)/saves
	cd $(RELEASE) && ./zv_velkor

test: setup $(SANITIZE)/build.ninja
	cmake --build $(SANITIZE) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS) || { scripts/failure_digest $(SANITIZE); exit 1; }

bench: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target benches
	@for b in $(RELEASE)/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" || exit 1; done

# Every benchmark once, briefly, so none can rot.
bench-smoke: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target benches
	@for b in $(RELEASE)/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b" --benchmark_min_time=0.01 || exit 1; done

# Windows x86-64: cross-built here with mingw-w64 against libraries cross-built from Debian's sources.
WINDOWS := build/windows
windows:
	@scripts/windows-test --build-only

windows-test:
	@scripts/windows-test

clean:
	rm -rf build
