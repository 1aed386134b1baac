# The two set-up commands. Both install the Debian packages they need.
.PHONY: test play web bench format lint
test:
	scripts/test.sh
play:
	scripts/play.sh
web:
	scripts/web.sh
bench:
	cmake --preset bench >/dev/null && cmake --build --preset bench -j$$(nproc) && build/bench/bench/pointclick_bench
format:
	scripts/format.sh
lint:
	scripts/lint.sh
