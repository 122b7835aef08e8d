#!/usr/bin/env bash
# Runs a Windows program under wine, as the Windows build's tests and tools do.
set -euo pipefail
exec wine "$@"
