#!/bin/sh
# make install's part of CMake, into a DESTDIR, and the Debian package `make package` builds: the
# three programs and the driver land in PREFIX/bin, a manual page for each in PREFIX/share/man/man1
# with the sections a Unix user looks for, the guide and the examples in PREFIX/share/doc/pelk, and
# nothing else; the installed driver runs the chain with no build tree, no PATH and no PELK_BIN on
# the way. The package is only unpacked into a scratch root: the machine is left as it was.
#
# Environment: PELK_BUILD, the build directory to install from.
. "$(dirname -- "$0")/../support/check.sh"

: "${PELK_BUILD:?PELK_BUILD names the build directory}"
fact=$CASES/pelk/fact
programs="pelkc pelkgen kivasm pelk"
version=$("$BIN/pelkc" --version)
version=${version##* }

# installed ROOT PREFIX WHAT: ROOT/PREFIX holds the programs, the manual pages (when this build
# has them), the guide and the examples, and ROOT holds nothing else.
installed() {
  for program in $programs; do
    [ -x "$1$2/bin/$program" ] || bad "$3: bin/$program is not installed"
  done
  for example in "$ROOT"/examples/*.pelk; do
    same "$example" "$1$2/share/doc/pelk/examples/${example##*/}" "$3: the example ${example##*/}"
  done
  same "$ROOT/docs/guide.md" "$1$2/share/doc/pelk/guide.md" "$3: the guide"
  stray=$(cd "$1" && find . ! -type d | grep -v -e "^\.$2/bin/" -e "^\.$2/share/man/man1/" \
    -e "^\.$2/share/doc/pelk/")
  [ -z "$stray" ] || bad "$3: files outside bin, man1 and doc/pelk: $stray"
}

# runs ROOT PREFIX WHAT: the installed driver, with nothing of the build on the way, gives fact's
# output and files, and its version.
runs() {
  d=$(fresh run)
  cp "$ROOT/examples/fact.pelk" "$d/prog.pelk"
  (cd "$d" && unset PELK_BIN && PATH=/nonexistent exec "$1$2/bin/pelk" prog.pelk) \
    > "$T/stdout" 2> "$T/stderr"
  status_is 0 $? "$3: pelk"
  same "$(plain_list fact)" "$T/stdout" "$3: standard output"
  empty "$T/stderr" "$3: standard error"
  for ext in obj s kiv lis; do same "$fact/prog.$ext" "$d/prog.$ext" "$3: prog.$ext"; done
  "$1$2/bin/pelk" --version > "$T/version" 2>&1
  status_is 0 $? "$3: pelk --version"
  same_text "pelk (Pelk tool chain) $version" "$T/version" "$3: pelk --version"
}

root=$(fresh root)
row "cmake --install with DESTDIR and a prefix: the programs, the pages, the guide and the examples"
DESTDIR=$root cmake --install "$PELK_BUILD" --prefix /usr/local > "$T/install.log" 2>&1 ||
  { bad "cmake --install failed:"; sed 's/^/        /' "$T/install.log"; }
installed "$root" /usr/local "make install"

row "the installed driver runs the installed chain"
runs "$root" /usr/local "make install"

# The sections of a manual page, as its .SH lines name them, in this order.
sections='NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO" '
row "a manual page for each program and the driver, with the sections users look for"
if [ -f "$PELK_BUILD/man/pelk.1" ]; then
  for program in $programs; do
    page=$root/usr/local/share/man/man1/$program.1
    if [ ! -f "$page" ]; then
      bad "man1/$program.1 is not installed"
      continue
    fi
    title=$(echo $program | tr a-z A-Z)
    grep -q "^\.TH $title \"1\"" "$page" || bad "$program.1 has no title line"
    found=$(sed -n 's/^\.SH //p' "$page" | tr '\n' ' ')
    [ "$found" = "$sections" ] || bad "$program.1 has the sections $found"
    grep -qF -- '\-\-help' "$page" || bad "$program.1 does not show --help"
    grep -q '^\.B NO_COLOR' "$page" || bad "$program.1 does not name NO_COLOR"
    for other in $programs; do
      [ $other = $program ] || grep -q "^\.BR $other (1)" "$page" ||
        bad "$program.1 does not refer to $other(1)"
    done
    if command -v man > /dev/null; then
      man -l "$page" > /dev/null 2> "$T/man.err" || bad "man cannot show $program.1"
      empty "$T/man.err" "man's warnings on $program.1"
    fi
  done
  command -v man > /dev/null || note "no man here: the pages are not rendered"
else
  note "no manual pages in this build (help2man was not found when it was configured)"
fi

# --- The Debian package ---------------------------------------------------------------------------
row "the Debian package: its name, version and architecture, its files, the chain unpacked"
if command -v dpkg-deb > /dev/null; then
  packages=$(fresh packages)
  (cd "$PELK_BUILD" && cpack -G DEB -B "$packages") > "$T/cpack.log" 2>&1 ||
    { bad "cpack failed:"; sed 's/^/        /' "$T/cpack.log"; }
  architecture=$(dpkg --print-architecture)
  deb=$packages/pelk_${version}_$architecture.deb
  if [ -f "$deb" ]; then
    for field in Package:pelk Version:$version Architecture:$architecture Depends:; do
      value=$(dpkg-deb --field "$deb" "${field%%:*}")
      [ "$value" = "${field#*:}" ] || bad "the package's ${field%%:*} is '$value', not '${field#*:}'"
    done
    dpkg-deb --contents "$deb" | awk '{ print $6 }' | grep -v '/$' | LC_ALL=C sort \
      > "$T/contents"
    unpacked=$(fresh unpacked)
    dpkg-deb --extract "$deb" "$unpacked"
    (cd "$unpacked" && find . ! -type d | LC_ALL=C sort) > "$T/unpacked.list"
    same "$T/contents" "$T/unpacked.list" "the files dpkg-deb lists and unpacks"
    installed "$unpacked" /usr "the package"
    runs "$unpacked" /usr "the package"
    if command -v apt-get > /dev/null; then
      # A simulation: apt-get reads the package and plans its installation, and installs nothing.
      apt-get install --simulate "$deb" > "$T/apt.log" 2>&1 ||
        { bad "apt-get refuses the package:"; sed -n '1,8s/^/        /p' "$T/apt.log"; }
      grep -q "^Inst pelk ($version " "$T/apt.log" || bad "apt-get would not install pelk $version"
    fi
  else
    bad "cpack made no $deb: $(ls "$packages")"
  fi
else
  note "no dpkg-deb here: the Debian package is not built"
fi

finish
