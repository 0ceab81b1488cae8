// Writes a WebAssembly module into a script as base64, so that a page opened
// from disk (where a browser fetches no file) has its module's bytes:
//   node EmbedWasm.js MODULE.wasm OUTPUT.js
'use strict';
const fs = require('fs');
const [, , wasm, output] = process.argv;
const text = fs.readFileSync(wasm).toString('base64');
fs.writeFileSync(output, `// The page module's WebAssembly, made by the build.\n` +
  `var Mosaiku = self.Mosaiku || (self.Mosaiku = {});\nMosaiku.pageWasm = '${text}';\n`);
