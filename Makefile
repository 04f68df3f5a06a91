# Wraps CMake. `make run` builds the three programs and the driver, nothing else, and runs the chain
# on an example; `make test` builds everything and runs every test; `make asan-test` does the same
# in a sanitizer build; `make install` installs the programs, the driver, their manual pages, the
# guide and the examples; `make package` makes a Debian package of the same; `make web` builds the
# playground page and `make web-test` tests it.
#
#   SRC=FILE         the source `make run` runs the chain on (a path with blanks is fine)
#   VERBOSE=1        `make run` shows the build's progress (otherwise only a build that fails or
#                    warns speaks)
#   CMAKE_ARGS=...   more arguments for CMake's configure step, e.g. -DPELK_WERROR=ON
#   PREFIX, DESTDIR  where `make install` puts the files: $(DESTDIR)$(PREFIX)/bin,
#                    $(DESTDIR)$(PREFIX)/share/man/man1 and $(DESTDIR)$(PREFIX)/share/doc/pelk
BUILD      ?= build
ASAN_BUILD ?= build-asan
SRC        ?= examples/hello.pelk
PREFIX     ?= /usr/local
DESTDIR    ?=
CMAKE_ARGS ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS  += --no-print-directory
# The recipes read these from the environment, where a blank or a quote in them does no harm.
export SRC DESTDIR PREFIX

.PHONY: all build run test asan-build asan-test install package web web-test clean

all: build

configure = cmake -S . -B $(1) $(2) $(CMAKE_ARGS)
compile   = cmake --build $(1) -j $(JOBS) $(2)
# What `make run` needs: the programs and the driver, not the tests or the manual pages.
PROGRAMS  = --target pelkc pelkgen kivasm pelk

build:
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release)
	$(call compile,$(BUILD))

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan-build:
	$(call configure,$(ASAN_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELK_SANITIZE=ON)
	$(call compile,$(ASAN_BUILD))

asan-test: asan-build
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The playground page, $(WEB_BUILD)/index.html: the libraries compiled to WebAssembly (emscripten).
WEB_BUILD ?= build-web
web:
	web/build.sh $(WEB_BUILD)

# Builds the page and checks every pane against the programs of $(BUILD) in headless Chromium.
web-test: build
	PELK_BIN=$(BUILD)/bin web/test.sh $(WEB_BUILD)

# The build's output goes to $(BUILD)/build.log and is shown only when the build fails or warns.
# The source is copied to $(BUILD)/run first, so the files of the run stay out of the source tree.
run:
ifeq ($(VERBOSE),1)
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release)
	$(call compile,$(BUILD),$(PROGRAMS))
else
	@mkdir -p $(BUILD); \
	{ $(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release) && \
	  $(call compile,$(BUILD),$(PROGRAMS)); } \
	  > $(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }; \
	! grep -q -e 'warning:' -e 'CMake Warning' $(BUILD)/build.log || cat $(BUILD)/build.log
endif
	@mkdir -p $(BUILD)/run
	@cp -- "$$SRC" $(BUILD)/run/
	@name=$${SRC##*/}; echo "== pelkc's names and lists: $$name"; \
	$(BUILD)/bin/pelk --show -- "$(BUILD)/run/$$name"

install: build
	DESTDIR="$$DESTDIR" cmake --install $(BUILD) --prefix "$$PREFIX"

# $(BUILD)/pelk_VERSION_ARCH.deb, for `apt-get install ./$(BUILD)/pelk_*.deb`.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
