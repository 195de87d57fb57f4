# Shell functions for the scripts that keep Wine prefixes for the tests
# (tools/test_windows.sh, tools/windows/wine_display.sh); source this file.
#
#   wine_loader 32|64    the loader for programs of that width
#   wine_prefix_stop DIR ends the prefix's Wine server, everything it runs,
#                        and what else the prefix's programs left behind

wine_loader() {
  if [ "$1" = 32 ]; then echo /usr/lib/wine/wine; else echo /usr/lib/wine/wine64; fi
}

# Wine's own processes end with its server. Whatever else a program of the
# prefix started carries the prefix in its environment too: a D-Bus session
# daemon that a library autolaunched while Wine set the prefix up (no
# session bus, an X display), or a program that Wine handed to the Unix
# side. Those are ended by their ids, never the processes that run this
# script, which may carry the same variable.
wine_prefix_stop() {
  local prefix=$1 pid ancestors=" " walk=$$
  WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  WINEPREFIX=$prefix /usr/lib/wine/wineserver64 -w 2>/dev/null || true
  while [ -n "$walk" ] && [ "$walk" != 0 ]; do
    ancestors+="$walk "
    walk=$(ps -o ppid= -p "$walk" 2>/dev/null | tr -d ' ') || break
  done
  for pid in $(grep -lzx "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3); do
    case "$ancestors" in *" $pid "*) continue ;; esac
    [ "$pid" = "${BASHPID:-$$}" ] && continue
    kill "$pid" 2>/dev/null || true
  done
}
