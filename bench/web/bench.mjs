// The web page's conversion against the native converter, on one core: 12 MP
// baseline and progressive JPEGs made here, at cell sizes 1, 10 and 50, in
// headless Chromium and Firefox (Debian's). The page's conversion is the
// worker's export order of the loaded picture, its page streamed out to the
// page in blocks; the native one is `mosaiku-convert -c N -o page.html
// photo.jpg`, decode included. Run by bench/web/run.sh, which installs
// puppeteer-core and builds what is missing.
//   node bench/web/bench.mjs --puppeteer DIR --dist DIR --converter FILE --work-order FILE
//        [--core N] [--runs N] [--browsers chrome,firefox] [--json FILE]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');

function options() {
  const given = {
    core: String(os.cpus().length - 1),
    runs: '5',
    browsers: 'chrome,firefox',
    json: '',
  };
  const argv = process.argv.slice(2);
  for (let at = 0; at < argv.length; at += 2) {
    given[argv[at].replace(/^--/, '').replace(/-(\w)/g, (_, c) => c.toUpperCase())] = argv[at + 1];
  }
  for (const needed of ['puppeteer', 'dist', 'converter', 'workOrder']) {
    if (!given[needed]) {
      throw new Error('bench: --' + needed + ' is missing');
    }
  }
  given.runs = Number(given.runs);
  return given;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

function run(program, args, where) {
  const done = spawnSync(program, args, { cwd: where, stdio: ['ignore', 'ignore', 'pipe'] });
  if (done.status !== 0) {
    throw new Error(program + ' ' + args.join(' ') + ' failed: ' + done.stderr);
  }
}

// A 12 MP photo: smooth waves of colour with a little grain, about what a
// camera's JPEG at quality 90 holds, written as PPM for cjpeg.
function makePhoto(folder) {
  const width = 4000;
  const height = 3000;
  const head = Buffer.from('P6\n' + width + ' ' + height + '\n255\n');
  const pixels = Buffer.alloc(width * height * 3);
  let seed = 12345;
  const grain = () => {
    seed = (seed * 1103515245 + 12345) >>> 0;
    return (seed >>> 24) % 9 - 4;
  };
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = 3 * (y * width + x);
      const wave = Math.sin(x / 97 + Math.sin(y / 131) * 3);
      pixels[at] = Math.max(0, Math.min(255, 128 + 100 * wave + grain()));
      pixels[at + 1] = Math.max(0, Math.min(255, 128 + 90 * Math.cos(y / 53 - x / 211) + grain()));
      pixels[at + 2] = Math.max(0, Math.min(255, (x * 255) / width + grain()));
    }
  }
  const ppm = path.join(folder, 'photo.ppm');
  fs.writeFileSync(ppm, Buffer.concat([head, pixels]));
  run('cjpeg', ['-quality', '90', '-outfile', 'baseline.jpg', ppm], folder);
  run('cjpeg', ['-quality', '90', '-progressive', '-outfile', 'progressive.jpg', ppm], folder);
  fs.rmSync(ppm);
  return ['baseline', 'progressive'];
}

function timeNative(given, folder, photo, cellSize) {
  const times = [];
  for (let at = 0; at <= given.runs; ++at) {
    const start = process.hrtime.bigint();
    run('taskset', ['-c', given.core, given.converter, '-q', '-c', String(cellSize), '-o', 'native.html', photo + '.jpg'], folder);
    const took = Number(process.hrtime.bigint() - start) / 1e6;
    if (at > 0) {
      times.push(took); // the first run warms the file cache
    }
  }
  const bytes = fs.statSync(path.join(folder, 'native.html')).size;
  fs.rmSync(path.join(folder, 'native.html'));
  return { times, bytes };
}

// The orders the page would send: made by the page's side of the messages
// (work-order), the picture loaded by the page's worker under node.
function makeOrders(given, folder, photo, cellSizes) {
  const node = ['--no-experimental-fetch'];
  const tool = (...args) => run('node', [...node, given.workOrder, ...args], folder);
  tool('load', photo + '.jpg', photo + '.load');
  run('node', [...node, path.join(repo, 'tests/web/worker/RunOrders.js'), given.dist, photo + '.load', photo + '.loaded', '-'], folder);
  for (const cellSize of cellSizes) {
    const name = photo + '-' + cellSize;
    tool('exports', photo + '.loaded', String(cellSize), '0', '0', '-', '/pages/Photo.html', name + '.whole', name + '.held');
  }
}

function serve(folders) {
  const types = { '.html': 'text/html', '.js': 'text/javascript' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://here').pathname).slice(1);
    for (const folder of folders) {
      const file = path.join(folder, path.basename(name));
      if (fs.existsSync(file)) {
        response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
        fs.createReadStream(file).pipe(response);
        return;
      }
    }
    response.writeHead(404).end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser on the one core, through a wrapper: puppeteer passes its own
// arguments after the program's name.
function pinnedBrowser(given, folder, program) {
  const wrapper = path.join(folder, path.basename(program) + '-on-one-core');
  fs.writeFileSync(wrapper, '#!/bin/sh\nexec taskset -c ' + given.core + ' ' + program + ' "$@"\n', { mode: 0o755 });
  return wrapper;
}

async function timePage(given, folder, browserName, address, cases) {
  const puppeteer = createRequire(import.meta.url)(path.join(given.puppeteer, 'puppeteer-core'));
  const asRoot = process.getuid && process.getuid() === 0;
  const launch =
    browserName === 'firefox'
      ? { browser: 'firefox', executablePath: pinnedBrowser(given, folder, '/usr/bin/firefox-esr'), headless: true }
      : {
          executablePath: pinnedBrowser(given, folder, '/usr/bin/chromium'),
          headless: true,
          args: asRoot ? ['--no-sandbox'] : [],
        };
  const browser = await puppeteer.launch({ ...launch, protocolTimeout: 600000 });
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.error(browserName + ': ' + error.message));
    await page.goto(address + '/bench.html');
    return await page.evaluate((c, runs) => self.runBench(c, runs), cases, given.runs);
  } finally {
    await browser.close();
  }
}

async function main() {
  const given = options();
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mosaiku-web-bench-'));
  try {
    const cellSizes = [1, 10, 50];
    const photos = makePhoto(folder);
    const native = {};
    const cases = [];
    for (const photo of photos) {
      makeOrders(given, folder, photo, cellSizes);
      for (const cellSize of cellSizes) {
        const name = photo + '-' + cellSize;
        native[name] = timeNative(given, folder, photo, cellSize);
        cases.push({ name, load: cellSize === cellSizes[0] ? photo + '.load' : null, whole: name + '.whole', held: name + '.held' });
      }
    }
    const server = await serve([given.dist, here, folder]);
    const address = 'http://127.0.0.1:' + server.address().port;
    const report = { core: given.core, runs: given.runs, cases: {} };
    for (const browserName of given.browsers.split(',')) {
      for (const result of await timePage(given, folder, browserName, address, cases)) {
        const mine = native[result.name];
        if (result.bytes !== mine.bytes) {
          throw new Error(result.name + ': the page has ' + result.bytes + ' bytes, the native one ' + mine.bytes);
        }
        const entry = (report.cases[result.name] ||= { nativeMs: median(mine.times), bytes: mine.bytes });
        entry[browserName] = {
          exportMs: median(result.exports),
          firstExportMs: result.first,
          loadMs: result.load ? median(result.load) : undefined,
          ratio: median(result.exports) / entry.nativeMs,
        };
      }
      // The photo's load, timed once per photo, is part of every cell size's conversion.
      for (const [name, entry] of Object.entries(report.cases)) {
        const photo = name.split('-')[0];
        const loadMs = report.cases[photo + '-' + cellSizes[0]][browserName].loadMs;
        const timed = entry[browserName];
        timed.photoLoadMs = loadMs;
        timed.withLoadRatio = (loadMs + timed.exportMs) / entry.nativeMs;
      }
    }
    server.close();
    print(report, given.browsers.split(','));
    if (given.json) {
      fs.writeFileSync(given.json, JSON.stringify(report, null, 2) + '\n');
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

function print(report, browsers) {
  console.log('one core (taskset -c ' + report.core + '), median of ' + report.runs + ' runs, ms');
  console.log('export: the worker\'s export order of the loaded picture; +load: with the photo\'s load before it');
  const head = ['case', 'page MB', 'native', ...browsers.flatMap((b) => [b + ' export', 'ratio', '+load', 'ratio'])];
  console.log(head.join('\t'));
  for (const [name, entry] of Object.entries(report.cases)) {
    const row = [name, (entry.bytes / 1e6).toFixed(1), entry.nativeMs.toFixed(0)];
    for (const b of browsers) {
      const t = entry[b];
      row.push(t.exportMs.toFixed(0), t.ratio.toFixed(2), (t.photoLoadMs + t.exportMs).toFixed(0), t.withLoadRatio.toFixed(2));
    }
    console.log(row.join('\t'));
  }
  for (const b of browsers) {
    const loads = Object.entries(report.cases).filter(([, e]) => e[b].loadMs !== undefined);
    console.log(b + ': the load of the photo ' + loads.map(([n, e]) => n.split('-')[0] + ' ' + e[b].loadMs.toFixed(0)).join(', ') +
      '; the first export (picture sent whole) ' + Object.entries(report.cases).map(([n, e]) => n + ' ' + e[b].firstExportMs.toFixed(0)).join(', '));
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
