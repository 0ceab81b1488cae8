// What the worker's C++ calls of JavaScript (WorkerMain.cpp): its messages to
// the page, and the device an export writes its page to.
mergeInto(LibraryManager.library, {
  mosaiku_post_progress: function (share) {
    postMessage({ type: 'progress', share: share });
  },

  mosaiku_post_outcome: function (bytes, size) {
    const outcome = HEAPU8.slice(bytes, bytes + size);
    postMessage({ type: 'outcome', bytes: outcome, spooled: Module.pageSpooled === true }, [outcome.buffer]);
    Module.pageSpooled = false;
  },

  // The page's bytes go straight to the file on disk the page asked for
  // (Module.pageSpool, a sync access handle of the origin's private file
  // system), or else are gathered into blocks of 4 MiB, each posted to the
  // page (and so out of the worker) once full, the last one at the end.
  mosaiku_stream_file__deps: ['$FS'],
  mosaiku_stream_file: function (path) {
    const kBlockBytes = 4 << 20;
    const spool = Module.pageSpool || null;
    Module.pageSpooled = spool !== null;
    let written = 0;
    let block = null;
    let filled = 0;
    const post = function () {
      if (filled > 0) {
        const full = filled === block.length ? block : block.slice(0, filled);
        postMessage({ type: 'block', bytes: full }, [full.buffer]);
      }
      block = null;
      filled = 0;
    };
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
      open: function () {},
      close: function () {
        if (spool) {
          spool.flush();
          spool.close();
          Module.pageSpool = null;
        } else {
          post();
        }
      },
      write: function (stream, buffer, offset, length) {
        if (spool) {
          const view = new Uint8Array(buffer.buffer, buffer.byteOffset + offset, length);
          for (let taken = 0; taken < length; ) {
            let count = 0;
            try {
              count = spool.write(view.subarray(taken), { at: written });
            } catch (error) {
              count = 0; // QuotaExceededError: the origin's storage is full
            }
            if (count <= 0) {
              throw new FS.ErrnoError(28); // ENOSPC, which the page's writer reports
            }
            taken += count;
            written += count;
          }
          return length;
        }
        let taken = 0;
        while (taken < length) {
          if (block === null) {
            block = new Uint8Array(kBlockBytes);
          }
          const count = Math.min(length - taken, kBlockBytes - filled);
          block.set(buffer.subarray(offset + taken, offset + taken + count), filled);
          filled += count;
          taken += count;
          if (filled === kBlockBytes) {
            post();
          }
        }
        return length;
      },
    });
    FS.mkdev(UTF8ToString(path), 0o666, device);
  },

  mosaiku_end_stream__deps: ['$FS'],
  mosaiku_end_stream: function (path) {
    try {
      FS.unlink(UTF8ToString(path));
    } catch (e) {
      // already gone: nothing to remove
    }
  },
});
