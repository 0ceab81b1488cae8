// The worker's side of web/page/work.js's messages, run once the module is up:
//   { type: 'order', bytes, spool }  carry out an order (WorkMessages.h); an
//       export's page is written to the file `spool` of the origin's private
//       file system where it is given and can be opened
//   { type: 'hold', bytes }   hold a picture's segment for the orders that name it
// and back: { type: 'ready' }, then per order { type: 'progress', share }...,
// { type: 'block', bytes }... (an export's page, where it is not spooled) and
// { type: 'outcome', bytes, spooled }, or { type: 'crashed', message } where
// the module itself broke.
(function () {
  const call = function (entry, bytes) {
    const at = Module._malloc(Math.max(1, bytes.length));
    if (at === 0) {
      throw new Error('Not enough memory for a message of ' + bytes.length + ' bytes');
    }
    try {
      HEAPU8.set(bytes, at);
      entry(at, bytes.length);
    } finally {
      Module._free(at);
    }
  };
  // A file of the origin's private file system, emptied, open for writing
  // from here at once; null where the browser gives none (a page opened from
  // disk in Chromium, a private window).
  const openSpool = async function (name) {
    try {
      const folder = await navigator.storage.getDirectory();
      const file = await folder.getFileHandle(name, { create: true });
      const handle = await file.createSyncAccessHandle();
      handle.truncate(0);
      return handle;
    } catch (error) {
      return null;
    }
  };
  const started = function () {
    self.onmessage = async function (event) {
      const message = event.data;
      if (message.type === 'order') {
        // work.js sends nothing more until the outcome: nothing overtakes this order.
        Module.pageSpool = message.spool ? await openSpool(message.spool) : null;
        try {
          call(Module._mosaiku_worker_carry_out, message.bytes);
        } catch (error) {
          // Not the order's failure (that is in its outcome) but the module's:
          // work.js starts another worker.
          postMessage({ type: 'crashed', message: String((error && error.message) || error) });
        } finally {
          if (Module.pageSpool) {
            Module.pageSpool.close(); // no page was written to it
            Module.pageSpool = null;
          }
        }
      } else if (message.type === 'hold') {
        call(Module._mosaiku_worker_hold, message.bytes);
      }
    };
    postMessage({ type: 'ready' });
  };
  if (runtimeInitialized) {
    started();
  } else {
    Module.onRuntimeInitialized = started;
  }
})();
