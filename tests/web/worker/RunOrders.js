// Carries out orders' bytes with the page's worker under node, through the
// page's own web/page/work.js, one after the other in one worker:
//   node RunOrders.js <page folder> (<order> <outcome> <page or ->)...
// <page folder> holds mosaiku-worker.js and work.js (dist/mosaiku-web/).
// Writes each outcome's bytes, and an export's page where a file is named.
'use strict';
const fs = require('fs');
const path = require('path');

const [folder, ...runs] = process.argv.slice(2);
if (!folder || runs.length === 0 || runs.length % 3 !== 0) {
  console.error('usage: node RunOrders.js <page folder> (<order> <outcome> <page or ->)...');
  process.exit(2);
}
globalThis.self = globalThis;
require(path.resolve(folder, 'mosaiku-worker.js'));
globalThis.Worker = require('./NodeWorker.js').Worker;
require(path.resolve(folder, 'work.js'));

(async () => {
  const work = new MosaikuWork();
  for (let at = 0; at < runs.length; at += 3) {
    const [order, outcome, page] = runs.slice(at, at + 3);
    const result = await work.run(new Uint8Array(fs.readFileSync(order)));
    fs.writeFileSync(outcome, result.outcome);
    if (page !== '-') {
      fs.writeFileSync(page, result.page ? Buffer.from(await result.page.arrayBuffer()) : '');
    }
  }
  process.exit(0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
