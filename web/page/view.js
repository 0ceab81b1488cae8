// The form model's view on this page (Module.view of the page's module): what
// the model says, shown in the form built from its table, in the page's own
// boxes, the preview, the clipboard and the worker. Answers go back to the
// module with the number each request came with, always from a later task.
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

Mosaiku.view = (function () {
  let module = null;
  let built = null;  // { facts, controls, rows } of Mosaiku.form.build
  let work = null;  // the worker (web/page/work.js)
  const running = new Map();  // work's request number -> its AbortController
  // The path of the last page saved: Yes to the question after the export
  // shows that page, made again from its order.
  let savedPath = null;
  const progressDelay = 500;

  const control = (number) => built.controls[number];
  const later = (call) => setTimeout(call, 0);
  const named = (name) => control(built.facts.controls[name]);

  // The controls that act: the buttons and the track bars.
  function actingControls() {
    const kinds = built.facts.kinds;
    return built.controls.filter((one) =>
      one.row.kind === kinds.PushButton || one.row.kind === kinds.TrackBar);
  }

  function drawPictureBox() {
    const box = named('PictureBox');
    const rect = box.element.getBoundingClientRect();
    const ratio = self.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(rect.width * ratio));
    const height = Math.max(1, Math.round(rect.height * ratio));
    const pixels = module.drawPictureBox(width, height);
    if (!pixels) return;
    box.canvas.width = width;
    box.canvas.height = height;
    box.canvas.getContext('2d').putImageData(
      new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
    box.canvas.hidden = false;
    box.startup.hidden = true;
  }

  function copied(view) {
    return new Uint8Array(view);  // out of the module's memory before it can move
  }

  return {
    attach(pageModule, form) {
      module = pageModule;
      built = form;
      work = new MosaikuWork();
      // The photos chosen, each under its own name: a load order reads it there.
      module.FS.mkdir('/chosen');
      module.FS.chdir('/chosen');
    },
    drawPictureBox,

    // A file the user chose or dropped, in the module's files under its name,
    // which is what the model knows it by (its caption). Every other chosen
    // file goes, but the one the picture shown was loaded from.
    async keepChosenFile(file) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const keep = module.loadedFileName();
      for (const name of module.FS.readdir('.')) {
        if (name !== '.' && name !== '..' && name !== keep) module.FS.unlink(name);
      }
      module.FS.writeFile(file.name, bytes);
      return file.name;
    },

    setCaption(caption) {
      document.getElementById('caption').textContent = caption;
      document.title = caption;
    },
    setControlText(number, text) {
      const one = control(number);
      if (one.row.kind === built.facts.kinds.PushButton) {
        Mosaiku.form.captionInto(one.element, text);
      } else {
        one.element.textContent = text;
      }
    },
    setToolTip(number, text) {
      const one = control(number);
      one.element.title = text;
      if (one.focusable !== one.element) one.focusable.title = text;
    },
    setStatusPanel(panel, text) {
      const shown = named('StatusBar').panels[panel];
      shown.textContent = text;
      if (panel === 0) shown.title = text;
    },
    holdActingControls(held) {
      for (const one of actingControls()) one.focusable.disabled = held;
      if (!held) named('ConvertButton').element.focus();
    },
    showPicture(shown) {
      const box = named('PictureBox');
      if (shown) {
        drawPictureBox();
      } else {
        box.canvas.hidden = true;
        box.startup.hidden = false;
      }
    },
    showSwatch(red, green, blue) {
      named('Swatch').element.style.backgroundColor = `rgb(${red}, ${green}, ${blue})`;
    },

    showMessage(caption, text, error) {
      Mosaiku.boxes.message(caption, text, error);
    },
    askYesNo(request, caption, text, defaultYes) {
      Mosaiku.boxes.yesNo(caption, text, defaultYes,
        (yes) => later(() => module.answerYesNo(request, yes)));
    },
    chooseFileToOpen(request, endings) {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = endings.map((ending) => `.${ending}`).join(',');
      let answered = false;
      const answer = (name) => {
        if (answered) return;
        answered = true;
        later(() => module.answerFileChosen(request, name));
      };
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        if (!file) {
          answer(null);
          return;
        }
        this.keepChosenFile(file).then(answer, (failure) => {
          answer(null);
          Mosaiku.boxes.message(built.facts.applicationTitle, String(failure.message || failure), true);
        });
      });
      input.addEventListener('cancel', () => answer(null));
      // In the page while it is open: some browsers take a choice only for an input in it.
      input.hidden = true;
      document.body.append(input);
      const gone = () => input.remove();
      input.addEventListener('change', gone);
      input.addEventListener('cancel', gone);
      input.click();
    },
    // Yes to the prompt opens the maker's page (or the about page that comes
    // with the page) in a new tab; Yes to the question after the export
    // opens the page saved, made again from its order.
    openInShell(target) {
      if (/^https?:\/\//i.test(target)) {
        self.open(target, '_blank', 'noopener,noreferrer');
        return null;
      }
      if (target === module.donationAddress()) {
        // The about page that comes with the page, beside it.
        self.open('about.html', '_blank', 'noopener');
        return null;
      }
      if (savedPath !== target) {
        return 'The page was saved where the browser saves files.';
      }
      const opened = self.open('', '_blank');
      work.run(copied(module.lastExportOrder())).then((result) => {
        if (!result.page || !opened) return;
        const address = URL.createObjectURL(result.page);
        opened.location.href = address;
        // The tab holds the page once it has it.
        setTimeout(() => URL.revokeObjectURL(address), 60000);
      });
      return null;
    },

    putOnClipboard(html, png) {
      Mosaiku.clipboard.put(html, copied(png)).catch((refusal) => {
        Mosaiku.boxes.message(built.facts.applicationTitle,
          `The page could not be put on the clipboard: ${refusal.message || refusal}`, true);
      });
    },
    readClipboardPicture(request) {
      Mosaiku.clipboard.readPicture(built.facts.pastedPictureTypes).then(
        (bytes) => module.answerClipboardRead(request, bytes),
        () => module.answerClipboardRead(request, null));
    },

    // An order to the worker; an export's page saved under its name (save),
    // to a file the user picks where the browser can write one as it is
    // made, else as a download. The progress box shows once held work has
    // taken longer than half a second.
    startWork(request, orderBytes, held, label, save) {
      const order = copied(orderBytes);
      const stop = new AbortController();
      running.set(request, stop);
      const onProgress = (share) => {
        const percent = Math.floor(100 * share);
        if (held) {
          Mosaiku.boxes.setProgress(percent);
        } else {
          module.answerWorkProgressed(request, percent);
        }
      };
      const progressShown = held ? setTimeout(() => {
        if (running.has(request)) {
          Mosaiku.boxes.showProgress(built.facts.applicationTitle, label, () => stop.abort());
        }
      }, progressDelay) : null;
      const finish = (outcome) => {
        clearTimeout(progressShown);
        running.delete(request);
        if (held) Mosaiku.boxes.hideProgress();
        module.answerWorkDone(request, outcome);
      };
      if (!save) {
        work.run(order, { onProgress, signal: stop.signal }).then((result) => finish(result.outcome));
        return;
      }
      const options = { onProgress, signal: stop.signal };
      if (save.pageBytes !== undefined) options.pageBytes = save.pageBytes;
      work.saveOrder(order, save.name, options).then(
        (result) => {
          if (result.saved) savedPath = save.name;
          finish(result.outcome);
        },
        (refusal) => finish(MosaikuWork.outcomeOf('failed', String(refusal.message || refusal))));
    },
    cancelWork(request) {
      const stop = running.get(request);
      if (stop) stop.abort();
    },
    closeWindow() {
      self.close();
    },

    openPreview() {
      Mosaiku.preview.open();
    },
    showPreviewPage(hasCells, facts) {
      Mosaiku.preview.showPage(hasCells, facts);
    },
    showPreviewFacts(facts) {
      Mosaiku.preview.showFacts(facts);
    },
    showLightPageChoice(chosen, tolerance) {
      Mosaiku.preview.showLightPageChoice(chosen, tolerance);
    },
    showTransparencyChoice(matte, keep) {
      Mosaiku.preview.showTransparencyChoice(matte, keep);
    },

    timeSettings() {
      return Mosaiku.clock.timeSettings();
    },
    localTime() {
      return Mosaiku.clock.localTime();
    },
    pageFolder() {
      return '';
    },
    displayDepth() {
      return (self.screen && self.screen.colorDepth) || 24;
    },
  };
})();
