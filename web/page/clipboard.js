// The clipboard: the copied page as text/html and image/png, and a picture
// read for a paste, either from the paste event (Ctrl+V, which needs no
// permission) or from the clipboard itself (the menu's entry).
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

Mosaiku.clipboard = (function () {
  // What the last paste event offered (null for no picture) until it is read;
  // undefined when the read comes from the menu, without an event.
  let pasted;

  function firstPicture(types, offered) {
    for (const type of types) {
      const found = offered.find((item) => item.type === type);
      if (found) return found;
    }
    return null;
  }

  return {
    // Both forms on the clipboard at once; the reason when the browser refuses.
    async put(html, png) {
      if (!navigator.clipboard || typeof ClipboardItem !== 'function') {
        throw new Error('This browser cannot put a page on the clipboard');
      }
      await navigator.clipboard.write([new ClipboardItem({
        'text/html': new Blob([html], { type: 'text/html' }),
        'image/png': new Blob([png], { type: 'image/png' }),
      })]);
    },

    // A paste event's pictures (and files), kept for the read that follows it.
    takePasteEvent(event, types) {
      const offered = [];
      for (const item of event.clipboardData ? event.clipboardData.items : []) {
        if (item.kind === 'file') {
          const file = item.getAsFile();
          if (file) offered.push({ type: item.type, blob: file });
        }
      }
      pasted = firstPicture(types, offered);
    },

    // The bytes of the first picture of `types` the clipboard holds, or null.
    async readPicture(types) {
      if (pasted !== undefined) {
        const picture = pasted;
        pasted = undefined;
        return picture ? new Uint8Array(await picture.blob.arrayBuffer()) : null;
      }
      if (!navigator.clipboard || typeof navigator.clipboard.read !== 'function') return null;
      try {
        for (const item of await navigator.clipboard.read()) {
          const type = types.find((wanted) => item.types.includes(wanted));
          if (type) return new Uint8Array(await (await item.getType(type)).arrayBuffer());
        }
      } catch (refused) {
        // A clipboard the browser will not read holds nothing for us.
      }
      return null;
    },
  };
})();
