// The photos of the browser tests, made in the test: one small picture (a few
// thousand cells at cell size 1) as JPEG (cjpeg), PNG (written here, with
// transparent pixels), WebP (cwebp), HEIC and AVIF (heif-enc), and a file
// that is none of them.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { encodePng } from './png.mjs';

export const photoWidth = 61;
export const photoHeight = 43;

// Smooth colours with a few hard edges, and a corner of transparent pixels:
// the colour and alpha of pixel (x, y).
export function photoPixel(x, y) {
  const band = Math.floor(x / 13) % 2;
  return [(x * 4 + y) & 255, band ? 220 - y * 3 : y * 5, (x * y) & 255, x < 6 && y < 6 ? 0 : 255];
}

function pixels() {
  const rgba = Buffer.alloc(photoWidth * photoHeight * 4);
  for (let y = 0; y < photoHeight; ++y) {
    for (let x = 0; x < photoWidth; ++x) rgba.set(photoPixel(x, y), (y * photoWidth + x) * 4);
  }
  return rgba;
}

export function makePhotos(folder) {
  const rgba = pixels();
  const made = {};
  const named = (name) => path.join(folder, name);
  fs.writeFileSync(named('photo.png'), encodePng(photoWidth, photoHeight, rgba));
  made.png = named('photo.png');
  const opaque = named('opaque.png');
  fs.writeFileSync(opaque, encodePng(photoWidth, photoHeight, rgba, false));
  const ppm = Buffer.concat([Buffer.from(`P6 ${photoWidth} ${photoHeight} 255\n`),
    Buffer.from(Array.from({ length: photoWidth * photoHeight * 3 },
      (_, i) => rgba[Math.floor(i / 3) * 4 + (i % 3)]))]);
  fs.writeFileSync(named('photo.ppm'), ppm);
  made.jpeg = named('photo.jpg');
  fs.writeFileSync(made.jpeg, execFileSync('cjpeg', ['-quality', '90', named('photo.ppm')]));
  made.webp = named('photo.webp');
  execFileSync('cwebp', ['-quiet', '-q', '80', made.png, '-o', made.webp]);
  made.heic = named('photo.heic');
  execFileSync('heif-enc', ['--quality', '70', '-o', made.heic, opaque], { stdio: 'ignore' });
  made.avif = named('photo.avif');
  execFileSync('heif-enc', ['-A', '--quality', '70', '-o', made.avif, made.png], { stdio: 'ignore' });
  // A photo whose page at cell size 1 takes the worker seconds to write.
  const [largeWidth, largeHeight] = [3000, 2000];
  const large = Buffer.alloc(largeWidth * largeHeight * 3);
  for (let i = 0; i < large.length; ++i) large[i] = (i * 7 + (i >> 11)) & 255;
  fs.writeFileSync(named('large.ppm'), Buffer.concat([Buffer.from(`P6 ${largeWidth} ${largeHeight} 255\n`), large]));
  made.large = named('large.jpg');
  fs.writeFileSync(made.large, execFileSync('cjpeg', ['-quality', '80', named('large.ppm')],
    { maxBuffer: 64 * 1024 * 1024 }));
  made.bad = named('broken.jpg');
  // A JPEG's first bytes and then nothing a decoder can use.
  fs.writeFileSync(made.bad, Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.alloc(40, 7)]));
  return made;
}
