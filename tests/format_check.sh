#!/bin/sh
# Every C++ file of ours is formatted as the project's .clang-format has it.
#   format_check.sh SOURCE_DIR
cd "$1" || exit 1
if ! command -v clang-format > /dev/null 2>&1; then
    echo "clang-format is not installed: the formatting is not checked"
    exit 77
fi
find engine cli toolkit widgets forms app tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print | sort |
    xargs clang-format --dry-run --Werror
