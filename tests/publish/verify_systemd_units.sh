#!/bin/sh
# The publisher's service and timer as systemd itself reads them, with the built vmk-listbuild in the
# place the service names; any complaint fails.
set -eu
units="$1"
program="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$units/vmk-listbuild.service" "$units/vmk-listbuild.timer" "$dir/"
sed -i "s#/usr/local/bin/vmk-listbuild#$program#" "$dir/vmk-listbuild.service"
grep -q "^ExecStart=$program --fetch --out " "$dir/vmk-listbuild.service"
grep -q "^OnCalendar=" "$dir/vmk-listbuild.timer"
complaints=$(systemd-analyze verify "$dir/vmk-listbuild.service" "$dir/vmk-listbuild.timer" 2>&1)
if [ -n "$complaints" ]; then
  echo "$complaints"
  exit 1
fi
