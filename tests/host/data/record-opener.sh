#!/bin/sh
# A web-page opener for the tests: writes its argument vector, each argument followed by a
# NUL byte, to a file of its own (named by its process id) in the folder $SL_OPENER_RECORD,
# then exits with $SL_OPENER_EXIT (default 0), or after a second when that is "slow".
printf '%s\0' "$0" "$@" > "$SL_OPENER_RECORD/$$"
case "${SL_OPENER_EXIT:-0}" in
  slow) sleep 1; exit 0 ;;
  *) exit "${SL_OPENER_EXIT:-0}" ;;
esac
