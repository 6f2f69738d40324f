// The reference side of tools/filter-agreement.sh: decides requests with an
// independent filter-list engine installed from npm outside the repository.
//   node filter-agreement.js ORACLE_DIR tsv REQUESTS.json > requests.tsv
//   node filter-agreement.js ORACLE_DIR decide LIST... < requests.tsv
// Requests are "url<TAB>page<TAB>type" with the browser's type names; the
// output is "block<TAB>rule" or "allow<TAB>rule" per line, like filter_check.
'use strict';
const fs = require('fs');
const path = require('path');

const [oracleDir, command, ...args] = process.argv.slice(2);

// The public request set's type names -> the list syntax's.
const toOurs = {
  document: 'document', main_frame: 'document', sub_frame: 'subdocument', subdocument: 'subdocument',
  script: 'script', image: 'image', imageset: 'image', stylesheet: 'stylesheet', font: 'font',
  media: 'media', xhr: 'xhr', xmlhttprequest: 'xhr', fetch: 'xhr', websocket: 'websocket',
  ping: 'ping', beacon: 'ping', object: 'object', other: 'other',
};
// The list syntax's -> the reference engine's (browser extension names).
const toReference = {
  document: 'main_frame', subdocument: 'sub_frame', script: 'script', image: 'image',
  stylesheet: 'stylesheet', font: 'font', media: 'media', xhr: 'xmlhttprequest',
  websocket: 'websocket', ping: 'ping', object: 'object', other: 'other',
};

if (command === 'tsv') {
  const requests = JSON.parse(fs.readFileSync(args[0], 'utf8'));
  const out = [];
  for (const r of requests) {
    const page = r.sourceUrl || r.frameUrl || '';
    const type = toOurs[r.type || r.cpt] || 'other';
    if (!r.url || /[\t\n]/.test(r.url + page)) continue;
    out.push(`${r.url}\t${page === 'http://' ? '' : page}\t${type}`);
  }
  process.stdout.write(out.join('\n') + '\n');
} else if (command === 'decide') {
  const { FiltersEngine, Request } = require(path.join(oracleDir, 'node_modules/@ghostery/adblocker'));
  const text = args.map((f) => fs.readFileSync(f, 'utf8')).join('\n');
  const engine = FiltersEngine.parse(text, { loadCosmeticFilters: false, enableCompression: false });
  const lines = fs.readFileSync(0, 'utf8').split('\n');
  if (lines.length && lines[lines.length - 1] === '') lines.pop();
  const out = [];
  for (const line of lines) {
    const [url, page, type] = line.split('\t');
    const request = Request.fromRawDetails({ url, sourceUrl: page || '', type: toReference[type] || 'other' });
    const result = engine.match(request);
    const blocked = !!(result.match || result.redirect);
    const rule = blocked ? result.filter : result.exception;
    out.push(`${blocked ? 'block' : 'allow'}\t${rule ? rule.toString() : ''}`);
  }
  process.stdout.write(out.join('\n') + '\n');
} else {
  console.error('usage: filter-agreement.js ORACLE_DIR (tsv REQUESTS.json | decide LIST...)');
  process.exit(2);
}
