// The worker's side of web/page/work.js's messages, run once the module is up:
//   { type: 'order', bytes }  carry out an order (WorkMessages.h)
//   { type: 'hold', bytes }   hold a picture's segment for the orders that name it
// and back: { type: 'ready' }, then per order { type: 'progress', share }...,
// { type: 'block', bytes }... (an export's page) and { type: 'outcome', bytes }.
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
  const started = function () {
    self.onmessage = function (event) {
      const message = event.data;
      if (message.type === 'order') {
        call(Module._mosaiku_worker_carry_out, message.bytes);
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
