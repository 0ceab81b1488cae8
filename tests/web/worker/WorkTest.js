// web/page/work.js under node with the page's worker: an order naming the
// picture sent whole before it finds it, after the order that sent it was
// cancelled while it waited, and after the worker that held it was ended to
// cancel the order it ran.
//   node WorkTest.js <page folder> <work-order.js> <photo>
'use strict';
const assert = require('assert');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [folder, workOrder, photo] = process.argv.slice(2);
globalThis.self = globalThis;
require(path.resolve(folder, 'mosaiku-worker.js'));
globalThis.Worker = require('./NodeWorker.js').Worker;
require(path.resolve(folder, 'work.js'));

const status = (result) => ['done', 'cancelled', 'failed'][result.outcome[4]];
const pageOf = async (result) => {
  assert.strictEqual(status(result), 'done');
  return Buffer.from(await result.page.arrayBuffer());
};

(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'mosaiku-work-test-'));
  try {
    const file = (name) => path.join(scratch, name);
    const tool = (...args) => execFileSync(process.execPath, ['--no-experimental-fetch', workOrder, ...args]);
    const bytes = (name) => new Uint8Array(fs.readFileSync(file(name)));
    tool('load', photo, file('load'));
    const work = new MosaikuWork();
    const loaded = await work.run(bytes('load'));
    assert.strictEqual(status(loaded), 'done');
    fs.writeFileSync(file('loaded'), loaded.outcome);
    // The same export three times: its picture whole, then by its id twice.
    tool('exports', file('loaded'), '1', '0', '0', '-', '/pages/Photo.html', file('whole'), file('held'), file('again'));

    // Sent whole, then named.
    const whole = await work.run(bytes('whole'));
    assert.strictEqual(status(whole), 'done');
    const page = await pageOf(whole);
    assert.ok(page.length > 0);
    assert.ok((await pageOf(await work.run(bytes('held')))).equals(page));

    // An order cancelled while its worker runs it: the worker is ended and
    // another one holds the picture for the order after it.
    const running = work.run(bytes('load'));
    work.cancel();
    assert.strictEqual(status(await running), 'cancelled');
    assert.ok((await pageOf(await work.run(bytes('again')))).equals(page));

    // An order that sent a picture whole, cancelled while it waited: the
    // picture is held all the same for the order after it.
    const later = new MosaikuWork();
    const first = later.run(bytes('load'));
    const controller = new AbortController();
    const cancelled = later.run(bytes('whole'), { signal: controller.signal });
    controller.abort();
    const named = later.run(bytes('held'));
    assert.strictEqual(status(await first), 'done');
    assert.strictEqual(status(await cancelled), 'cancelled');
    assert.ok((await pageOf(await named)).equals(page));
    console.log('work.js: held pictures found after cancels and a restarted worker');
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  process.exit(0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
