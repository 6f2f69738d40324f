#!/usr/bin/env bash
# The install step asks the package manager only for what is missing: stand-ins
# for apt-get and sudo first on PATH record every call.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
log="$fake/calls.log"
: >"$log"
for tool in apt-get sudo; do
  cat >"$fake/$tool" <<STUB
#!/usr/bin/env bash
echo "$tool \$*" >>"$log"
STUB
  chmod +x "$fake/$tool"
done
fail() { echo "FAIL: $*"; echo "calls:"; cat "$log"; exit 1; }

# 1. This machine is provisioned (the test run installs first): no call at all,
#    which also proves that every listed name is a real, installed package.
PATH="$fake:$PATH" "$repo/scripts/install-deps.sh" >/dev/null
[ ! -s "$log" ] || fail "a provisioned machine called the package manager"

# 2. With two packages missing, only those are installed, the block-list source
#    without its recommended packages.
cat >"$fake/dpkg-query" <<'STUB'
#!/usr/bin/env bash
pkg=${!#}
case "$pkg" in
  xauth|webext-ublock-origin-chromium) exit 1 ;;
  *) printf 'install ok installed' ;;
esac
STUB
chmod +x "$fake/dpkg-query"
PATH="$fake:$PATH" "$repo/scripts/install-deps.sh" >/dev/null
grep -q "apt-get update" "$log" || fail "no update before installing"
grep -Eq "apt-get install -y -qq xauth$" "$log" || fail "xauth not installed alone"
grep -Eq "apt-get install -y -qq --no-install-recommends webext-ublock-origin-chromium$" "$log" \
  || fail "block-list source not installed without recommends"
[ "$(grep -c 'apt-get install' "$log")" = 2 ] || fail "unexpected installs"
echo PASS
