#!/usr/bin/env bash
# Builds the API reference with Doxygen; any warning (an undocumented public operation, a broken
# reference) fails it. The pages land in build/docs/docs/html.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v doxygen >/dev/null || { echo "doxygen not found (Debian package doxygen)" >&2; exit 1; }
cmake --preset docs >/dev/null
cmake --build --preset docs
