// work.js: the page's long work, carried out by Mosaiku's worker (a
// WebAssembly module in a Web Worker), so that the page stays live.
//
// A plain script (no module: a page opened from disk may load scripts, not
// modules). Load the worker's script first, then this one:
//   <script src="mosaiku-worker.js"></script>
//   <script src="work.js"></script>
// It defines one global, MosaikuWork:
//
//   const work = new MosaikuWork();
//     Starts the worker. One worker carries out one order at a time, in the
//     order they were handed over; the others wait.
//
//   work.run(orderBytes, { onProgress, onBlock, signal }) -> Promise<Result>
//     orderBytes: a Uint8Array made by web::OrderBytes (web/src/WorkMessages.h).
//       Every order made must be handed over, in the order it was made: the
//       worker holds the last picture sent whole, and later orders name it.
//       A Uint8Array that is its whole buffer is transferred (left empty).
//     onProgress(share): the share done, 0 to 1, as the work goes.
//     onBlock(bytes): an export's page, block by block (Uint8Array) as it is
//       written; without it, the blocks are gathered into Result.page.
//     signal: an AbortSignal that cancels the order.
//     Result: { outcome: Uint8Array (web::OutcomeFromBytes reads it),
//               page: Blob of an export's page (text/html), or null }.
//     Never rejects for the work's own failures: those are in the outcome.
//
//   work.cancel()
//     Cancels every order handed over: each resolves with a cancelled
//     outcome. An order running is stopped by ending the worker, which is
//     started again (holding the last picture sent whole, as before).
//
//   work.saveOrder(orderBytes, suggestedName, { pageBytes, onProgress, signal })
//     -> Promise<{ outcome, saved }>
//     Carries out an export order and saves its page without holding it
//     whole where the browser allows: to the file the user picks in the save
//     dialog (showSaveFilePicker, Chromium), written as it is made; elsewhere
//     (Firefox, Safari, phones) as a download of at most
//     MosaikuWork.largestDownload bytes. pageBytes (the page's size, from its
//     facts) past that is refused before anything is written: the promise
//     rejects with a MosaikuSaveRefused error whose message says why. Call it
//     straight from the user's click: the save dialog needs the click.
//     saved: 'file' (written to the picked file), 'download', or null (the
//     dialog was closed, the work failed or was cancelled: the outcome says).
//
//   MosaikuWork.outcomeOf(status, message) -> Uint8Array
//     An outcome's bytes made here (status 'cancelled' or 'failed'), as the
//     worker would make them.
(function () {
  'use strict';

  const kOutcomeMagic = [0x4d, 0x4b, 0x57, 0x52]; // 'MKWR'
  const kStatus = { done: 0, cancelled: 1, failed: 2 };
  const kWholePicture = 1;
  const kPictureSegmentStart = 5;
  const kPicturePixelsStart = 18;

  // The largest page a download may be made of where no file can be written
  // as the page is made: the page is gathered by the browser before it is
  // saved. See docs/web.md for how it was measured.
  const kLargestDownload = 1536 * 1024 * 1024;

  function outcomeOf(status, message) {
    const text = new TextEncoder().encode(message || '');
    const bytes = new Uint8Array(4 + 1 + 8 + text.length + 1);
    bytes.set(kOutcomeMagic, 0);
    bytes[4] = kStatus[status];
    const view = new DataView(bytes.buffer);
    view.setUint32(5, text.length, true);
    view.setUint32(9, 0, true);
    bytes.set(text, 13);
    bytes[13 + text.length] = 0; // no result
    return bytes;
  }

  function outcomeStatus(bytes) {
    return bytes.length > 4 ? Object.keys(kStatus).find((name) => kStatus[name] === bytes[4]) : 'failed';
  }

  // The bytes of the picture an order carries whole (its segment, which the
  // worker holds), or null.
  function wholePictureSegment(order) {
    if (order.length < kPicturePixelsStart || order[kPictureSegmentStart] !== kWholePicture) {
      return null;
    }
    const view = new DataView(order.buffer, order.byteOffset, order.byteLength);
    const length = view.getUint32(10, true) + view.getUint32(14, true) * 2 ** 32;
    return order.subarray(kPictureSegmentStart, kPicturePixelsStart + length);
  }

  function workerUrl() {
    if (typeof self.mosaikuWorkerScript !== 'function') {
      throw new Error('mosaiku-worker.js is not loaded');
    }
    const text = '(' + self.mosaikuWorkerScript.toString() + ')();';
    return URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
  }

  class MosaikuSaveRefused extends Error {
    constructor(message) {
      super(message);
      this.name = 'MosaikuSaveRefused';
    }
  }

  class MosaikuWork {
    constructor() {
      this._url = workerUrl();
      this._waiting = []; // jobs not yet handed to the worker
      this._running = null; // the job the worker carries out
      this._held = null; // the last picture sent whole, as a Blob
      this._failure = null; // why the worker cannot start
      this._start();
    }

    run(orderBytes, options) {
      const job = {
        order: orderBytes,
        onProgress: (options && options.onProgress) || null,
        onBlock: (options && options.onBlock) || null,
        blocks: [],
        signal: (options && options.signal) || null,
      };
      const promise = new Promise((resolve) => {
        job.resolve = resolve;
      });
      if (job.signal) {
        if (job.signal.aborted) {
          return Promise.resolve({ outcome: outcomeOf('cancelled'), page: null });
        }
        job.signal.addEventListener('abort', () => this._cancelJob(job), { once: true });
      }
      if (this._failure) {
        return Promise.resolve({ outcome: outcomeOf('failed', this._failure), page: null });
      }
      this._waiting.push(job);
      this._next();
      return promise;
    }

    cancel() {
      for (const job of this._waiting.slice()) {
        this._cancelJob(job);
      }
      if (this._running) {
        this._cancelJob(this._running);
      }
    }

    async saveOrder(orderBytes, suggestedName, options) {
      const pageBytes = options && options.pageBytes;
      const common = { onProgress: options && options.onProgress, signal: options && options.signal };
      if (typeof self.showSaveFilePicker === 'function') {
        let handle;
        try {
          handle = await self.showSaveFilePicker({
            suggestedName: suggestedName,
            types: [{ description: 'Web page', accept: { 'text/html': ['.html', '.htm'] } }],
          });
        } catch (error) {
          if (error && error.name === 'AbortError') {
            return { outcome: outcomeOf('cancelled'), saved: null };
          }
          throw error;
        }
        return this._saveToFile(orderBytes, handle, common);
      }
      if (pageBytes !== undefined && pageBytes > kLargestDownload) {
        throw new MosaikuSaveRefused(refusal(pageBytes));
      }
      return this._saveAsDownload(orderBytes, suggestedName, common);
    }

    async _saveToFile(orderBytes, handle, common) {
      const file = await handle.createWritable();
      // The blocks are written in turn; the page's memory holds those the disk
      // has not taken yet.
      let writing = Promise.resolve();
      let writeError = null;
      const result = await this.run(orderBytes, {
        onProgress: common.onProgress,
        signal: common.signal,
        onBlock: (bytes) => {
          writing = writing.then(() => file.write(bytes)).catch((error) => {
            writeError = writeError || error;
            this.cancel();
          });
        },
      });
      await writing;
      if (writeError || outcomeStatus(result.outcome) !== 'done') {
        await file.abort().catch(() => {});
        if (writeError) {
          const message = 'Cannot write file "' + handle.name + '". ' + (writeError.message || writeError);
          return { outcome: outcomeOf('failed', message), saved: null };
        }
        return { outcome: result.outcome, saved: null };
      }
      await file.close();
      return { outcome: result.outcome, saved: 'file' };
    }

    async _saveAsDownload(orderBytes, suggestedName, common) {
      let gathered = 0;
      let tooLarge = false;
      const blocks = [];
      const result = await this.run(orderBytes, {
        onProgress: common.onProgress,
        signal: common.signal,
        onBlock: (bytes) => {
          gathered += bytes.length;
          if (gathered > kLargestDownload && !tooLarge) {
            tooLarge = true; // the facts were not given or were wrong
            this.cancel();
          }
          if (!tooLarge) {
            blocks.push(new Blob([bytes]));
          }
        },
      });
      if (tooLarge) {
        throw new MosaikuSaveRefused(refusal(gathered));
      }
      if (outcomeStatus(result.outcome) !== 'done') {
        return { outcome: result.outcome, saved: null };
      }
      const page = new Blob(blocks, { type: 'text/html' });
      const link = document.createElement('a');
      link.href = URL.createObjectURL(page);
      link.download = suggestedName;
      document.body.appendChild(link);
      link.click();
      link.remove();
      // The download has its own hold on the page once it has started.
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
      return { outcome: result.outcome, saved: 'download' };
    }

    _start() {
      this._worker = new Worker(this._url);
      this._ready = false;
      this._worker.onmessage = (event) => this._heard(event.data);
      this._worker.onerror = (event) => {
        event.preventDefault();
        const message = 'The worker stopped: ' + (event.message || 'an error');
        if (!this._ready) {
          this._broken(message);
        } else {
          this._ended(message);
        }
      };
    }

    // The worker ends: the order it ran fails (or is cancelled), the others
    // go to a new worker.
    _ended(message) {
      this._worker.terminate();
      const job = this._running;
      this._running = null;
      this._start();
      if (job) {
        job.resolve({ outcome: outcomeOf(message ? 'failed' : 'cancelled', message), page: null });
      }
    }

    // A worker that cannot start is not started again: every order fails.
    _broken(message) {
      this._worker.terminate();
      this._failure = message;
      const jobs = this._waiting.filter((job) => !job.hold);
      this._waiting = [];
      for (const job of jobs) {
        job.resolve({ outcome: outcomeOf('failed', message), page: null });
      }
    }

    _cancelJob(job) {
      const at = this._waiting.indexOf(job);
      if (at >= 0) {
        // Its picture is held all the same, in its turn: the orders after it name it.
        const segment = wholePictureSegment(job.order);
        if (segment) {
          this._waiting.splice(at, 1, { hold: segment.slice() });
        } else {
          this._waiting.splice(at, 1);
        }
        job.resolve({ outcome: outcomeOf('cancelled'), page: null });
      } else if (job === this._running) {
        this._ended(null);
      }
    }

    _next() {
      while (this._ready && !this._running && this._waiting.length > 0 && this._waiting[0].hold) {
        const segment = this._waiting.shift().hold;
        this._held = new Blob([segment]);
        this._worker.postMessage({ type: 'hold', bytes: segment }, [segment.buffer]);
      }
      if (!this._ready || this._running || this._waiting.length === 0) {
        return;
      }
      const job = this._waiting.shift();
      this._running = job;
      const segment = wholePictureSegment(job.order);
      if (segment) {
        this._held = new Blob([segment]); // kept for a worker started again
      }
      const order = job.order;
      job.order = null;
      const whole = order.byteOffset === 0 && order.byteLength === order.buffer.byteLength;
      const sent = whole ? order : order.slice();
      try {
        this._worker.postMessage({ type: 'order', bytes: sent }, [sent.buffer]);
      } catch (error) {
        this._worker.postMessage({ type: 'order', bytes: sent.slice() });
      }
    }

    async _heard(message) {
      const job = this._running;
      if (message.type === 'ready') {
        if (this._held) {
          const bytes = new Uint8Array(await this._held.arrayBuffer());
          this._worker.postMessage({ type: 'hold', bytes: bytes }, [bytes.buffer]);
        }
        this._ready = true;
        this._next();
      } else if (message.type === 'progress' && job && job.onProgress) {
        job.onProgress(message.share);
      } else if (message.type === 'block' && job) {
        if (job.onBlock) {
          job.onBlock(message.bytes);
        } else {
          job.blocks.push(message.bytes);
        }
      } else if (message.type === 'outcome' && job) {
        this._running = null;
        const page = job.blocks.length > 0 ? new Blob(job.blocks, { type: 'text/html' }) : null;
        job.resolve({ outcome: message.bytes, page: page });
        this._next();
      }
    }
  }

  function refusal(pageBytes) {
    const mib = (bytes) => Math.round(bytes / (1024 * 1024)).toLocaleString('en-US');
    return (
      'This browser can save a page of at most ' + mib(kLargestDownload) + ' MB, and this page has ' +
      mib(pageBytes) + ' MB. Choose a larger cell size, or save it in Chrome or Edge on a computer, ' +
      'which write the page to the file as it is made.'
    );
  }

  MosaikuWork.largestDownload = kLargestDownload;
  MosaikuWork.outcomeOf = outcomeOf;
  MosaikuWork.SaveRefused = MosaikuSaveRefused;
  self.MosaikuWork = MosaikuWork;
})();
