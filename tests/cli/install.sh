#!/bin/sh
# make install's part of CMake, into a DESTDIR: the three programs and the driver land in
# PREFIX/bin, a manual page for each in PREFIX/share/man/man1, and the installed driver runs the
# installed programs with no PELK_BIN and no build tree on the way.
#
# Environment: PELK_BUILD, the build directory to install from.
. "$(dirname -- "$0")/../support/check.sh"

: "${PELK_BUILD:?PELK_BUILD names the build directory}"
fact=$CASES/pelk/fact
root=$(fresh root)
prefix=/usr/local

row "cmake --install with DESTDIR and a prefix puts every file under DESTDIR/PREFIX"
DESTDIR=$root cmake --install "$PELK_BUILD" --prefix "$prefix" > "$T/install.log" 2>&1 ||
  { bad "cmake --install failed:"; sed 's/^/        /' "$T/install.log"; }
for program in pelkc pelkgen kivasm pelk; do
  [ -x "$root$prefix/bin/$program" ] || bad "bin/$program is not installed"
done
stray=$(cd "$root" && find . ! -type d | grep -v "^\.$prefix/bin/\|^\.$prefix/share/man/man1/")
[ -z "$stray" ] || bad "files outside bin and man1: $stray"

row "a manual page for each program and the driver"
if [ -f "$PELK_BUILD/man/pelk.1" ]; then
  for program in pelkc pelkgen kivasm pelk; do
    page=$root$prefix/share/man/man1/$program.1
    if [ ! -f "$page" ]; then
      bad "man1/$program.1 is not installed"
      continue
    fi
    title=$(echo $program | tr a-z A-Z)
    grep -q "^\.TH $title \"1\"" "$page" || bad "$program.1 has no title line"
    grep -q '^\.SH OPTIONS' "$page" || bad "$program.1 has no OPTIONS section"
    grep -qF -- '\-\-help' "$page" || bad "$program.1 does not show --help"
  done
else
  note "no manual pages in this build (help2man was not found when it was configured)"
fi

row "the installed driver finds the installed programs"
d=$(fresh run)
cp "$ROOT/examples/fact.pelk" "$d/prog.pelk"
(cd "$d" && unset PELK_BIN && PATH=/usr/bin:/bin exec "$root$prefix/bin/pelk" prog.pelk) \
  > "$T/stdout" 2> "$T/stderr"
status_is 0 $? "the installed pelk"
same "$fact/stdout" "$T/stdout" "standard output"
empty "$T/stderr" "standard error"
for ext in obj s kiv lis; do same "$fact/prog.$ext" "$d/prog.$ext" "prog.$ext"; done
PATH=/usr/bin:/bin "$root$prefix/bin/pelk" --version > "$T/version" 2>&1
status_is 0 $? "the installed pelk --version"
grep -q '^pelk (Pelk tool chain) ' "$T/version" || bad "pelk --version: $(cat "$T/version")"

finish
