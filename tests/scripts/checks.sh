# Sourced by the test scripts: each check prints "ok" or "FAIL" with what it saw, and counts the
# failures; the script ends with checks_done, which exits 1 when any check failed.
#
#   source checks.sh; check "what" expected actual; ...; checks_done

failures=0

check() { # what, expected, actual
    if [ "$2" == "$3" ]; then
        echo "ok   $1: $3"
    else
        echo "FAIL $1: expected $2, got $3"
        failures=$((failures + 1))
    fi
}

# A step that cannot go on: the script ends here.
fail() {
    echo "FAIL $*"
    exit 1
}

checks_done() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
