# The two commands of the README. Both install what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
RELEASE_TEST_DIR := build/release-test
WEB_BUILD_DIR := build/web-build
WEB_DIR := build/web
# Emscripten's optimiser finds its JavaScript parser among Debian's node modules.
WEB_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: play test test-release check-levels release-test-tree setup build clean web web-serve test-web bench-web

setup:
	@bash tools/setup.sh

build: setup
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIZZ_BUILD_TESTS=OFF > /dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

play: build
	@bash tools/play.sh $(RELEASE_DIR)/app/fizz

test: setup
	@cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIZZ_SANITIZE=ON -DFIZZ_WERROR=ON -DFIZZ_BUILD_BENCH=ON > /dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory check-levels
	@$(MAKE) --no-print-directory test-web

# Every shipped level played by the aiming and the spilling player and 20 times by each person-like
# profile, held to the difficulty curve and drawn beside its JSON (3.5 minutes on two cores), on the
# optimised build the players get; the game is built in the Release test tree, so that test-release
# reuses its objects.
check-levels: release-test-tree
	@cmake --build $(RELEASE_TEST_DIR) -j $(JOBS) --target fizz
	@$(RELEASE_TEST_DIR)/app/fizz check-levels -j $(JOBS) --players casual,skilled --attempts 20 \
	  --json $(RELEASE_TEST_DIR)/check-levels.json --plot $(RELEASE_TEST_DIR)/difficulty-curve.png

release-test-tree: setup
	@cmake -S . -B $(RELEASE_TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIZZ_WERROR=ON -DFIZZ_BUILD_TESTS=ON -DFIZZ_BUILD_BENCH=OFF \
	  -DFIZZ_OTHER_BUILD_FIZZ=$(CURDIR)/$(TEST_DIR)/app/fizz > /dev/null

# The same tests on the optimised build the players get: faults the sanitizer's quarantine hides
# (a pointer compared after its object was freed) show here. Recordings made here must also play
# again in the sanitizer build, and the other way round.
test-release: release-test-tree
	@cmake --build $(RELEASE_TEST_DIR) -j $(JOBS)
	@ctest --test-dir $(RELEASE_TEST_DIR) --output-on-failure -j $(JOBS)

# The browser build: build/web/ holds the page, the module and its files, ready for a static host.
web: setup
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DFIZZ_WERROR=ON -DFIZZ_BUILD_TESTS=OFF -DFIZZ_BUILD_BENCH=OFF > /dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD_DIR) -j $(JOBS) --target fizz
	@python3 tools/web/assemble.py $(WEB_BUILD_DIR)/app $(WEB_DIR)

# Serves build/web on this machine and prints the address (PORT=N for another port than 8080).
web-serve:
	@python3 tools/web/serve.py $(WEB_DIR)

# The page in headless Chromium, played through touch events (tests/web/).
test-web: web
	@cd tests/web && node --test --test-concurrency=1

# The browser build measured against the native one: the simulation in Node, the page in Chromium.
bench-web: web release-test-tree
	@cmake --build $(RELEASE_TEST_DIR) -j $(JOBS) --target fizz
	@node --no-experimental-fetch bench/web/simulation.mjs
	@node bench/web/page.mjs

clean:
	rm -rf build
