#!/bin/sh
# Usage: check_module_symbols.sh MODULE SDK
# Fails when the module defines (strongly: code, data, read-only data) a
# symbol that the host SDK library exports, i.e. when the module carries its
# own copy of host code; or when the module does not need the SDK library.
set -eu
module="$1"
sdk="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# Strong definitions only: weak symbols (inline functions and templates
# instantiated from the headers) may appear in both.
nm -C --defined-only "$module" | awk '$2 ~ /^[TDBR]$/ { $1=""; $2=""; sub(/^  /, ""); print }' | sort -u > "$tmp/module"
nm -C -D --defined-only "$sdk" | awk '$2 ~ /^[TDBR]$/ { $1=""; $2=""; sub(/^  /, ""); print }' | sort -u > "$tmp/sdk"
if [ ! -s "$tmp/sdk" ]; then
  echo "no symbols read from $sdk" >&2
  exit 1
fi
# The linker's own section markers are in every shared object: not host code.
comm -12 "$tmp/module" "$tmp/sdk" | grep -v -x -e __bss_start -e _edata -e _end > "$tmp/both" || true
if [ -s "$tmp/both" ]; then
  echo "the module defines host symbols itself:" >&2
  head -20 "$tmp/both" >&2
  exit 1
fi
sdkname="$(basename "$sdk")"
# Needed by its name, or by its path when it was linked by that.
if ! readelf -d "$module" | grep -q "NEEDED.*\[\(.*/\)\{0,1\}$sdkname\]"; then
  echo "the module does not link $sdkname" >&2
  exit 1
fi
echo "ok: $(wc -l < "$tmp/module") symbols defined in the module, none of the host's"
