#!/bin/bash
# The tree holds only source: no fuzzer output is committed, and any the fuzzers leave in the
# working tree (crash-, oom-, leak-, timeout- files) is ignored by git.
set -u
root=$1
cd "$root" || exit 1
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git work tree: nothing to check"
  exit 0
fi
status=0
committed=$(git ls-files | grep -E '(^|/)(crash|oom|leak|timeout)-[0-9a-f]{8,}$')
if [ -n "$committed" ]; then
  echo "fuzzer outputs committed:"
  echo "$committed"
  status=1
fi
for name in crash-0123abcd oom-0123abcd leak-0123abcd timeout-0123abcd tests/fuzz/crash-0123abcd; do
  if ! git check-ignore -q --no-index "$name"; then
    echo "not ignored: $name"
    status=1
  fi
done
exit $status
