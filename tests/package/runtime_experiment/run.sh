#!/bin/sh
# An experiment, not part of the build: can the C++ run-time (libstdc++ and libgcc's unwinder) live
# in one DLL that every other module and the program import, with mingw-w64 GCC 12, so that they
# import only it, kernel32 and msvcrt? Builds runtime.dll (the libraries' objects linked in and
# exported), module.dll and program.exe (both linked with -nodefaultlibs, the toolchain's C++
# libraries left out) for TARGET (i686 or x86_64) in DIR, prints their imports and runs the program
# under Wine. Tried on 2026-12-19: "4 of 4 passed" on both targets.
# Usage: run.sh i686|x86_64 DIR
set -e
target=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
cxx=$target-w64-mingw32-g++-posix
libs="-Wl,--start-group -lmingw32 -lgcc -lmoldname -lmingwex -lmsvcrt -ladvapi32 -lshell32 -luser32 -lkernel32 -Wl,--end-group"
mkdir -p "$dir/objects"
cd "$dir/objects"
ar x "$($cxx -print-file-name=libstdc++.a)"
ar x "$($cxx -print-file-name=libgcc_eh.a)"
cd ..
# Objects, not the libraries: ld never exports the symbols of libstdc++.a or libgcc*.a on its own.
$cxx -shared -o runtime.dll "$here/runtime.cpp" objects/*.o -Wl,--export-all-symbols \
    -Wl,--out-implib,libruntime.a -nodefaultlibs -lwinpthread $libs
$cxx -shared -o module.dll "$here/module.cpp" -nodefaultlibs -L. -lruntime $libs -Wl,--out-implib,libmodule.a
$cxx -o program.exe "$here/program.cpp" -nodefaultlibs -L. -lmodule -lruntime $libs
for f in runtime.dll module.dll program.exe; do
    echo "$f imports: $($target-w64-mingw32-objdump -p $f | sed -n 's/.*DLL Name: //p' | tr '\n' ' ')"
done
cp "/usr/$target-w64-mingw32/lib/libwinpthread-1.dll" .
export WINEDEBUG=-all WINEPREFIX="$dir/prefix"
if [ "$target" = x86_64 ]; then
    WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 program.exe
else
    WINEARCH=win32 wine program.exe
fi
