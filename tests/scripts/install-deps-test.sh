#!/usr/bin/env bash
# scripts/install-deps.sh as a user without sudo, on a system that lacks
# packages: it says what to run as root and exits 1, instead of dying on
# "sudo: command not found". Root runs it as the unprivileged user.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
# A PATH with no sudo, where every package is missing.
mkdir "$scratch/bin"
for tool in grep id; do
  ln -s "$(command -v "$tool")" "$scratch/bin/$tool"
done
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
chmod 755 "$scratch/bin" "$scratch/bin/dpkg-query"
cp "$script" "$scratch/install-deps.sh"
chmod 755 "$scratch/install-deps.sh"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
status=0
(cd "$scratch" && "${as_user[@]}" env PATH="$scratch/bin" "$BASH" "$scratch/install-deps.sh" build \
  >"$scratch/out" 2>"$scratch/err") || status=$?

fail() {
  echo "install-deps-test: $*" >&2
  cat "$scratch/err" >&2
  exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q '^install-deps.sh: sudo is not installed; run as root:$' "$scratch/err" || fail "no advice"
grep -q '^  apt-get update && apt-get install --no-install-recommends g++ make cmake ' "$scratch/err" ||
  fail "no apt-get line naming the missing packages"
[ ! -s "$scratch/out" ] || fail "wrote to standard output: $(cat "$scratch/out")"
echo "install-deps-test: passed"
