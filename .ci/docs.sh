#!/usr/bin/env bash
# Builds the API reference with Doxygen; any warning (an undocumented public operation, a broken
# reference) fails it. The pages land in build/docs/docs/html.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v doxygen >/dev/null || { echo "doxygen not found (Debian package doxygen)" >&2; exit 1; }
cmake -S . -B build/docs -DMATRIX_BUILD_TESTS=OFF -DMATRIX_BUILD_WORKLOAD=OFF \
  -DMATRIX_BUILD_EXAMPLES=OFF -DMATRIX_INSTALL=OFF
cmake --build build/docs --target docs
