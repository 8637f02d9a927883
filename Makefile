# Tapevault: `make run` starts the program, `make test` runs every test.
# Both install what is missing on a Debian 12 machine, configure and build.

BUILD   ?= build
PKGS    := g++ cmake ninja-build qt6-base-dev libsqlite3-dev libgtest-dev libgl-dev ccache pkg-config libspectrum-dev \
           libzip-dev libbz2-dev zlib1g-dev
SUDO    := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps configure build run test test-sanitize bench clean install uninstall package

all: build

deps:
	@missing=""; for p in $(PKGS); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

run: build
	cd $(BUILD)/bin && ./tapevault

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a folder
# of its own; any report fails the test that met it.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAPEVAULT_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2

bench: build
	tools/bench/run-all $(BUILD)

clean:
	rm -rf $(BUILD)

# Installing. `make install` (PREFIX, DESTDIR) adds the files it puts in place to a list in
# $(BUILD); `make uninstall` removes those files. Should the list be gone (make clean), it
# removes what make install would put under the same PREFIX and DESTDIR.
PREFIX    ?= /usr/local
INSTALLED := $(BUILD)/installed-files.txt
# The checks of the installed desktop files and the icon renderer of the build.
PKGS      += desktop-file-utils appstream librsvg2-bin
# The commands read PREFIX and DESTDIR from their environment, as data: no character of a
# folder's name (&, |, quotes, blanks) changes what a command does.
export PREFIX DESTDIR
# Each line of a list of installed files, with DESTDIR put in front.
UNDER_DESTDIR := awk '{ print ENVIRON["DESTDIR"] $$0 }'

install: build
	cmake --install "$(BUILD)" --prefix "$$PREFIX" --strip
	$(UNDER_DESTDIR) "$(BUILD)/install_manifest.txt" >> "$(INSTALLED)"
	sort -u -o "$(INSTALLED)" "$(INSTALLED)"

uninstall:
	@if [ ! -f "$(INSTALLED)" ]; then \
	  $(MAKE) --no-print-directory build && stage=$$(mktemp -d) && \
	  DESTDIR="$$stage" cmake --install "$(BUILD)" --prefix "$$PREFIX" >/dev/null && \
	  $(UNDER_DESTDIR) "$(BUILD)/install_manifest.txt" > "$(INSTALLED)"; \
	  rm -rf "$$stage"; \
	fi
	cmake -DMANIFEST="$(INSTALLED)" -P cmake/Uninstall.cmake

# The Debian package, $(BUILD)/tapevault_VERSION_ARCH.deb; dpkg-shlibdeps computes its
# dependencies.
package: build
	@$(MAKE) --no-print-directory deps PKGS="dpkg-dev file"
	cd $(BUILD) && cpack -G DEB
