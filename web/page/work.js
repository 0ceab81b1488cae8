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
//     whole where the browser allows. Call it straight from the user's click:
//     the save dialog needs the click.
//     - Where the browser has a save dialog (showSaveFilePicker: Chromium,
//       Edge), the page goes to the file the user picks: the worker writes it
//       to a file of the page's private file system (a sync access handle)
//       as it is made, then it is copied to the picked file by streams; where
//       there is no private file system (Chromium with the page opened from
//       disk) the worker's blocks are written to the picked file as they
//       come, and the page's memory holds those the disk has not taken yet.
//     - Elsewhere (Firefox, Safari, phones) the page is downloaded: from the
//       worker's file on disk where the private file system has room for it
//       (pageBytes past its room is refused), else gathered in memory up to
//       MosaikuWork.largestDownload bytes.
//     pageBytes (the page's size, from its facts) past what can be saved is
//     refused before anything is written: the promise rejects with a
//     MosaikuWork.SaveRefused error whose message says why and what to do.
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

  // The largest page gathered in memory for a download, where the worker can
  // write it to no file (a browser without a private file system, a private
  // window): gathering takes about the page's size again in the browser's
  // memory (measured in Chromium and Firefox, bench/web/save-memory.mjs), and
  // a 1 GiB page beside a large photo's picture stays under 2 GiB, which
  // phones and small laptops still give a tab.
  const kLargestDownload = 1024 * 1024 * 1024;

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

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download has its own hold on the page once it has started.
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // An export's blocks written in turn to a picked file; the page's memory
  // holds those the disk has not taken yet.
  async function fileBlocks(picked) {
    const file = await picked.createWritable();
    let writing = Promise.resolve();
    let failure = null;
    return {
      take: (bytes) => {
        writing = writing.then(() => (failure ? null : file.write(bytes))).catch((error) => {
          failure = failure || (error && error.message) || String(error);
        });
      },
      drop: async () => {
        await file.abort().catch(() => {});
      },
      end: async (done) => {
        await writing;
        if (failure || !done) {
          await file.abort().catch(() => {});
          return { failure: failure };
        }
        await file.close();
        return {};
      },
    };
  }

  // An export's blocks gathered for a download, up to `largest` bytes: past
  // them the work is stopped (`stop`) and the save refused.
  function gatheredBlocks(largest, stop) {
    let control = null;
    const stream = new ReadableStream({ start: (c) => (control = c) });
    const gathered = new Response(stream).blob();
    let bytesTaken = 0;
    let refused = 0;
    return {
      take: (bytes) => {
        bytesTaken += bytes.length;
        if (bytesTaken > largest && !refused) {
          refused = bytesTaken;
          stop();
        }
        if (!refused) {
          control.enqueue(bytes);
        }
      },
      drop: async () => {
        control.close();
        await gathered.catch(() => {});
      },
      end: async () => {
        control.close();
        const page = await gathered;
        return refused ? { refused: refused } : { page: new Blob([page], { type: 'text/html' }) };
      },
    };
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
        spool: (options && options.spool) || null,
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
      let picked = null;
      if (typeof self.showSaveFilePicker === 'function') {
        try {
          picked = await self.showSaveFilePicker({
            suggestedName: suggestedName,
            types: [{ description: 'Web page', accept: { 'text/html': ['.html', '.htm'] } }],
          });
        } catch (error) {
          if (error && error.name === 'AbortError') {
            return { outcome: outcomeOf('cancelled'), saved: null };
          }
          throw error;
        }
      }
      const spool = MosaikuWork.spoolPages ? await this._spool(pageBytes) : {};
      if (!picked && !spool.name) {
        const largest = spool.room !== undefined ? Math.min(spool.room, kLargestDownload) : kLargestDownload;
        if (pageBytes !== undefined && pageBytes > largest) {
          throw new MosaikuSaveRefused(refusal(pageBytes, largest));
        }
      }
      // Where the worker cannot write to disk itself, its blocks come here.
      const blocks = picked ? await fileBlocks(picked) : gatheredBlocks(kLargestDownload, () => this.cancel());
      const result = await this.run(orderBytes, {
        onProgress: common.onProgress,
        signal: common.signal,
        spool: spool.name,
        onBlock: (bytes) => blocks.take(bytes),
      });
      if (result.spooled) {
        await blocks.drop();
        return this._saveSpooled(result.outcome, spool.name, picked, suggestedName);
      }
      const ended = await blocks.end(outcomeStatus(result.outcome) === 'done');
      if (ended.refused) {
        throw new MosaikuSaveRefused(refusal(ended.refused, kLargestDownload));
      }
      if (ended.failure) {
        const message = 'Cannot write file "' + picked.name + '". ' + ended.failure;
        return { outcome: outcomeOf('failed', message), saved: null };
      }
      if (outcomeStatus(result.outcome) !== 'done') {
        return { outcome: result.outcome, saved: null };
      }
      if (picked) {
        return { outcome: result.outcome, saved: 'file' };
      }
      download(ended.page, suggestedName);
      return { outcome: result.outcome, saved: 'download' };
    }

    // The page the worker wrote to the origin's private file system: copied to
    // the picked file, or downloaded from the disk; either way never held.
    async _saveSpooled(outcome, name, picked, suggestedName) {
      const folder = await navigator.storage.getDirectory();
      if (outcomeStatus(outcome) !== 'done') {
        await folder.removeEntry(name).catch(() => {});
        return { outcome: outcome, saved: null };
      }
      const page = await (await folder.getFileHandle(name)).getFile();
      if (!picked) {
        // Removed at the next save: the download reads it meanwhile.
        download(page, suggestedName);
        return { outcome: outcome, saved: 'download' };
      }
      try {
        await page.stream().pipeTo(await picked.createWritable());
      } catch (error) {
        const message = 'Cannot write file "' + picked.name + '". ' + ((error && error.message) || error);
        return { outcome: outcomeOf('failed', message), saved: null };
      } finally {
        await folder.removeEntry(name).catch(() => {});
      }
      return { outcome: outcome, saved: 'file' };
    }

    // A file for the worker to write the page to on disk, where the browser
    // gives the page a private file system with room for it ({ name }), or
    // nothing ({ room }: the bytes it has room for, where it has too few). The
    // pages spooled before, whose downloads are done by now, are removed.
    async _spool(pageBytes) {
      let folder;
      try {
        folder = await navigator.storage.getDirectory();
      } catch (error) {
        return {}; // none (a page opened from disk in Chromium, a private window)
      }
      for await (const name of folder.keys()) {
        if (name.startsWith('mosaiku-page-')) {
          await folder.removeEntry(name).catch(() => {});
        }
      }
      if (pageBytes !== undefined && navigator.storage.estimate) {
        const estimate = await navigator.storage.estimate();
        const room = estimate.quota - estimate.usage;
        if (pageBytes > room) {
          return { room: room };
        }
      }
      return { name: 'mosaiku-page-' + Date.now() + '.html' };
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
        this._worker.postMessage({ type: 'order', bytes: sent, spool: job.spool }, [sent.buffer]);
      } catch (error) {
        this._worker.postMessage({ type: 'order', bytes: sent.slice(), spool: job.spool });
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
        job.resolve({ outcome: message.bytes, page: page, spooled: message.spooled === true });
        this._next();
      } else if (message.type === 'crashed') {
        this._ended(message.message);
      }
    }
  }

  function refusal(pageBytes, largest) {
    const mib = (bytes) => Math.ceil(bytes / (1024 * 1024)).toLocaleString('en-US');
    return (
      'This browser can save a page of at most ' + mib(largest) + ' MB here, and this page has ' +
      mib(pageBytes) + ' MB. Choose a larger cell size or the light page, which make a smaller page.'
    );
  }

  MosaikuWork.largestDownload = kLargestDownload;
  // Whether saveOrder lets the worker write the page to disk itself where it
  // can (false: the page takes its blocks, as where it cannot; for tests).
  MosaikuWork.spoolPages = true;
  MosaikuWork.outcomeOf = outcomeOf;
  MosaikuWork.SaveRefused = MosaikuSaveRefused;
  self.MosaikuWork = MosaikuWork;
})();
