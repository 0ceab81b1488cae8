// Takes the page's screenshots (screenshots.sh says which).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [folder, dist, photo] = process.argv.slice(2);
const puppeteer = createRequire(path.join(process.env.MOSAIKU_PUPPETEER, 'package.json'))('puppeteer-core');
const browsers = { chrome: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr' };
const sizes = { desktop: { width: 1280, height: 800 }, phone: { width: 390, height: 844 } };
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const engine of Object.keys(browsers)) {
  const browser = await puppeteer.launch({
    browser: engine,
    executablePath: browsers[engine],
    headless: true,
    args: engine === 'chrome' && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
  try {
    for (const [name, size] of Object.entries(sizes)) {
      const page = await browser.newPage();
      await page.setViewport(size);
      await page.goto(pathToFileURL(path.join(dist, 'index.html')).href);
      await page.waitForSelector('html[data-ready="true"]');
      await page.keyboard.press('Escape');  // the prompt: No
      const bytes = fs.readFileSync(photo).toString('base64');
      await page.evaluate((fileName, base64) => {
        const file = new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], fileName);
        const data = new DataTransfer();
        data.items.add(file);
        const box = document.querySelector('[data-control="PictureBox"]');
        for (const type of ['dragenter', 'dragover', 'drop']) {
          box.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
        }
      }, path.basename(photo), bytes);
      await page.waitForFunction((title) => document.title === title, { timeout: 60000 },
        path.basename(photo));
      // Cell size 10, then a probe and the preview.
      await page.focus('[data-control="CellSizeTrackBar"] input');
      for (let step = 0; step < 9; ++step) await page.keyboard.press('ArrowRight');
      const box = await page.$('[data-control="PictureBox"]');
      const place = await box.boundingBox();
      await page.mouse.click(place.x + place.width * 0.55, place.y + place.height * 0.5);
      await page.mouse.click(place.x + place.width * 0.55, place.y + place.height * 0.5, { count: 2 });
      await page.waitForSelector('#preview:not([hidden])');
      await sleep(800);
      const file = path.join(folder, `web-page-${engine}-${name}.png`);
      await page.screenshot({ path: file });
      console.log(file);
      await page.close();
    }
  } finally {
    await browser.close();
  }
}
