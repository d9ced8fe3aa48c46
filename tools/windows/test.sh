#!/usr/bin/env bash
# The Windows build tested under Wine, as a player would use it: the portable
# zip unpacked into a folder named with non-ASCII letters, for a Windows user
# named "Jürgen"; every replay headless; a save that survives a restart; a real
# window driven by keys under Xvfb; the installer and the uninstaller, silent.
#   tools/windows/test.sh BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WIN_BUILD="$(realpath -m "${1:?usage: tools/windows/test.sh BUILD_DIR}")"
JOBS=${JOBS:-4}
zip=$(ls "$WIN_BUILD"/dist/hammerstone-*-windows-x86_64.zip)
setup=$(ls "$WIN_BUILD"/dist/hammerstone-*-windows-x86_64-setup.exe)
name=$(basename "$zip" .zip)

tmp=$(mktemp -d)
# One Wine prefix for the whole run, made here and thrown away after: no Mono or
# Gecko offered, no menus or file types added to the desktop running the tests.
export WINEPREFIX="$tmp/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export USER="Jürgen" LOGNAME="Jürgen"
export SDL_AUDIODRIVER=dummy
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' TERM INT
fail() {
  echo "windows: $*" >&2
  exit 1
}

echo "-- a Wine prefix of its own, for the user Jürgen"
wineboot -i >/dev/null 2>&1
wineserver -w
appdata="$WINEPREFIX/drive_c/users/Jürgen/AppData/Roaming"
[ -d "$appdata" ] || fail "no profile folder for Jürgen: $(ls "$WINEPREFIX/drive_c/users")"
saves="$appdata/hammerstone/hammerstone"

echo "-- the file layer and the numbers, in %TEMP% (under C:\\users\\Jürgen)"
wine "$WIN_BUILD/hs_windows_tests.exe" >"$tmp/unit.txt" 2>&1 || { cat "$tmp/unit.txt"; fail "a unit test failed"; }
# GoogleTest writes its lines with CRLF there.
tr -d '\r' <"$tmp/unit.txt" | grep -E '^\[ +(PASSED|SKIPPED) +\] [0-9]+ tests?\.$' || fail "no test ran: $(cat "$tmp/unit.txt")"

echo "-- the zip unpacked into \"Spiele für Jürgen\": the program finds its data beside it"
games="$tmp/Spiele für Jürgen"
mkdir -p "$games"
unzip -q "$zip" -d "$games"
exe="$games/$name/hammerstone.exe"
(cd "$games" && find . | sort) >"$tmp/before.txt"

echo "-- the program needs no DLL but Windows' own"
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort -u)
for d in $dlls; do
  case $d in
    advapi32.dll | gdi32.dll | imm32.dll | kernel32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | setupapi.dll | \
      shell32.dll | user32.dll | version.dll | winmm.dll) ;;
    *) fail "hammerstone.exe needs $d, which Windows does not bring" ;;
  esac
done
echo $dlls

echo "-- every replay, headless"
python3 "$ROOT/tools/replay_hashes.py" --game "wine '$exe'" -j "$JOBS" | tail -1 | tee "$tmp/replays.txt"
grep -q "^\([0-9]*\) of \1 replays match" "$tmp/replays.txt" || fail "a replay ended elsewhere under Wine"

echo "-- a real window (Xvfb) by keys alone: title, world 1, level 1 (a jump), pause, menu, back to the title"
"$ROOT/tools/with_xvfb.sh" 1024x768x24 bash -c '
  wine "$1" --print-state >"$2" 2>/dev/null & pid=$!
  /usr/bin/python3 "$3/tools/drive_window.py" Hammerstone noring:380,280,100,50 key:Left ring:380,280,100,50 \
    key:Return key:Return key:space wait:1 key:Up key:Escape key:Left ring:180,180,100,75 key:Return key:Escape \
    wait:0.5 close || { wineserver -k; exit 1; }
  # A signal does not end a program under Wine: a window that does not close in
  # 30 s is ended with the whole prefix.
  for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "the window did not close" >&2; wineserver -k; exit 1; fi
  wait $pid
  wineserver -w' _ "$exe" "$tmp/window.txt" "$ROOT" || fail "the window did not follow the keys"
grep -q '"gameState":-1,"currentLevel":1,"levelRunning":1,"maxlevel":1' "$tmp/window.txt" ||
  fail "the window did not follow the keys: $(cat "$tmp/window.txt")"
[ -f "$saves/window.json" ] || fail "the window size was not kept in $saves"
echo "the keys went into level 1 and back to the title; the window size was kept in %APPDATA%"
echo "-- a save folder named on the command line, in non-ASCII letters"
wine "$exe" --headless --frames 5 --save-dir "$tmp/Spielstände/Jürgen" >/dev/null 2>"$tmp/named.err" ||
  fail "the game did not run with --save-dir: $(cat "$tmp/named.err")"
[ -f "$tmp/Spielstände/Jürgen/progress.json" ] || fail "nothing saved in the named folder: $(find "$tmp" -maxdepth 3)"
echo "saved in Spielstände/Jürgen/progress.json"

echo "-- a save that survives a restart, in %APPDATA% (C:\\users\\Jürgen\\AppData\\Roaming)"
wine "$exe" --headless --print-state --level 1 --replay "$ROOT/levels/replays/level01.replay" >"$tmp/won.txt" 2>"$tmp/won.err" ||
  fail "level 1's replay did not run: $(cat "$tmp/won.err")"
grep -q '"maxlevel":2' "$tmp/won.txt" || fail "level 1's replay did not open level 2: $(cat "$tmp/won.txt")"
[ -f "$saves/progress.json" ] || fail "no progress.json in $saves: $(find "$appdata")"
wine "$exe" --headless --frames 5 --print-state >"$tmp/again.txt" 2>/dev/null
grep -q '"maxlevel":2' "$tmp/again.txt" || fail "the restarted game lost the progress: $(cat "$tmp/again.txt")"
echo "level 1 won, level 2 still open after a restart; saved in $(cd "$appdata" && echo AppData/Roaming/hammerstone/hammerstone/progress.json)"

(cd "$games" && find . | sort) >"$tmp/after.txt"
diff "$tmp/before.txt" "$tmp/after.txt" || fail "the game wrote beside the program"
echo "nothing was written beside the program"

echo "-- the installer, silent (/S)"
wine "$setup" /S
wineserver -w
programs="$WINEPREFIX/drive_c/Program Files/Hammerstone"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Hammerstone.lnk"
(cd "$games/$name" && find . -type f | sort) >"$tmp/shipped.txt"
(cd "$programs" && find . -type f ! -name uninstall.exe | sort) >"$tmp/installed.txt"
diff "$tmp/shipped.txt" "$tmp/installed.txt" || fail "the installer did not install what the zip holds"
[ -f "$programs/uninstall.exe" ] || fail "no uninstaller"
[ -f "$menu" ] || fail "no Start-menu entry: $(find "$WINEPREFIX/drive_c/ProgramData" -name '*.lnk')"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hammerstone' /v UninstallString >/dev/null 2>&1 ||
  fail "not listed among the installed programs"
echo "installed $(wc -l <"$tmp/installed.txt") files, the uninstaller, the Start-menu entry and the programs-list entry"
wine "$programs/hammerstone.exe" --headless --frames 5 --print-state >"$tmp/installed-run.txt" 2>/dev/null
grep -q '"maxlevel":2' "$tmp/installed-run.txt" || fail "the installed game did not find the progress: $(cat "$tmp/installed-run.txt")"
echo "the installed game started from its own folder and found the progress"

echo "-- the uninstaller, silent (/S)"
wine "$programs/uninstall.exe" /S
wineserver -w
[ ! -e "$programs" ] || fail "left after uninstalling: $(find "$programs")"
[ ! -e "$menu" ] || fail "the Start-menu entry was left"
! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Hammerstone' >/dev/null 2>&1 ||
  fail "still listed among the installed programs"
[ -f "$saves/progress.json" ] || fail "the progress went with the game"
wine "$exe" --headless --frames 5 --print-state >"$tmp/kept.txt" 2>/dev/null
grep -q '"maxlevel":2' "$tmp/kept.txt" || fail "the progress was not kept: $(cat "$tmp/kept.txt")"
echo "uninstalled: no installed file, entry or key is left; the progress in %APPDATA% stays"
