#!/usr/bin/env bash
# Fails if any tracked C++ file is not formatted as .clang-format says. To fix them all:
#   clang-format -i $(git ls-files '*.h' '*.cpp')
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' | xargs -0 --no-run-if-empty clang-format --dry-run --Werror
