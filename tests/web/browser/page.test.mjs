// The web page driven as a user drives it, in headless Chromium and Firefox,
// opened from disk: the prompt answered, a photo of every format dropped, a
// track bar moved with the keyboard, the page converted and saved, and the
// saved page compared with the Linux converter's byte for byte; the probe, the
// preview's canvas against the converter's --preview, its light page, matte
// and keep-transparent choices against the converter's options, the copied
// page against its mail page, a paste, Cancel, a broken file's error box
// against the converter's message, the page served over HTTP, and not one
// request beyond the page's own files. One browser start per engine.
//
//   node --test page.test.mjs   (run.sh sets the environment below)
//   MOSAIKU_WEB_DIST       the page's folder (dist/mosaiku-web)
//   MOSAIKU_CONVERTER      the Linux converter
//   MOSAIKU_PUPPETEER      puppeteer-core's folder
//   MOSAIKU_ENGINES        "chrome firefox" (the default), or one of them
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { decodePng } from './png.mjs';
import { makePhotos, photoPixel } from './photos.mjs';

const dist = path.resolve(process.env.MOSAIKU_WEB_DIST);
const converter = path.resolve(process.env.MOSAIKU_CONVERTER);
const puppeteer = createRequire(path.join(process.env.MOSAIKU_PUPPETEER, 'package.json'))('puppeteer-core');
const engines = (process.env.MOSAIKU_ENGINES || 'chrome firefox').split(/\s+/).filter(Boolean);
const browsers = { chrome: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr' };
const pageUrl = pathToFileURL(path.join(dist, 'index.html')).href;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'mosaiku-page-test-'));
after(() => fs.rmSync(work, { recursive: true, force: true }));
const photos = makePhotos(work);

function convert(...options) {
  return execFileSync(converter, ['--quiet', ...options], { maxBuffer: 256 * 1024 * 1024 });
}

function converterMessage(photo) {
  const run = spawnSync(converter, ['--quiet', '-o', path.join(work, 'refused.html'), photo]);
  assert.notEqual(run.status, 0, 'the converter must refuse the broken file');
  return run.stderr.toString().trim().replace(/^mosaiku-convert: /, '');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(what, check, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// Where the browser lets a page write a file as it is made (Chromium's save
// dialog), the file the user picks is one the test reads back (pickedFiles).
function answerSaveDialogs(tab) {
  return tab.evaluateOnNewDocument(() => {
    if (typeof self.showSaveFilePicker !== 'function') return;
    self.pickedFiles = [];
    self.showSaveFilePicker = async (options) => ({
      name: options.suggestedName,
      // A writable stream, as the picked file's is, with its write() too.
      async createWritable() {
        const blocks = [];
        const stream = new WritableStream({
          write(bytes) { blocks.push(new Blob([bytes])); },
          close() { self.pickedFiles.push({ name: options.suggestedName, blob: new Blob(blocks) }); },
        });
        stream.write = async (bytes) => {
          const writer = stream.getWriter();
          try {
            await writer.write(bytes);
          } finally {
            writer.releaseLock();
          }
        };
        return stream;
      },
    });
  });
}

// The page's folder served over HTTP on the loopback address, as any static
// server serves it.
function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.jpg': 'image/jpeg' };
  const server = http.createServer((request, response) => {
    const file = path.join(folder, path.normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)));
    if (!file.startsWith(folder) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

for (const engine of engines) {
  describe(`the page in ${engine}`, () => {
    let browser;
    let page;
    const downloads = path.join(work, `downloads-${engine}`);
    const requests = [];

    before(async () => {
      fs.mkdirSync(downloads);
      const chrome = engine === 'chrome';
      browser = await puppeteer.launch({
        browser: engine,
        executablePath: browsers[engine],
        headless: true,
        // Chromium keeps its sandbox except as root, where it cannot start with it.
        args: chrome && process.getuid() === 0 ? ['--no-sandbox'] : [],
        extraPrefsFirefox: {
          'browser.download.dir': downloads,
          'browser.download.folderList': 2,
          'browser.download.useDownloadDir': true,
          'browser.download.always_ask_before_handling_new_types': false,
          'browser.download.start_downloads_in_tmp_dir': false,
          'dom.events.asyncClipboard.clipboardItem': true,
        },
      });
      page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 800 });
      if (chrome) {
        const session = await page.createCDPSession();
        await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
        // The test reads the clipboard back as a program that pastes does.
        await session.send('Browser.grantPermissions',
          { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
      }
      await answerSaveDialogs(page);
      page.on('request', (request) => requests.push(request.url()));
      // A request the page's policy stopped is one the page tried.
      page.on('pageerror', (error) => requests.push(`page error: ${error.message}`));
      page.on('console', (message) => {
        if (/Refused to (load|connect|create|frame|send)|blocked the loading of a resource/i.test(message.text())) {
          requests.push(`refused: ${message.text()}`);
        }
      });
      await page.goto(pageUrl);
      await page.waitForSelector('html[data-ready="true"]');
    });

    after(async () => {
      if (browser) await browser.close();
    });

    // A test that failed half-way leaves no work running and no box open for the next.
    afterEach(async () => {
      for (let tries = 0; tries < 5 && await page.evaluate(() => Mosaiku.boxes.isOpen()); ++tries) {
        await page.evaluate(() => {
          const cancel = document.querySelector('#boxes .progress-box button');
          if (cancel) cancel.click();
        });
        await page.keyboard.press('Escape');
        await sleep(200);
      }
    });

    // The question or message box shown now: its caption and text.
    const box = () => page.evaluate(() => {
      const shown = document.querySelector('#boxes .question-box');
      return shown && { caption: shown.querySelector('.title').textContent,
                        text: shown.querySelector('.box-text').textContent };
    });
    const shownBox = (what) => until(what, box);
    const caption = () => page.evaluate(() => document.title);
    const text = (name) => page.$eval(`[data-control="${name}"]`, (element) => element.textContent);

    async function drop(photo, name = path.basename(photo)) {
      const bytes = fs.readFileSync(photo).toString('base64');
      await page.evaluate((fileName, base64) => {
        const file = new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], fileName);
        const data = new DataTransfer();
        data.items.add(file);
        const target = document.querySelector('[data-control="PictureBox"]');
        for (const type of ['dragenter', 'dragover', 'drop']) {
          target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
        }
      }, name, bytes);
    }

    // The page the browser saved since the last call, by the name it saved it as.
    async function savedPage() {
      if (engine === 'chrome') {
        const picked = await until('the saved page', () => page.evaluate(async () => {
          const file = self.pickedFiles.shift();
          return file && { name: file.name, bytes: Array.from(new Uint8Array(await file.blob.arrayBuffer())) };
        }));
        return { name: picked.name, bytes: Buffer.from(picked.bytes) };
      }
      const file = await until('the saved page', () => {
        const names = fs.readdirSync(downloads).filter((name) => !/\.(part|crdownload|tmp)$/.test(name));
        return names.length === 1 && names[0];
      });
      // Whole once its size stays put.
      let bytes = null;
      await until('the whole page', async () => {
        const now = fs.readFileSync(path.join(downloads, file));
        const same = bytes !== null && now.equals(bytes);
        bytes = now;
        if (!same) await sleep(100);
        return same;
      });
      fs.rmSync(path.join(downloads, file));
      return { name: file, bytes };
    }

    // No work running: the model gives the acting controls back when it ends.
    const idle = () => until('the work to end', () => page.evaluate(() =>
      !document.querySelector('[data-control="ConvertButton"]').disabled && !Mosaiku.boxes.isOpen()));

    async function load(photo) {
      await drop(photo);
      await until(`${path.basename(photo)} loaded`, async () => (await caption()) === path.basename(photo));
      await idle();
    }

    // A track bar moved from the keyboard to `position`, from its left end.
    async function moveBar(name, position) {
      await page.focus(`[data-control="${name}"] input`);
      await page.keyboard.press('Home');
      for (let step = 0; step < position; ++step) await page.keyboard.press('ArrowRight');
    }

    // The bars the tests convert at: cell size 3, spacing 1, padding 0.
    async function barsAtThreeOneZero() {
      await moveBar('CellSizeTrackBar', 2);
      await moveBar('SpacingTrackBar', 1);
      await moveBar('PaddingTrackBar', 0);
    }

    async function pressAlt(key) {
      await page.keyboard.down('Alt');
      await page.keyboard.press(key);
      await page.keyboard.up('Alt');
    }

    test('the prompt at start stands alone; No shows the form', async () => {
      const prompt = await shownBox('the prompt');
      assert.match(prompt.caption, /Tavrel/);
      assert.equal(await page.$eval('#desk', (desk) => desk.style.visibility), 'hidden');
      await page.keyboard.press('Escape');
      await until('the form', async () => (await box()) === null &&
        (await page.$eval('#desk', (desk) => desk.style.visibility)) === '');
      assert.equal(await caption(), 'Mosaiku Ver1.0');
      assert.match(await page.$eval('#privacy', (line) => line.textContent), /nothing is sent/);
      // Alt+A shows the prompt again; Enter answers its default, No.
      await pressAlt('a');
      assert.equal((await shownBox('the prompt again')).caption, prompt.caption);
      await page.keyboard.press('Enter');
      await until('the prompt answered', async () => (await box()) === null);
    });

    // Headless Firefox answers a file dialog with its cancel at once, before
    // the driver can choose a file in it.
    const noFileDialog = engine === 'firefox' && 'headless Firefox cancels every file dialog';
    test('Tab goes through the form in its keyboard order', async () => {
      await page.focus('[data-control="ConvertButton"]');
      const focused = () => page.evaluate(() => {
        const control = document.activeElement.closest('[data-control]');
        return control ? control.dataset.control : document.activeElement.tagName;
      });
      const order = [await focused()];
      for (let i = 0; i < 5; ++i) {
        await page.keyboard.press('Tab');
        order.push(await focused());
      }
      assert.deepEqual(order, ['ConvertButton', 'CellSizeTrackBar', 'LoadButton', 'SpacingTrackBar',
        'PaddingTrackBar', 'AboutButton']);
    });

    test('the load button\'s dialog loads the chosen photo', { skip: noFileDialog }, async () => {
      const [chooser] = await Promise.all([
        page.waitForFileChooser(),
        page.click('[data-control="LoadButton"]'),
      ]);
      await chooser.accept([photos.jpeg]);
      await until('the chosen photo', async () => (await caption()) === path.basename(photos.jpeg));
    });

    for (const format of ['jpeg', 'png', 'webp', 'heic', 'avif']) {
      test(`a dropped ${format} photo converts to the converter's page`, async () => {
        await load(photos[format]);
        // Cell size 1 -> 3 and spacing 0 -> 1 from the keyboard.
        await moveBar('CellSizeTrackBar', 2);
        await moveBar('SpacingTrackBar', 1);
        assert.equal(await text('CellSizeLabel'), '粗糙值: 3');
        assert.equal(await text('SpacingLabel'), '间距值: 1');
        await pressAlt('v');
        const question = await shownBox('the question after the export');
        assert.equal(question.caption, 'Brownser?');
        if (format === 'jpeg') {
          // While a box waits, a drop is refused as the desktop's modal boxes refuse it.
          await drop(photos.png);
          await sleep(300);
          assert.equal(await caption(), path.basename(photos.jpeg));
        }
        const saved = await savedPage();
        assert.equal(saved.name, 'Photo.html');
        const expected = convert('-c', '3', '-s', '1', '-o', '-', photos[format]);
        assert.ok(saved.bytes.equals(expected),
          `the saved page (${saved.bytes.length} bytes) differs from the converter's (${expected.length} bytes)`);
        await page.keyboard.press('Escape');  // No: the page is not opened
        await until('the question answered', async () => (await box()) === null);
      });
    }

    const labels = async () => [await text('RedLabel'), await text('GreenLabel'), await text('BlueLabel')];

    test('the picture box shows the photo, and a press probes the pixel shown under it', async () => {
      await load(photos.png);
      const shown = await page.evaluate(() => {
        const box = document.querySelector('[data-control="PictureBox"]');
        const visible = (element) => getComputedStyle(element).display !== 'none';
        return { photo: visible(box.querySelector('canvas')), startup: visible(box.querySelector('img')),
                 width: box.getBoundingClientRect().width, height: box.getBoundingClientRect().height };
      });
      assert.deepEqual([shown.photo, shown.startup], [true, false]);
      const place = await (await page.$('[data-control="PictureBox"]')).boundingBox();
      // Box pixel (195, 100), and its neighbours, show the picture's pixel stretched there.
      await page.mouse.click(place.x + 195.5, place.y + 100.5);
      const [red, green, blue] = photoPixel(Math.floor((195 * 61) / shown.width), Math.floor((100 * 43) / shown.height));
      assert.deepEqual(await labels(), [`Red=${red}`, `Green=${green}`, `Blue=${blue}`]);
      // A drag out past the right edge reads no pixel: 255 three times, the
      // labels' longest texts, as the bars' at their right ends; none is cut.
      await page.mouse.move(place.x + 100, place.y + 100);
      await page.mouse.down();
      await page.mouse.move(place.x + place.width + 40, place.y + 100, { steps: 4 });
      await page.mouse.up();
      assert.deepEqual(await labels(), ['Red=255', 'Green=255', 'Blue=255']);
      for (const bar of ['CellSizeTrackBar', 'SpacingTrackBar', 'PaddingTrackBar']) {
        await page.focus(`[data-control="${bar}"] input`);
        await page.keyboard.press('End');
      }
      assert.equal(await text('CellSizeLabel'), '粗糙值: 50');
      const cut = await page.$$eval('.label', (shown) =>
        shown.filter((label) => label.scrollWidth > label.clientWidth).map((label) => label.textContent));
      assert.deepEqual(cut, []);
    });

    test('the preview at 1:1 is the converter\'s --preview', async () => {
      await load(photos.png);
      await barsAtThreeOneZero();
      await page.click('[data-control="PictureBox"]', { count: 2 });
      await page.waitForSelector('#preview:not([hidden])');
      await page.click('#preview-options input[type="checkbox"]');  // 1:1
      await until('1:1', async () => (await page.$eval('#preview-zoom', (zoom) => zoom.textContent)) === '1:1');
      const drawn = await page.evaluate(() => {
        const canvas = document.getElementById('preview-canvas');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return { width: canvas.width, height: canvas.height, pixels: Array.from(pixels),
                 ratio: devicePixelRatio };
      });
      assert.equal(drawn.ratio, 1);
      const previewFile = path.join(work, 'preview.png');
      convert('-c', '3', '-s', '1', '-o', path.join(work, 'previewed.html'), '--preview', previewFile,
        photos.png);
      const expected = decodePng(fs.readFileSync(previewFile));
      assert.ok(drawn.width >= expected.width && drawn.height >= expected.height,
        'the preview shows the whole small page');
      for (let y = 0; y < expected.height; ++y) {
        for (let x = 0; x < expected.width; ++x) {
          const at = (y * expected.width + x) * 4;
          const shown = (y * drawn.width + x) * 4;
          const pixel = (list, i) => `${list[i]},${list[i + 1]},${list[i + 2]}`;
          if (pixel(drawn.pixels, shown) !== pixel(expected.rgba, at)) {
            assert.fail(`page pixel (${x}, ${y}) is ${pixel(drawn.pixels, shown)} in the preview, ` +
                        `${pixel(expected.rgba, at)} in --preview`);
          }
        }
      }
      // A press on the page probes the page's pixel there, a cell's colour.
      const canvas = await (await page.$('#preview-scroller')).boundingBox();
      const [x, y] = [42, 30];  // the middle of a cell
      await page.mouse.click(canvas.x + x + 0.5, canvas.y + y + 0.5);
      const at = (y * expected.width + x) * 4;
      assert.deepEqual(await labels(), [`Red=${expected.rgba[at]}`, `Green=${expected.rgba[at + 1]}`,
        `Blue=${expected.rgba[at + 2]}`]);
    });

    // The preview's choices, and the page the convert button then writes.
    async function convertedPage() {
      await pressAlt('v');
      await shownBox('the question after the export');
      const saved = await savedPage();
      await page.keyboard.press('Escape');
      await until('the question answered', async () => (await box()) === null);
      return saved.bytes;
    }
    const option = (index) => `#preview-options label:nth-of-type(${index}) input`;

    test('the preview\'s light page, matte and keep-transparent choices write the converter\'s pages', async () => {
      await load(photos.png);
      await barsAtThreeOneZero();
      if (await page.$('#preview[hidden]')) await page.click('[data-control="PictureBox"]', { count: 2 });
      await page.waitForSelector('#preview:not([hidden])');
      // The light page at tolerance 2.5.
      await page.click(option(2));
      await page.click(option(2) + ' + input', { count: 3 });
      await page.keyboard.type('2.5');
      await page.keyboard.press('Enter');
      await idle();
      let expected = convert('-c', '3', '-s', '1', '--light', '--tolerance', '2.5', '-o', '-', photos.png);
      assert.ok((await convertedPage()).equals(expected), 'the light page');
      await page.click(option(2));  // back to the page of today
      // A matte typed and ended with Enter, then transparency kept.
      await page.click(option(3), { count: 3 });
      await page.keyboard.type('#336699');
      await page.keyboard.press('Enter');
      await idle();
      expected = convert('-c', '3', '-s', '1', '--matte', '#336699', '-o', '-', photos.png);
      assert.ok((await convertedPage()).equals(expected), 'the page over the matte');
      await page.click(option(4));
      await idle();
      expected = convert('-c', '3', '-s', '1', '--matte', '#336699', '--keep-transparent', '-o', '-', photos.png);
      assert.ok((await convertedPage()).equals(expected), 'the page with its transparent cells kept');
      // The preview (at 1:1 since the test before) draws a cell without a
      // colour over its checkerboard: the first cell, of transparent pixels.
      const firstCell = await page.evaluate(() => Array.from(document.getElementById('preview-canvas')
        .getContext('2d').getImageData(10, 10, 1, 1).data));
      assert.ok(['204,204,204,255', '153,153,153,255'].includes(firstCell.join()), `first cell ${firstCell}`);
      // Back to the defaults for the tests after.
      await page.click(option(4));
      await idle();
      await page.click(option(3), { count: 3 });
      await page.keyboard.type('#FFFFFF');
      await page.keyboard.press('Enter');
      await idle();
    });

    test('Ctrl+C puts the mail page\'s table and its picture on the clipboard', async () => {
      await barsAtThreeOneZero();
      await page.evaluate(() => {
        // What the page hands the browser's clipboard, as it hands it.
        const write = navigator.clipboard.write.bind(navigator.clipboard);
        navigator.clipboard.write = async (items) => {
          const offered = {};
          for (const item of items) {
            for (const type of item.types) {
              const blob = await item.getType(type);
              offered[type] = Array.from(new Uint8Array(await blob.arrayBuffer()));
            }
          }
          self.copiedToClipboard = offered;
          return write(items).catch(() => {});
        };
      });
      await page.focus('[data-control="ConvertButton"]');
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      const copied = await until('the copy', () => page.evaluate(() => self.copiedToClipboard));
      const mailPng = path.join(work, 'mail.png');
      const mail = convert('--mail', '-c', '3', '-s', '1', '-o', '-', '--preview', mailPng, photos.png);
      const head = Buffer.from('<html><header><title>Quenby</title></header><body>\r\n');
      const end = Buffer.from('</body></html>\r\n');
      assert.ok(mail.subarray(0, head.length).equals(head), 'the mail page\'s frame');
      const table = mail.subarray(head.length, mail.length - end.length);
      assert.ok(Buffer.from(copied['text/html']).equals(table), 'text/html is the mail page\'s table');
      const picture = decodePng(Buffer.from(copied['image/png']));
      const expected = decodePng(fs.readFileSync(mailPng));
      assert.equal(`${picture.width}x${picture.height}`, `${expected.width}x${expected.height}`);
      assert.ok(picture.rgba.equals(expected.rgba), 'image/png is the converter\'s --preview');
      assert.match(await page.$eval('[data-control="StatusBar"] span', (panel) => panel.textContent),
        /^Page copied/);
      if (engine === 'chrome') {
        // What a program that pastes finds: Chromium writes the markup again
        // (quoted attributes, a colgroup) and the picture too, pixel for pixel.
        const onClipboard = await page.evaluate(async () => {
          const found = {};
          for (const item of await navigator.clipboard.read()) {
            for (const type of item.types) {
              found[type] = Array.from(new Uint8Array(await (await item.getType(type)).arrayBuffer()));
            }
          }
          return found;
        });
        const cells = (bytes) => (Buffer.from(bytes).toString('latin1').match(/<td /g) || []).length;
        assert.equal(cells(onClipboard['text/html']), cells(table), 'the table\'s cells on the clipboard');
        assert.ok(decodePng(Buffer.from(onClipboard['image/png'])).rgba.equals(expected.rgba),
          'the picture on the clipboard');
      }
    });

    // Firefox gives a paste event made by a script no data of its own.
    const noMadePaste = engine === 'firefox' && 'Firefox empties a made paste event';
    test('a picture pasted with Ctrl+V converts as its file does', { skip: noMadePaste }, async () => {
      await barsAtThreeOneZero();
      const bytes = fs.readFileSync(photos.webp).toString('base64');
      await page.focus('[data-control="ConvertButton"]');
      await page.evaluate((base64) => {
        const data = new DataTransfer();
        data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'image.webp',
          { type: 'image/webp' }));
        document.activeElement.dispatchEvent(new ClipboardEvent('paste',
          { clipboardData: data, bubbles: true, cancelable: true }));
      }, bytes);
      await until('the pasted picture', async () => (await caption()) === 'Picture pasted from the clipboard');
      await idle();
      const expected = convert('-c', '3', '-s', '1', '-o', '-', photos.webp);
      assert.ok((await convertedPage()).equals(expected));
    });

    test('Yes opens the saved page, and the about page from the prompt, in new tabs', async () => {
      const opened = (what, test) => until(`a tab with ${what}`, async () =>
        (await browser.pages()).find((tab) => tab !== page && test(tab.url())));
      await pressAlt('v');
      await shownBox('the question after the export');
      await savedPage();
      const pageTab = opened('the saved page', (url) => url.startsWith('blob:'));
      await page.keyboard.press('Enter');  // Yes, the default after a small page
      const shown = await pageTab;
      await until('the saved page shown', () => shown.evaluate(() => document.querySelectorAll('td').length));
      await shown.close();
      await pressAlt('a');
      await shownBox('the prompt');
      const aboutTab = opened('the about page', (url) => url.endsWith('/about.html'));
      await page.click('#boxes .box-buttons button[data-answer="true"]');
      await (await aboutTab).close();
    });

    test('leaving during a long copy is asked and stops nothing; Cancel stops it, and nothing is copied', async () => {
      // A large photo's page at cell size 1 takes the worker seconds to copy.
      await load(photos.large);
      await moveBar('CellSizeTrackBar', 0);
      await page.evaluate(() => { self.copiedToClipboard = undefined; });
      await page.focus('[data-control="ConvertButton"]');
      await page.keyboard.down('Control');
      await page.keyboard.press('c');
      await page.keyboard.up('Control');
      await page.waitForSelector('#boxes .progress-box button', { timeout: 20000 });
      assert.equal(await page.$eval('[data-control="ConvertButton"]', (button) => button.disabled), true,
        'the controls are held while the work runs');
      // Leaving now is asked; a user who stays finds the work still running.
      const leavingAsked = await page.evaluate(() => {
        const leaving = new Event('beforeunload', { cancelable: true });
        dispatchEvent(leaving);
        return leaving.defaultPrevented;
      });
      assert.equal(leavingAsked, true, 'leaving during work is asked');
      // A stop would have ended the worker within about 0.15 s.
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.notEqual(await page.$('#boxes .progress-box button'), null, 'the work goes on');
      await page.click('#boxes .progress-box button');
      await idle();
      assert.equal(await box(), null, 'nothing asked after a cancelled copy');
      assert.equal(await page.evaluate(() => self.copiedToClipboard), undefined);
      assert.doesNotMatch(await page.$eval('[data-control="StatusBar"] span', (panel) => panel.textContent),
        /^Page copied/);
    });

    test('a broken file\'s error box says what the converter says', async () => {
      const shownBefore = await caption();
      await drop(photos.bad);
      const error = await shownBox('the error box');
      assert.equal(error.caption, 'Mosaiku V1.0');
      assert.equal(error.text, converterMessage(photos.bad));
      await page.keyboard.press('Enter');
      await until('the error box closed', async () => (await box()) === null);
      assert.equal(await caption(), shownBefore, 'the photo before stays');
    });

    test('served over HTTP, the page converts a photo as from disk', async () => {
      const server = await serve(dist);
      const served = await browser.newPage();
      try {
        await answerSaveDialogs(served);
        await served.goto(`http://127.0.0.1:${server.address().port}/index.html`);
        await served.waitForSelector('html[data-ready="true"]');
        await served.keyboard.press('Escape');
        const bytes = fs.readFileSync(photos.jpeg).toString('base64');
        await served.evaluate((base64) => {
          const data = new DataTransfer();
          data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], 'photo.jpg'));
          document.querySelector('[data-control="PictureBox"]').dispatchEvent(
            new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
        }, bytes);
        await served.waitForFunction(() => document.title === 'photo.jpg');
        await served.keyboard.down('Alt');
        await served.keyboard.press('v');
        await served.keyboard.up('Alt');
        await served.waitForSelector('#boxes .question-box', { timeout: 20000 });
        const saved = await (engine === 'chrome'
          ? until('the saved page', () => served.evaluate(async () => {
            const file = self.pickedFiles.shift();
            return file && Array.from(new Uint8Array(await file.blob.arrayBuffer()));
          })).then((list) => Buffer.from(list))
          : savedPage().then((file) => file.bytes));
        // The bars of a new page are where the form starts them.
        assert.ok(saved.equals(convert('-o', '-', photos.jpeg)), 'the served page\'s Photo.html');
      } finally {
        await served.close();
        server.close();
      }
    });

    test('nothing is asked for but the page\'s own files', () => {
      const own = pathToFileURL(dist).href + '/';
      const foreign = requests.filter((url) => !url.startsWith(own) && !/^(data|blob):/.test(url));
      assert.deepEqual(foreign, []);
      // Chromium reports the page's own files too (Firefox reports only the
      // requests it sends out): the watch saw the page load.
      if (engine === 'chrome') assert.ok(requests.some((url) => url.endsWith('/index.html')));
    });
  });
}
