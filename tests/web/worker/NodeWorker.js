// A browser's Worker, as far as web/page/work.js uses it, for node: the
// worker's script (mosaiku-worker.js, the page's own file) runs on a node
// worker thread that offers it what a Web Worker's global scope offers it.
'use strict';
const { Worker: ThreadWorker, isMainThread, parentPort, workerData } = require('worker_threads');

if (isMainThread) {
  class Worker {
    constructor() {
      this.onmessage = null;
      this.onerror = null;
      this._thread = new ThreadWorker(__filename, {
        workerData: { script: '(' + self.mosaikuWorkerScript.toString() + ')();' },
      });
      this._thread.on('message', (data) => this.onmessage && this.onmessage({ data }));
      this._thread.on('error', (error) => {
        if (this.onerror) {
          this.onerror({ message: error.message, preventDefault() {} });
        }
      });
    }
    postMessage(message, transfer) {
      this._thread.postMessage(message, transfer);
    }
    terminate() {
      this._thread.terminate();
    }
  }
  module.exports = { Worker };
} else {
  globalThis.self = globalThis;
  globalThis.importScripts = () => {};
  globalThis.location = { href: 'blob:mosaiku-worker' };
  globalThis.postMessage = (message, transfer) => parentPort.postMessage(message, transfer);
  parentPort.on('message', (data) => self.onmessage && self.onmessage({ data }));
  // eslint-disable-next-line no-eval
  (0, eval)(workerData.script);
}
