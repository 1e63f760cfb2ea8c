#!/usr/bin/env bash
# Installs the Debian 12 packages QVAlgoStructs needs to build and test.
#
# Safe to run again: packages already installed are left alone, and apt-get
# (including `apt-get update`) only runs when something is missing.
#
#   scripts/setup.sh            install what is missing
#   scripts/setup.sh --check    only report what is missing (exit 1 if any)
#
# Runs as root, or through sudo for a normal user.
set -euo pipefail

PACKAGES=(
  build-essential
  cmake
  ninja-build
  pkg-config
  libboost-dev
  libluabind-dev
  liblua5.2-dev
  lua5.2
  libbson-dev
  libgtest-dev
  libgmock-dev
  googletest
  libbenchmark-dev
  clang
  libclang-rt-14-dev   # libFuzzer and clang's sanitizer runtimes
  valgrind
)

say() { printf 'setup: %s\n' "$*"; }
die() { printf 'setup: error: %s\n' "$*" >&2; exit 1; }

check_only=0
case "${1:-}" in
  "") ;;
  --check) check_only=1 ;;
  -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) die "unknown argument '$1' (try --help)" ;;
esac

command -v dpkg-query >/dev/null 2>&1 \
  || die "dpkg-query not found: this script is for Debian 12 (bookworm) hosts"

installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

missing=()
for pkg in "${PACKAGES[@]}"; do
  installed "$pkg" || missing+=("$pkg")
done

if [ "${#missing[@]}" -eq 0 ]; then
  say "all ${#PACKAGES[@]} packages are installed"
  exit 0
fi

say "missing: ${missing[*]}"
if [ "$check_only" -eq 1 ]; then
  exit 1
fi

command -v apt-get >/dev/null 2>&1 \
  || die "apt-get not found; install these packages by hand: ${missing[*]}"

if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1; then
  # Without a terminal sudo cannot ask for a password: fail instead of hanging.
  if [ -t 0 ]; then
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  else
    as_root=(sudo -n env DEBIAN_FRONTEND=noninteractive)
  fi
else
  die "not root and sudo is not available; as root run: apt-get install ${missing[*]}"
fi

say "running apt-get update"
"${as_root[@]}" apt-get update -q \
  || die "apt-get update failed"
say "installing ${missing[*]}"
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" \
  || die "apt-get install failed for: ${missing[*]}"

still=()
for pkg in "${missing[@]}"; do
  installed "$pkg" || still+=("$pkg")
done
[ "${#still[@]}" -eq 0 ] || die "still not installed after apt-get: ${still[*]}"
say "done"
