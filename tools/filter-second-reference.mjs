// A second reference engine for tools/filter-agreement.sh's differences:
// uBlock Origin's core from npm, installed outside the repository
// (cd ORACLE_DIR && npm install @gorhill/ubo-core@0.1.30).
//   node filter-second-reference.mjs ORACLE_DIR LIST... < requests.tsv
// Requests are "url<TAB>page<TAB>type" with the browser's type names; prints
// "block" or "allow" per line.
import fs from 'fs';
import path from 'path';
import { pathToFileURL } from 'url';

const [oracleDir, ...lists] = process.argv.slice(2);
const core = path.join(oracleDir, 'node_modules/@gorhill/ubo-core/index.js');
const { StaticNetFilteringEngine } = await import(pathToFileURL(core).href);
const engine = await StaticNetFilteringEngine.create();
await engine.useLists(lists.map((file, i) => ({ name: `list${i}`, raw: fs.readFileSync(file, 'utf8') })));
// The list syntax's type names -> the engine's (browser extension names).
const types = { document: 'main_frame', subdocument: 'sub_frame', xhr: 'xmlhttprequest' };
const lines = fs.readFileSync(0, 'utf8').split('\n');
if (lines.length && lines[lines.length - 1] === '') lines.pop();
const out = [];
for (const line of lines) {
  const [url, page, type] = line.split('\t');
  const t = types[type] || type;
  // A request of no page is taken as its own site's, as filter_check does.
  const originURL = t === 'main_frame' || !page ? url : page;
  out.push(engine.matchRequest({ originURL, url, type: t }) === 1 ? 'block' : 'allow');
}
process.stdout.write(out.join('\n') + '\n');
