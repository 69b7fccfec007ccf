#!/usr/bin/env bash
# The layer check passes on the tool's sources and fails, naming the file, on copies with a planted fault: the core
# including the run, the seam or a system header, the seam including the run or the core, an include climbing out
# of its folder, and _WIN32 or std::filesystem outside the seam; a test file may have them.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
check="$here/tools/check-layers"
work="$(mktemp -d "${TMPDIR:-/tmp}/ide-layers-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $1" >&2; exit 1; }

bash "$check" "$here/src" || fail "the tool's own sources"

plant() { # a name for the case, the file to change below src, the line to add; expects the check to fail
  rm -rf "$work/src"
  cp -r "$here/src" "$work/src"
  printf '%s\n' "$3" >> "$work/src/$2"
  if bash "$check" "$work/src" 2> "$work/said"; then
    fail "$1 passed the check"
  fi
  grep -q "$2" "$work/said" || fail "$1: the check did not name $2: $(cat "$work/said")"
}
plant "the core including the run" ide/sections.cpp '#include "run/console.h"'
plant "the core including the run in brackets" ide/lines.h '#include <run/console.h>'
plant "the core including the seam" ide/lines.h '  #  include "os/os.h"'
plant "the core including a system header" ide/sections.cpp '#include <unistd.h>'
plant "the core including a system header in a folder" ide/references.h '#include <sys/stat.h>'
plant "the seam including the run" os/file.cpp '#include "run/console.h"'
plant "the seam including the core" os/names.h '#include "ide/sections.h"'
plant "the core climbing out of its folder" ide/sections.cpp '#include "../../run/console.h"'
plant "_WIN32 in the run" run/batch.cpp '#ifdef _WIN32'
plant "std::filesystem in the core" ide/renumber.h 'namespace fs = std::filesystem;'

rm -rf "$work/src"
cp -r "$here/src" "$work/src"
printf '#ifdef _WIN32\n#endif\n#include "run/console.h"\n#include <unistd.h>\n' >> "$work/src/ide/sections_test.cpp"
bash "$check" "$work/src" || fail "a test file is exempt"
