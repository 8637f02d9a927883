# Tapevault: `make run` starts the program, `make test` runs every test.
# Both install what is missing on a Debian 12 machine, configure and build.

BUILD   ?= build
PKGS    := g++ cmake ninja-build qt6-base-dev libsqlite3-dev libgtest-dev libgl-dev ccache pkg-config libspectrum-dev
SUDO    := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)

.PHONY: all deps configure build run test bench clean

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

bench: build
	tools/bench/run-all $(BUILD)

clean:
	rm -rf $(BUILD)
