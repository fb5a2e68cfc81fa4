# Sourced by the script tests: a scratch folder removed at exit, and check(), which counts.
#   check <name> <command...>   runs the command; a failure prints "FAILED: <name>"
#   check_summary               prints the tally ("N passed, N failed") and fails on a failure
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name" >&2
  fi
}
check_summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
