#!/usr/bin/env bash
# Checks skyvane.dll's tables: it exports exactly the public functions under
# their plain names, and it imports only DLLs that Windows itself ships, so
# no runtime DLL has to travel with it.
# Usage: tests/windows/check-exports.sh OBJDUMP skyvane.dll FUNCTION...
# (the build passes the functions declared in skyvane.h)
set -euo pipefail
objdump=$1
dll=$2
shift 2
tables=$("$objdump" -p "$dll")
failures=0

exported=$(awk '/^\[Ordinal\/Name Pointer\] Table/ { inside = 1; next }
                inside && /^[[:space:]]*$/ { inside = 0 }
                inside { print $NF }' <<<"$tables" | sort)
expected=$(printf '%s\n' "$@" | sort)
if [ "$exported" != "$expected" ]; then
    echo "FAILED: the export table differs from the public functions:"
    diff <(echo "$expected") <(echo "$exported") || true
    failures=$((failures + 1))
fi

# System DLLs that GLFW, the C runtime and the server's sockets call into; anything else would have
# to be shipped beside skyvane.dll.
system_dlls='^(kernel32|user32|gdi32|shell32|msvcrt|ws2_32)\.dll$'
while read -r imported; do
    if ! [[ "${imported,,}" =~ $system_dlls ]]; then
        echo "FAILED: skyvane.dll needs $imported"
        failures=$((failures + 1))
    fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$tables")

echo "exports: $(echo $exported)"
echo "imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$tables" | tr '\n' ' ')"
[ "$failures" -eq 0 ]
