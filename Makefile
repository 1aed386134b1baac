# The two set-up commands. Both install the Debian packages they need.
.PHONY: test play install package web bench figures format lint fuzz fuzz-seeds
test:
	scripts/test.sh
# make play ARGS="--scale 3 --no-skip-intro": the words of ARGS go to the program.
play:
	@scripts/play.sh $(ARGS)
# make install [PREFIX=/usr/local] [DESTDIR=DIR]: the program, the demo game
# beside it (PREFIX/share/pointclick/demo), the desktop entry, icons,
# AppStream metadata and man page; built Release in build/release.
PREFIX ?= /usr/local
install:
	scripts/deps.sh
	cmake --preset release >/dev/null
	cmake --build --preset release -j$$(nproc) --target pointclick demo_game
	DESTDIR="$(DESTDIR)" cmake --install build/release --prefix "$(PREFIX)"
# make package: the Debian package build/release/package/pointclick_VERSION_ARCH.deb.
package:
	scripts/deps.sh
	cmake --preset release >/dev/null
	cmake --build --preset release -j$$(nproc) --target pointclick demo_game
	cd build/release && cpack --config CPackConfig.cmake -B package
web:
	@scripts/web.sh
bench:
	cmake --preset bench >/dev/null && cmake --build --preset bench -j$$(nproc) && build/bench/bench/pointclick_bench
# make figures: measures this tree (whole runs, benchmarks, the web build's
# size) and writes docs/figures.md with the machine, date and commit.
figures:
	scripts/figures.sh
format:
	scripts/format.sh
lint:
	scripts/lint.sh
# Coverage-guided fuzzing (clang): FUZZ_SECONDS per target, FUZZ_CORES at a time.
fuzz:
	scripts/fuzz.sh
fuzz-seeds:
	scripts/fuzz-seeds.sh
