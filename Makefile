# The two everyday commands: `make run` and `make test`. Both install what is missing first.
# `make test-sanitize` runs every test under the sanitizers. `make screens` renders the
# screens to PNG in a virtual X server (with OpenGL, as on a device); `make bench` runs the
# benchmarks. `make fuzz` builds the libFuzzer targets with clang (build-fuzz/) and runs each for
# FUZZ_SECONDS seconds. `make format` formats the C++ as .clang-format says; `make format-check`
# (part of CI) fails on any file that differs from it.
BUILD := build
CTEST_ARGS ?=

.PHONY: all deps configure build run test test-sanitize fuzz screens bench install clean format format-check

PREFIX ?= $(HOME)/.local

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset default

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build --preset default

run: build
	$(BUILD)/src/app/kithbook

test: build
	ctest --preset default $(CTEST_ARGS)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/); any report fails the test that caused it.
test-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize $(CTEST_ARGS)

# Not part of `make test`: see scripts/run-fuzzers for what a run reports and keeps.
FUZZ_SECONDS ?= 60
export FUZZ_SECONDS
fuzz:
	@scripts/install-deps fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzz_vcard fuzz_attributed_text fuzz_picture fuzz_identifiers
	scripts/run-fuzzers

# ONLY=<part of a name> renders just the screens whose names contain it.
ONLY ?=
screens: build
	xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb $(BUILD)/tests/kithbook-screens $(BUILD)/screens "$(ONLY)"
	@# The README's screenshots are copied straight from a whole render, so they never go stale
	@# (a partial one leaves older pictures beside the new ones, so it copies none).
	@[ -n "$(ONLY)" ] || for f in $$(grep -o 'docs/screens/[a-z0-9-]*\.png' README.md | sort -u); do cp $(BUILD)/screens/$$(basename $$f) $$f; done
	@echo "screens written to $(BUILD)/screens (a whole render also refreshes the README's in docs/screens)"

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] && { echo "== $$b"; $$b; }; done; true

# Also sets up the systemd user timer that runs kithbook-notifier every minute, so that
# reminders arrive while Kithbook is closed (skipped where there is no systemd user session).
UNITS := $(PREFIX)/share/systemd/user

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	-update-desktop-database $(PREFIX)/share/applications 2>/dev/null
	-xdg-mime default kithbook.desktop x-scheme-handler/kithbook 2>/dev/null
	-systemctl --user link $(UNITS)/kithbook-notifier.service 2>/dev/null
	-systemctl --user daemon-reload
	-systemctl --user enable --now $(UNITS)/kithbook-notifier.timer

clean:
	rm -rf $(BUILD)

# C++ only. Qt 6.4's qmlformat is no use on our QML: it turns `const [view, menu] = openMenu()`
# into code that does not parse, joins lines past any width and drops blank comment lines.
FORMATTED = git ls-files -z '*.cpp' '*.h'

format: deps
	$(FORMATTED) | xargs -0 clang-format -i

format-check: deps
	@$(FORMATTED) | xargs -0 clang-format --dry-run --Werror \
		|| { echo "Some C++ is not formatted as .clang-format says: run 'make format'."; exit 1; }
