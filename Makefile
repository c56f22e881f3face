# make run: install what is missing, build and start the program.
# make test: install what is missing, build with the sanitizers and run every test headless.
# make demo: build, then kqsetup beside the virtual printer kqprinter (COM3, LPT1, TCP 127.0.0.1:9100).
# make install: build and install (PREFIX=/usr/local by default; DESTDIR for a staging root).
# make package: build build/kqsetup_<version>_<arch>.deb.
# make fuzz: build the libFuzzer targets with clang in build-fuzz/ and run each for FUZZ_SECONDS.
# make windows: cross-build kqsetup.exe, kqctl.exe and kqprinter.exe for 64-bit Windows in build-windows/ (MinGW-w64
#   and a Qt for Windows that scripts/build-qt-windows.sh builds once into ~/.cache/kqsetup/), then pack
#   build-windows/kqsetup-<version>-windows-x64.zip and its installer kqsetup-<version>-windows-x64-setup.exe.
# make windows-test: make windows with the unit and table suites (warnings as errors), run by ctest under Wine,
#   then the zip and the installer end to end under Wine and Xvfb (tests/windows/e2e/run.sh); the window's
#   screenshot goes to WINDOWS_SCREENSHOT.
# Each installs only the packages its goal needs (scripts/install-deps.sh); make deps installs them all.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
WINDOWS_SCREENSHOT ?= build-windows/kqsetup-windows.png
WINDOWS_CMAKE_FLAGS ?= -DKQ_TESTS=OFF
FUZZ_TARGETS := bmp_fuzz intconv_fuzz floatconv_fuzz ipaddress_fuzz kqprinter_decoder_fuzz

.PHONY: deps build run demo install package test fuzz windows windows-test format

deps:
	./scripts/install-deps.sh test
	./scripts/install-deps.sh fuzz

build:
	./scripts/install-deps.sh run
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKQ_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/bin/kqsetup

demo: build
	./scripts/demo.sh build

install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

package:
	./scripts/install-deps.sh package
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKQ_TESTS=OFF
	cmake --build build -j $(JOBS)
	cmake --build build --target package

test:
	./scripts/install-deps.sh test
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKQ_SANITIZE=ON -DKQ_WERROR=ON
	cmake --build build-test -j $(JOBS)
	ctest --test-dir build-test --output-on-failure -j $(JOBS)

fuzz:
	./scripts/install-deps.sh fuzz
	cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-fuzz -j $(JOBS)
	rm -rf build-fuzz/seeds
	./build-fuzz/bin/fuzz_seeds build-fuzz/seeds
	set -e; for target in $(FUZZ_TARGETS); do \
		mkdir -p build-fuzz/corpus/$$target build-fuzz/crashes; \
		echo "== $$target: $(FUZZ_SECONDS) s"; \
		./build-fuzz/bin/$$target -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -rss_limit_mb=3072 \
			-timeout=30 -print_final_stats=1 -artifact_prefix=build-fuzz/crashes/$$target- \
			build-fuzz/corpus/$$target build-fuzz/seeds/$$target; \
	done

# The second run of build-qt-windows.sh only names the complete cache, on its last line.
windows:
	./scripts/install-deps.sh windows
	JOBS=$(JOBS) ./scripts/build-qt-windows.sh
	cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release $(WINDOWS_CMAKE_FLAGS) \
		-DCMAKE_TOOLCHAIN_FILE="$$(./scripts/build-qt-windows.sh | tail -n 1)/lib/cmake/Qt6/qt.toolchain.cmake"
	cmake --build build-windows -j $(JOBS)
	./scripts/pack-windows.sh build-windows

# One build serves the suites and the zip, so the programs are cross-built once.
windows-test:
	$(MAKE) windows WINDOWS_CMAKE_FLAGS="-DKQ_TESTS=ON -DKQ_WERROR=ON"
	ctest --test-dir build-windows --output-on-failure -j $(JOBS)
	set -e; name=build-windows/kqsetup-$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)-windows-x64; \
	./tests/windows/e2e/run.sh $$name.zip $$name-setup.exe "$(WINDOWS_SCREENSHOT)"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
