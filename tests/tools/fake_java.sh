#!/bin/sh
# Stands in for a Java runtime's bin/java. With -Xshare:dump it writes the class-data
# archive where the runtime keeps it (lib/server/classes.jsa beside bin/), adding one line
# with its arguments per run, so a test can count the runs and see what they were given.
runtime="${0%/*}/.."
if [ "$1" = "-Xshare:dump" ]; then
  mkdir -p "$runtime/lib/server" || exit 1
  echo "$*" >> "$runtime/lib/server/classes.jsa" || exit 1
fi
echo "fake java $*"
echo "fake java diagnostics" >&2
