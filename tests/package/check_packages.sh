#!/usr/bin/env bash
# The two Debian packages as lintian, the desktop-entry and AppStream validators, man, systemd and dpkg
# see them, and the plain installation still the flat program folder. Every problem is listed; any one
# fails the test.
# Arguments: program package, publisher package, source tree, build tree, cmake.
set -u
deb=$1 listbuild=$2 source=$3 build=$4 cmake=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- lintian, default profile: no error.
lintian_out=$(lintian "$deb" "$listbuild" 2>&1)
lintian_rc=$?
echo "$lintian_out"
grep -q '^E: ' <<<"$lintian_out" && fail "lintian reports errors"
[ "$lintian_rc" -eq 0 ] || fail "lintian ended with $lintian_rc"

# --- The packages unpacked side by side, as on a machine with both installed.
root=$work/root
if ! dpkg-deb -x "$deb" "$root" || ! dpkg-deb -x "$listbuild" "$root"; then
  fail "dpkg-deb -x"
fi

if ! out=$(desktop-file-validate "$root/usr/share/applications/de.veldmark.Veldmark.desktop" 2>&1) || [ -n "$out" ]; then
  fail "desktop-file-validate: $out"
fi
out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/de.veldmark.Veldmark.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
for page in veldmark vmk-listbuild; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man --warnings $page.1.gz: $out"
done

# The packaged units as systemd reads them, running the packaged program; their Documentation= must
# find the packaged manual page.
mkdir "$work/units"
cp "$root/lib/systemd/system/vmk-listbuild.service" "$root/lib/systemd/system/vmk-listbuild.timer" "$work/units/"
grep -qx 'ExecStart=/usr/bin/vmk-listbuild --fetch --out /var/lib/veldmark/release' "$work/units/vmk-listbuild.service" ||
  fail "vmk-listbuild.service does not run /usr/bin/vmk-listbuild --fetch"
sed -i "s#=/usr/bin/vmk-listbuild #=$root/usr/bin/vmk-listbuild #" "$work/units/vmk-listbuild.service"
out=$(MANPATH=$root/usr/share/man systemd-analyze verify "$work/units/vmk-listbuild.service" \
  "$work/units/vmk-listbuild.timer" 2>&1)
[ -z "$out" ] || fail "systemd-analyze verify: $out"

# --- Contents: every file with its mode, nothing more; root owns everything.
listing() { dpkg-deb -c "$1" | awk '{ line = $1 " " $2; for (i = 6; i <= NF; i++) line = line " " $i; print line }'; }
listing "$deb" >"$work/veldmark.list"
listing "$listbuild" >"$work/listbuild.list"

icon=de.veldmark.Veldmark
expected_veldmark="lrwxrwxrwx ./usr/bin/veldmark -> ../lib/veldmark/veldmark
-rwxr-xr-x ./usr/lib/veldmark/veldmark
-rwxr-xr-x ./usr/lib/veldmark/vmkprep
-rw-r--r-- ./usr/lib/veldmark/VMK21.so
-rw-r--r-- ./usr/lib/veldmark/VMKCom2.so
-rw-r--r-- ./usr/lib/veldmark/Tamberlogo.jpg
-rw-r--r-- ./usr/lib/veldmark/Paketinstallation
-rw-r--r-- ./usr/share/applications/$icon.desktop
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$icon.svg
-rw-r--r-- ./usr/share/metainfo/$icon.metainfo.xml
-rw-r--r-- ./usr/share/man/man1/veldmark.1.gz
-rw-r--r-- ./usr/share/doc/veldmark/copyright
-rw-r--r-- ./usr/share/doc/veldmark/changelog.gz"
icon_sizes="16 32 48 64 128 256"
for size in $icon_sizes; do
  expected_veldmark+=$'\n'"-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
done
for page in "$source"/data/help/*; do
  expected_veldmark+=$'\n'"-rw-r--r-- ./usr/lib/veldmark/Hilfe/${page##*/}"
done
expected_listbuild="-rwxr-xr-x ./usr/bin/vmk-listbuild
-rw-r--r-- ./lib/systemd/system/vmk-listbuild.service
-rw-r--r-- ./lib/systemd/system/vmk-listbuild.timer
-rw-r--r-- ./usr/share/man/man1/vmk-listbuild.1.gz
-rw-r--r-- ./usr/share/doc/veldmark-listbuild/copyright
-rw-r--r-- ./usr/share/doc/veldmark-listbuild/changelog.gz"

check_contents() {  # name, listing, expected entries
  local name=$1 list=$2 expected=$3 owner mode rest
  while read -r mode rest; do
    grep -qxF -- "$mode root/root $rest" "$list" || fail "$name: missing or wrong mode: $mode $rest"
  done <<<"$expected"
  while read -r mode owner rest; do
    [ "$owner" = root/root ] || fail "$name: $rest belongs to $owner"
    case $mode in
      d*) [ "$mode" = drwxr-xr-x ] || fail "$name: folder $rest has mode $mode" ;;
      *) grep -qxF -- "$mode $rest" <<<"$expected" || fail "$name: unexpected entry $mode $rest" ;;
    esac
  done <"$list"
}
check_contents veldmark "$work/veldmark.list" "$expected_veldmark"
check_contents veldmark-listbuild "$work/listbuild.list" "$expected_listbuild"

[ -x "$root/usr/bin/veldmark" ] || fail "/usr/bin/veldmark does not lead to the program"
for size in $icon_sizes; do
  # PNG: the width and height of the IHDR chunk, big-endian, from byte 16.
  read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png")
  [ "$width x $height" = "$size x $size" ] || fail "icon ${size}x${size} is $width x $height"
done

# --- Dependencies: the libraries from the shared-library analysis, and the data shlibdeps cannot see.
has() {  # field value, package name
  grep -Eq "(^|, )$2( |,|$)" <<<"$1"
}
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libcurl4 fonts-dejavu-core qt6-translations-l10n; do
  has "$depends" "$package" || fail "veldmark: Depends lacks $package: $depends"
done
has "$(dpkg-deb -f "$deb" Recommends)" xdg-utils || fail "veldmark: Recommends lacks xdg-utils"
depends=$(dpkg-deb -f "$listbuild" Depends)
has "$depends" libcurl4 || fail "veldmark-listbuild: Depends lacks libcurl4: $depends"
grep -q libqt6 <<<"$depends" && fail "veldmark-listbuild depends on Qt: $depends"

# --- The packaging rules leave a plain installation as it was: the flat program folder only.
if "$cmake" --install "$build" --prefix "$work/plain" >/dev/null; then
  [ -x "$work/plain/veldmark" ] || fail "plain installation without veldmark"
  for path in usr lib Paketinstallation; do
    [ ! -e "$work/plain/$path" ] || fail "plain installation holds $path"
  done
else
  fail "cmake --install"
fi

[ "$failures" -eq 0 ] || { echo "$failures problem(s)"; exit 1; }
