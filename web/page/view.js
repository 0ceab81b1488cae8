// The form model's view on this page (Module.view of the page's module): what
// the model says, shown in the form built from its table, in the page's own
// boxes, the preview, the clipboard and the worker. Answers go back to the
// module with the number each request came with, always from a later task.
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

Mosaiku.view = (function () {
  let module = null;
  let built = null;  // { facts, controls, rows } of Mosaiku.form.build
  const running = new Map();  // work's request number -> its handle
  // The files the user chose or dropped, by the name the model knows them by.
  const files = new Map();
  // The pages saved by the worker, by the path the model wrote them to.
  const savedPages = new Map();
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
    },
    files,
    savedPages,
    drawPictureBox,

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
        if (file) files.set(file.name, file);
        answer(file ? file.name : null);
      });
      input.addEventListener('cancel', () => answer(null));
      input.click();
    },
    openInShell(target) {
      if (/^https?:\/\//i.test(target)) {
        // Only ever on the user's Yes: the one address the page opens.
        self.open(target, '_blank', 'noopener,noreferrer');
        return null;
      }
      const saved = savedPages.get(target);
      if (!saved) return null;
      return Mosaiku.work.openSaved(saved);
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

    startWork(request, orderBytes, fileName, held, label) {
      const order = copied(orderBytes);
      let progressShown = null;
      const finish = () => {
        clearTimeout(progressShown);
        running.delete(request);
        if (held) Mosaiku.boxes.hideProgress();
      };
      const handle = Mosaiku.work.run(order, fileName ? files.get(fileName) : null, {
        progressed(percent) {
          if (held) {
            Mosaiku.boxes.setProgress(percent);
          } else {
            module.answerWorkProgressed(request, percent);
          }
        },
        saved(path, page) {
          savedPages.set(path, page);
        },
        done(outcome) {
          finish();
          module.answerWorkDone(request, outcome);
        },
      });
      running.set(request, handle);
      if (held) {
        progressShown = setTimeout(() => {
          if (running.has(request)) {
            Mosaiku.boxes.showProgress(built.facts.applicationTitle, label,
              () => handle.cancel());
          }
        }, progressDelay);
      }
    },
    cancelWork(request) {
      const handle = running.get(request);
      if (handle) handle.cancel();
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
