#!/usr/bin/env bash
# Measures how far the browser's filter engine agrees with an independent
# reference engine on the same lists and requests.
#
#   tools/filter-agreement.sh BUILD_DIR [PUBLIC_REQUESTS.json]
#
# Needs node and the reference engine installed outside the repository:
#   mkdir -p "$ORACLE_DIR" && cd "$ORACLE_DIR" && npm install @ghostery/adblocker
# (ORACLE_DIR defaults to /work/.cache/filter-oracle). The public request set
# is a JSON array of {url, sourceUrl|frameUrl, type|cpt}; the recorded URLs of
# ../shared/data/request-urls.txt are also asked once as third-party requests
# of an unrelated page and once as first-party requests of their own origin.
# With BUILD_DIR/filter_requests, a set made from the lists' own rules is
# asked too; with @gorhill/ubo-core in ORACLE_DIR as well, the differing
# requests are asked of it (tools/filter-second-reference.mjs). Prints, per set: identical decisions, blocked by us but allowed by the
# reference, and recall (of the reference's blocks, the share we block), and
# keeps the differing lines in $WORK_DIR/diff-*.tsv.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: filter-agreement.sh BUILD_DIR [PUBLIC_REQUESTS.json]}
oracle=${ORACLE_DIR:-/work/.cache/filter-oracle}
public=${2:-$oracle/public-requests.json}
urls=${REQUEST_URLS:-$repo/../shared/data/request-urls.txt}
work=${WORK_DIR:-$(mktemp -d)}
lists=(${FILTER_LISTS:-/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easylist.txt
       /usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/easyprivacy.txt})
check="$build/filter_check"
[ -x "$check" ] || { echo "no $check: build the filter_check target first" >&2; exit 2; }
[ -d "$oracle/node_modules/@ghostery/adblocker" ] || { echo "no reference engine in $oracle" >&2; exit 2; }

# The type a recorded URL most likely has, from its file name.
type_of_urls() {
  awk '{
    u = tolower($0); sub(/[?#].*/, "", u)
    t = "other"
    if (u ~ /\.m?js$/) t = "script"
    else if (u ~ /\.css$/) t = "stylesheet"
    else if (u ~ /\.(png|jpe?g|gif|webp|svg|ico|avif|bmp)$/) t = "image"
    else if (u ~ /\.(woff2?|ttf|otf|eot)$/) t = "font"
    else if (u ~ /\.(mp4|webm|mp3|m3u8|ogg)$/) t = "media"
    else if (u ~ /\.html?$/) t = "subdocument"
    print t
  }'
}

sets=()
# The rule-derived set: each rule's own address and a near miss of it
# (tools/filter_requests, from a fixed random start: the same lists give the same set).
if [ -x "$build/filter_requests" ]; then
  "$build/filter_requests" --random-start "${RULE_RANDOM_START:-39}" "${lists[@]}" >"$work/rules.tsv"
  sets+=(rules)
fi
if [ -f "$public" ]; then
  node "$repo/tools/filter-agreement.js" "$oracle" tsv "$public" >"$work/public.tsv"
  sets+=(public)
else
  echo "note: public request set $public not found, skipped" >&2
fi
if [ -f "$urls" ]; then
  grep -v '^$' "$urls" >"$work/urls.txt"
  type_of_urls <"$work/urls.txt" >"$work/urls.types"
  paste "$work/urls.txt" /dev/null "$work/urls.types" \
    | awk -F'\t' -v OFS='\t' '{ print $1, "https://unrelated-news-site.example/article", $3 }' >"$work/urls-third.tsv"
  paste "$work/urls.txt" "$work/urls.types" \
    | awk -F'\t' -v OFS='\t' '{ o = $1; if (match(o, /^[a-z]+:\/\/[^\/?#]+/)) o = substr(o, 1, RLENGTH) "/"; print $1, o, $2 }' >"$work/urls-first.tsv"
  sets+=(urls-third urls-first)
else
  echo "note: $urls not found, skipped" >&2
fi

printf '%-12s %8s %11s %22s %9s\n' set requests identical blocked-but-allowed recall
for set in "${sets[@]}"; do
  rm -f "$work/diff-$set.tsv"
  "$check" "${lists[@]}" <"$work/$set.tsv" >"$work/$set.ours"
  node "$repo/tools/filter-agreement.js" "$oracle" decide "${lists[@]}" <"$work/$set.tsv" >"$work/$set.ref"
  paste "$work/$set.tsv" "$work/$set.ours" "$work/$set.ref" | awk -F'\t' -v OFS='\t' -v set="$set" -v diff="$work/diff-$set.tsv" '
    { n++; ours = $4; ref = $6
      if (ours == ref) same++
      else print ours, ref, $1, $2, $3, $5, $7 > diff
      if (ours == "block" && ref == "allow") extra++
      if (ref == "block") { refBlocks++; if (ours == "block") caught++ } }
    END { printf "%-12s %8d %10.2f%% %21.2f%% %8.2f%%\n", set, n, 100 * same / n, 100 * extra / n,
          refBlocks ? 100 * caught / refBlocks : 100 }'
  # Where uBlock Origin's core is installed beside the reference, the
  # differing requests are asked of it too: how many both decide otherwise.
  if [ -s "$work/diff-$set.tsv" ] && [ -d "$oracle/node_modules/@gorhill/ubo-core" ]; then
    cut -f3-5 "$work/diff-$set.tsv" >"$work/diff-$set.req"
    node "$repo/tools/filter-second-reference.mjs" "$oracle" "${lists[@]}" <"$work/diff-$set.req" >"$work/diff-$set.second"
    paste "$work/diff-$set.tsv" "$work/diff-$set.second" | awk -F'\t' -v set="$set" -v both="$work/both-$set.tsv" '
      $1 != $8 { n++; print > both } END { printf "%-12s %8d decided against both references (%s)\n", set, n, both }'
  fi
done
echo "differences: $work/diff-*.tsv (ours, reference, url, page, type, our rule, reference rule)"
