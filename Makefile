# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper around the CMake presets.
PRESET ?= default
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps core sanitize fuzz bench package windows format lint clean

deps:
	@./scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	./build/$(PRESET)/ui/targomat

test: build
	QT_QPA_PLATFORM=offscreen ctest --preset $(PRESET) -j $(JOBS)

core: deps
	cmake --preset core
	cmake --build --preset core -j $(JOBS)
	ctest --preset core -j $(JOBS)

sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz:
	TARGOMAT_WITH_FUZZ=1 ./scripts/install-deps
	./scripts/fuzz

# On the release preset: optimised as the package is, not the test build.
bench: deps
	./scripts/bench

# The Debian package targomat_<version>_amd64.deb, left in this folder.
package:
	TARGOMAT_WITH_PACKAGE=1 ./scripts/install-deps
	cmake --preset package
	cmake --build --preset package -j $(JOBS)
	cpack --preset package
	cp build/package/packages/targomat_*.deb .

# The Windows build's tests under Wine.
windows:
	JOBS=$(JOBS) ./scripts/windows-check

lint: build
	./scripts/lint

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
