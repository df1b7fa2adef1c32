#!/usr/bin/env bash
# The habits that keep the tree tidy, checked as CI checks them: shellcheck on
# the shell scripts, clang-format (.clang-format) on the C++ sources. Prints
# what is off and fails; changes nothing. Installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_missing_packages shellcheck clang-format git

mapfile -t scripts < <(git ls-files 'scripts/*.sh' 'bench/*.sh' 'packaging/*.sh' .ci/run)
shellcheck -x "${scripts[@]}"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

echo "Style: ${#scripts[@]} scripts and ${#sources[@]} C++ files are clean."
