#!/bin/bash
# Memory with ten tabs of ten different loopback sites, Tarvolo against peer
# browsers, measured the same way in one run, interleaved (the method of
# ../shared/tools/start-compare.sh, extended to ten tabs).
#
# Each run: an empty profile under its own Xvfb and ten tabs of 127.0.0.1 ...
# 127.0.0.10, so every tab is a site of its own. The first page opens the
# other nine with window.open (noopener: each a browsing context of its own,
# as a typed address would be); Falkon's profile is told to allow that.
# qutebrowser is given the ten addresses on its command line. Once every page has reported its load to
# the server (or after 60 s), the browser settles for 3 s; then the plain RSS
# sum and the proportional (PSS) sum over every process of the browser.
#
# Usage: bench/compare-tabs.sh ROUNDS TARVOLO_EXECUTABLE [PEER...]   PEER: falkon | qutebrowser
set -u
rounds=$1; exe=$(readlink -f "$2"); shift 2; peers=("$@")
work=$(mktemp -d); trap 'cleanup' EXIT
port=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')
cat > "$work/server.py" <<PY
import http.server, sys, threading
loaded = set(); lock = threading.Lock()
PAGE = """<html><head><title>Site %d</title></head><body style="margin:0;background:#13a57b">
<h1>Site %d</h1><div style="height:2000px"></div><script>
addEventListener('load', function () {
  fetch('/loaded?site=%d');
  if (%d === 1 && location.search === '?open')
    for (var i = 2; i <= 10; ++i) window.open('http://127.0.0.' + i + ':$port/page.html', '_blank', 'noopener');
});
</script></body></html>"""
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        site = int(self.headers.get('Host', '127.0.0.1').split(':')[0].split('.')[-1])
        if self.path.startswith('/loaded'):
            with lock: loaded.add(self.path)
            body = b'ok'
        elif self.path == '/count':
            with lock: body = str(len(loaded)).encode()
        elif self.path == '/reset':
            with lock: loaded.clear()
            body = b'ok'
        else:
            body = (PAGE % (site, site, site, site)).encode()
        self.send_response(200); self.send_header('Content-Type', 'text/html'); self.send_header('Content-Length', str(len(body))); self.end_headers(); self.wfile.write(body)
http.server.ThreadingHTTPServer(('0.0.0.0', $port), H).serve_forever()
PY
python3 "$work/server.py" & site=$!
n=90; while [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
export DISPLAY=:$n
sleep 1
url="http://127.0.0.1:$port/page.html"
all_urls=(); for i in $(seq 1 10); do all_urls+=("http://127.0.0.$i:$port/page.html"); done
pgid=""
cleanup() {
  [ -n "$pgid" ] && kill -KILL -- -"$pgid" 2>/dev/null
  kill "$site" "$xvfb" 2>/dev/null; rm -rf "$work"
}
rss() { ps -eo pgid=,rss= | awk -v g="$1" '$1==g{s+=$2} END{printf "%.0f", s/1024}'; }
pss() {
  local s=0 p v
  for p in $(ps -eo pgid=,pid= | awk -v g="$1" '$1==g{print $2}'); do
    v=$(awk '/^Pss:/{print $2}' /proc/$p/smaps_rollup 2>/dev/null); s=$((s + ${v:-0}))
  done; echo $((s / 1024))
}
procs() { ps -eo pgid= | awk -v g="$1" '$1==g' | wc -l; }
one_run() {  # NAME -> "loaded rss pss processes"
  local name=$1 home; home=$(mktemp -d "$work/home.XXXX")
  local cmd
  case $name in
    tarvolo) local dir; dir=$(mktemp -d "$work/exe.XXXX"); cp "$exe" "$dir/"
             cmd=(env HOME=$home QTWEBENGINE_DISABLE_SANDBOX=1 "$dir/$(basename "$exe")" "$url?open");;
    falkon) # Falkon lets pages open windows only when its profile allows it.
            mkdir -p "$home/.config/falkon/profiles/bench"
            printf '[Web-Browser-Settings]\nallowJavaScriptOpenWindow=true\n' > "$home/.config/falkon/profiles/bench/settings.ini"
            cmd=(env HOME=$home QTWEBENGINE_DISABLE_SANDBOX=1 falkon -r -e -p bench "$url?open");;
    qutebrowser) cmd=(env HOME=$home QTWEBENGINE_DISABLE_SANDBOX=1 qutebrowser -T --qt-flag no-sandbox "${all_urls[@]}");;
  esac
  curl -s "http://127.0.0.1:$port/reset" >/dev/null
  ( exec setsid "${cmd[@]}" ) >"$work/$name.log" 2>&1 &
  pgid=$!
  local loaded=0 t=0
  while [ "$t" -lt 600 ]; do
    loaded=$(curl -s "http://127.0.0.1:$port/count"); [ "$loaded" -ge 10 ] && break
    sleep 0.1; t=$((t + 1))
  done
  sleep 3
  echo "$loaded $(rss $pgid) $(pss $pgid) $(procs $pgid)"
  kill -TERM -- -"$pgid" 2>/dev/null; sleep 1; kill -KILL -- -"$pgid" 2>/dev/null; pgid=""
}
declare -A results
for r in $(seq "$rounds"); do
  for b in tarvolo "${peers[@]}"; do
    line=$(one_run "$b"); read -r loaded r_rss r_pss r_procs <<<"$line"
    echo "$b run $r: pages loaded $loaded, rss/pss MiB $r_rss $r_pss, processes $r_procs"
    results[$b]+="$r_rss $r_pss"$'\n'
  done
done
echo "medians over $rounds runs (rss MiB, pss MiB):"
for b in tarvolo "${peers[@]}"; do
  printf '%s' "${results[$b]}" | python3 -c "
import sys, statistics as st
rows=[l.split() for l in sys.stdin if l.strip()]
print('  $b', *(f'{st.median([float(r[i]) for r in rows]):.0f}' for i in range(2)))"
done
