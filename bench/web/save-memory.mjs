// How much memory the browser takes to save a page of each size, by each way
// work.js may save one (save-memory.html), in headless Chromium and Firefox:
// the peak of the resident memory of all the browser's processes over its
// memory before, sampled every 50 ms, and whether the saved file is whole.
//   node bench/web/save-memory.mjs --puppeteer DIR [--sizes 256,1024] (MiB)
//        [--ways blob-parts,stream-blob,writable] [--browsers chrome,firefox]
// The ways blob-parts, stream-blob and writable save blocks made in the page;
// order-download, order-picked and order-picked-blocks save a real export's
// page through work.js's saveOrder: a download, the picked file (a private
// file system's file stands for it) by way of the worker's own file, or the
// picked file taking the worker's blocks. They need --dist (the page's
// folder) and --orders NAME: NAME.load and NAME.export, a photo's load order
// and an export order of its loaded picture (tests/web/worker/WorkOrderTool.cpp),
// whose page has --order-bytes bytes.
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

function options() {
  const given = { sizes: '256,1024', ways: 'blob-parts,stream-blob,writable', browsers: 'chrome,firefox' };
  const argv = process.argv.slice(2);
  for (let at = 0; at < argv.length; at += 2) {
    given[argv[at].replace(/^--/, '')] = argv[at + 1];
  }
  if (!given.puppeteer) {
    throw new Error('save-memory: --puppeteer is missing');
  }
  return given;
}

// The resident bytes of a process and all its descendants.
function treeResident(root) {
  const children = new Map();
  const resident = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      resident.set(Number(entry), Number(fields[21]) * 4096);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  const pending = [root];
  while (pending.length > 0) {
    const pid = pending.pop();
    total += resident.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

async function waitForFile(file, bytes, seconds) {
  for (let waited = 0; waited < seconds * 10; ++waited) {
    if (fs.existsSync(file) && fs.statSync(file).size === bytes) {
      return true;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

async function measure(given, browserName, address, downloads) {
  const puppeteer = createRequire(import.meta.url)(path.join(given.puppeteer, 'puppeteer-core'));
  const asRoot = process.getuid && process.getuid() === 0;
  const browser = await puppeteer.launch(
    browserName === 'firefox'
      ? {
          browser: 'firefox',
          executablePath: '/usr/bin/firefox-esr',
          headless: true,
          protocolTimeout: 900000,
          extraPrefsFirefox: {
            'browser.download.dir': downloads,
            'browser.download.folderList': 2,
            'browser.download.useDownloadDir': true,
            'browser.download.always_ask_before_handling_new_types': false,
          },
        }
      : { executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 900000, args: asRoot ? ['--no-sandbox'] : [] },
  );
  const results = [];
  try {
    const pid = browser.process().pid;
    for (const way of given.ways.split(',')) {
      if (way === 'writable' && browserName === 'firefox') {
        // Firefox has no file picker; its private file system is not what it saves to.
      }
      const sizes = way.startsWith('order') ? [Number(given['order-bytes']) / 1048576] : given.sizes.split(',').map(Number);
      for (const mib of sizes) {
        const page = await browser.newPage();
        if (browserName !== 'firefox') {
          const session = await page.createCDPSession();
          await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
        }
        await page.goto(address + '/save-memory.html' + (way.endsWith('-blocks') ? '?blocks' : ''));
        await new Promise((resolve) => setTimeout(resolve, 500));
        const before = treeResident(pid);
        let peak = before;
        const sampler = setInterval(() => (peak = Math.max(peak, treeResident(pid))), 50);
        const name = way.startsWith('order') ? 'order.html' : way + '-' + mib + '.html';
        const bytes = Math.round(mib * 1024 * 1024);
        const start = Date.now();
        let outcome;
        try {
          const saved = await page.evaluate((w, b, n) => self.save(w, b, n), way, bytes, name.replace(/\.html$/, ''));
          if (way === 'writable' || way.startsWith('order-picked')) {
            outcome = saved === bytes ? 'written' : 'written ' + saved + ' bytes';
          } else {
            outcome = (await waitForFile(path.join(downloads, name), bytes, 300)) ? 'saved' : 'not saved';
          }
        } catch (error) {
          outcome = 'failed: ' + error.message.split('\n')[0];
        }
        clearInterval(sampler);
        peak = Math.max(peak, treeResident(pid));
        results.push({ browser: browserName, way, mib, peakOverMiB: Math.round((peak - before) / 1048576), seconds: (Date.now() - start) / 1000, outcome });
        console.log(JSON.stringify(results[results.length - 1]));
        fs.rmSync(path.join(downloads, name), { force: true });
        await page.close().catch(() => {});
      }
    }
  } finally {
    await browser.close();
  }
  return results;
}

async function main() {
  const given = options();
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'mosaiku-save-memory-'));
  const files = {
    'save-memory.html': path.join(here, 'save-memory.html'),
    'mosaiku-worker.js': given.dist && path.join(given.dist, 'mosaiku-worker.js'),
    'work.js': given.dist && path.join(given.dist, 'work.js'),
    'order.load': given.orders && given.orders + '.load',
    'order.export': given.orders && given.orders + '.export',
  };
  const server = http.createServer((request, response) => {
    const file = files[path.basename(new URL(request.url, 'http://here').pathname)];
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': file.endsWith('.html') ? 'text/html' : 'text/javascript' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    for (const browserName of given.browsers.split(',')) {
      await measure(given, browserName, 'http://127.0.0.1:' + server.address().port, downloads);
    }
  } finally {
    server.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
