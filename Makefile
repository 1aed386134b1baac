# The two set-up commands. Both install the Debian packages they need.
.PHONY: test play web bench format lint fuzz fuzz-seeds
test:
	scripts/test.sh
# make play ARGS="--scale 3 --skip-intro": the words of ARGS go to the program.
play:
	@scripts/play.sh $(ARGS)
web:
	scripts/web.sh
bench:
	cmake --preset bench >/dev/null && cmake --build --preset bench -j$$(nproc) && build/bench/bench/pointclick_bench
format:
	scripts/format.sh
lint:
	scripts/lint.sh
# Coverage-guided fuzzing (clang): FUZZ_SECONDS per target, FUZZ_CORES at a time.
fuzz:
	scripts/fuzz.sh
fuzz-seeds:
	scripts/fuzz-seeds.sh
