# Wraps CMake. `make run` builds everything and runs the chain on an example;
# `make test` builds and runs every test; `make asan-test` does the same in a sanitizer build.
BUILD      ?= build
ASAN_BUILD ?= build-asan
SRC        ?= examples/hello.pelk
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS  += --no-print-directory

.PHONY: all build run test asan-build asan-test web web-test clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan-build:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELK_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

asan-test: asan-build
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The playground page, $(WEB_BUILD)/index.html: the libraries compiled to WebAssembly (emscripten).
WEB_BUILD ?= build-web
web:
	web/build.sh $(WEB_BUILD)

# Builds the page and checks every pane against the programs of $(BUILD) in headless Chromium.
web-test: build
	PELK_BIN=$(BUILD)/bin web/test.sh $(WEB_BUILD)

# The source is copied to $(BUILD)/run first, so the files of the run stay out of the source tree.
run: build
	@mkdir -p $(BUILD)/run
	@cp $(SRC) $(BUILD)/run/
	@echo "== pelkc's names and lists: $(notdir $(SRC))"
	@PELK_BIN=$(BUILD)/bin ./pelk --show $(BUILD)/run/$(notdir $(SRC))

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
