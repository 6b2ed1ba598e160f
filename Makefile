# The newcomer's entry points. Every target installs what is missing first.
JOBS ?= $(shell nproc)
# Many tests wait on child processes, sockets and the disk more than they
# compute, so twice as many run at once as there are cores; at most 16, since
# each sanitized test process holds a few hundred megabytes.
TEST_JOBS ?= $(shell j=$$(( $(JOBS) * 2 )); echo $$(( j < 16 ? j : 16 )))
GAME = build/release/app/kestrumble
SERVER = build/release/app/kestrumble-server

.PHONY: deps build play test test-asan bench server web test-web package clean

deps:
	@bash tools/deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

play: build
	$(GAME)

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	bash tools/test_services.sh ctest --preset debug -j $(TEST_JOBS)

test-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	bash tools/test_services.sh ctest --preset asan -j $(TEST_JOBS)

bench: build
	bash bench/run.sh

# Serves the leaderboard, and the web game at /play/ once make web has built it.
server: build
	$(SERVER) --listen 127.0.0.1:8080 $(if $(wildcard build/web/index.html),--web-root build/web)

# The game for browsers into build/web/ (the libraries are built once, into build/web-deps/).
web: deps
	JOBS=$(JOBS) bash tools/web_build.sh

# The web game played in headless Chromium against a local server (only the
# release server is built for it, not the whole release tree).
test-web: web
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target kestrumble-server
	bash tests/web/run.sh

# The two Debian packages (and their -dbgsym packages) in build/release/packages/.
package: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target kestrumble_installables
	rm -rf build/release/packages
	cd build/release && cpack -G DEB -B packages >/dev/null
	@ls build/release/packages/*.deb

clean:
	rm -rf build
