// The pages of photos as the web page makes them: each photo loaded by the
// page's worker, then exported by it, through web/page/work.js, the orders'
// bytes made by the page's side of the messages (work-order):
//   node WorkerPages.js <page folder> <work-order.js> <out folder> <cell size> <spacing>
//        <padding> <tolerance or -> <keep transparent: 0 or 1> <photo>...
// Writes <out folder>/<photo's stem>.html for every photo loaded; prints the
// failures, one a line ("<photo>: <message>").
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const [folder, workOrder, out, cellSize, spacing, padding, tolerance, keep, ...photos] =
  process.argv.slice(2);
globalThis.self = globalThis;
require(path.resolve(folder, 'mosaiku-worker.js'));
globalThis.Worker = require('./NodeWorker.js').Worker;
require(path.resolve(folder, 'work.js'));

const tool = (...args) => execFileSync(process.execPath, ['--no-experimental-fetch', workOrder, ...args]);
const status = (outcome) => ['done', 'cancelled', 'failed'][outcome[4]];
const failure = (outcome) => {
  const length = new DataView(outcome.buffer, outcome.byteOffset).getUint32(5, true);
  return Buffer.from(outcome.subarray(13, 13 + length)).toString();
};

(async () => {
  const orders = fs.mkdtempSync(path.join(out, '.orders-'));
  try {
    const stem = (photo) => path.basename(photo, path.extname(photo));
    const file = (photo, kind) => path.join(orders, stem(photo) + '.' + kind);
    tool('load', ...(keep === '1' ? ['--keep-transparent'] : []),
      ...photos.flatMap((photo) => [photo, file(photo, 'load')]));
    const work = new MosaikuWork();
    const loaded = [];
    for (const photo of photos) {
      const result = await work.run(new Uint8Array(fs.readFileSync(file(photo, 'load'))));
      if (status(result.outcome) === 'done') {
        fs.writeFileSync(file(photo, 'loaded'), result.outcome);
        loaded.push(photo);
      } else {
        console.log(photo + ': ' + failure(result.outcome));
      }
    }
    tool('export', cellSize, spacing, padding, tolerance, '/pages/Photo.html',
      ...loaded.flatMap((photo) => [file(photo, 'loaded'), file(photo, 'export')]));
    for (const photo of loaded) {
      const result = await work.run(new Uint8Array(fs.readFileSync(file(photo, 'export'))));
      if (status(result.outcome) === 'done') {
        fs.writeFileSync(path.join(out, stem(photo) + '.html'), Buffer.from(await result.page.arrayBuffer()));
      } else {
        console.log(photo + ': ' + failure(result.outcome));
      }
    }
  } finally {
    fs.rmSync(orders, { recursive: true, force: true });
  }
  process.exit(0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
