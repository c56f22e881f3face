# make run: install what is missing, build and start the program.
# make test: install what is missing, build with the sanitizers and run every test headless.
# make install: build and install (PREFIX=/usr/local by default; DESTDIR for a staging root).
# make package: build build/kqsetup_<version>_<arch>.deb.
# Each installs only the packages its goal needs (scripts/install-deps.sh); make deps installs them all.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: deps build run install package test format

deps:
	./scripts/install-deps.sh test

build:
	./scripts/install-deps.sh run
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKQ_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/bin/kqsetup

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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
