#!/usr/bin/env bash
# The habits that keep the tree tidy, checked as CI checks them: shellcheck on
# the shell scripts, clang-format (.clang-format) on the C++ sources, ESLint
# (eslint.config.js, from npm) on the JavaScript of web/, tests/web/ and
# bench/web/. Prints what is off and fails; changes nothing. Installs what is
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh

install_missing_packages shellcheck clang-format git

mapfile -t scripts < <(git ls-files 'scripts/*.sh' 'bench/*.sh' 'packaging/*.sh' .ci/run)
shellcheck -x "${scripts[@]}"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

install_npm_packages
mapfile -t javascript < <(git ls-files 'web/*.js' 'tests/web/*.js' 'bench/web/*.js' eslint.config.js)
# --no-warn-ignored: the files that eslint.config.js leaves out, says why.
node_modules/.bin/eslint --max-warnings 0 --no-warn-ignored "${javascript[@]}"

echo "Style: ${#scripts[@]} scripts, ${#sources[@]} C++ files and ${#javascript[@]} JavaScript files are clean."
