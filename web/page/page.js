// The page's start: the module made (its WebAssembly from the page's own
// script, so that a page opened from disk needs no request), the form built
// from its table, the user's acts turned into the model's calls, the prompt
// and the clock.
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

(function () {
  const at = (id) => document.getElementById(id);

  function wasmBytes() {
    const text = atob(Mosaiku.pageWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  function fitForm(built) {
    const desk = at('desk');
    const style = getComputedStyle(desk);
    const room = desk.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 2;
    Mosaiku.form.fit(at('form-frame'), at('form'), built.facts, room);
  }

  // The picture box's and the preview's context menu.
  function menuShower(module, built) {
    const menu = at('menu');
    const hide = () => { menu.hidden = true; };
    document.addEventListener('pointerdown', (event) => {
      if (!menu.contains(event.target)) hide();
    });
    document.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') hide();
    }, true);
    return (x, y, previewOnly) => {
      menu.textContent = '';
      const copyEntry = built.facts.menu.find((item) => item.entry === built.facts.copyPageMenuEntry);
      for (const item of built.facts.menu) {
        if (previewOnly && item !== copyEntry) continue;
        const entry = document.createElement('button');
        entry.type = 'button';
        entry.setAttribute('role', 'menuitem');
        entry.textContent = item.text;
        entry.addEventListener('click', () => {
          hide();
          module.menuChosen(item.entry);
        });
        menu.append(entry);
      }
      menu.hidden = false;
      const width = menu.offsetWidth;
      const height = menu.offsetHeight;
      menu.style.left = `${Math.max(0, Math.min(x, innerWidth - width))}px`;
      menu.style.top = `${Math.max(0, Math.min(y, innerHeight - height))}px`;
      menu.querySelector('button').focus();
    };
  }

  function wirePictureBox(module, built, showMenu) {
    const box = built.controls[built.facts.controls.PictureBox].element;
    const probe = (event) => {
      const rect = box.getBoundingClientRect();
      const ratio = self.devicePixelRatio || 1;
      const width = Math.max(1, Math.round(rect.width * ratio));
      const height = Math.max(1, Math.round(rect.height * ratio));
      // The canvas pixel under the pointer, as the picture box drew it.
      module.probePictureBox(Math.floor(((event.clientX - rect.left) * width) / rect.width),
                             Math.floor(((event.clientY - rect.top) * height) / rect.height),
                             width, height);
    };
    box.addEventListener('pointerdown', (event) => {
      // Any button probes; the left one holds the pointer while it drags.
      if (event.button === 0) box.setPointerCapture(event.pointerId);
      probe(event);
    });
    box.addEventListener('pointermove', (event) => {
      if ((event.buttons & 1) !== 0) probe(event);
    });
    box.addEventListener('dblclick', () => module.pictureBoxDoubleClicked());
    box.addEventListener('contextmenu', (event) => {
      event.preventDefault();
      showMenu(event.clientX, event.clientY, false);
    });
  }

  function wireControls(module, built) {
    const { controls, kinds } = built.facts;
    const clicks = {
      [controls.LoadButton]: () => module.loadClicked(),
      [controls.ConvertButton]: () => module.convertClicked(),
      [controls.AboutButton]: () => module.aboutClicked(),
    };
    for (const one of built.controls) {
      if (one.row.kind === kinds.PushButton) {
        one.element.addEventListener('click', clicks[one.row.control]);
      } else if (one.row.kind === kinds.TrackBar) {
        const input = one.focusable;
        const moved = () => module.trackBarMoved(one.row.control, Number(input.value));
        // Every step of a drag and the end of the move.
        input.addEventListener('input', moved);
        input.addEventListener('change', moved);
        input.addEventListener('keydown', (event) => {
          const step = { PageUp: one.row.pageStep, PageDown: -one.row.pageStep }[event.key];
          if (step === undefined) return;
          event.preventDefault();
          input.value = String(Math.min(one.row.maximum,
            Math.max(one.row.minimum, Number(input.value) + step)));
          moved();
        });
      }
    }
  }

  function wireKeys(module, built) {
    const alt = new Map();
    for (const row of built.rows) {
      if (row.altKey) alt.set(`Key${row.altKey.toUpperCase()}`, built.controls[row.control]);
    }
    const typing = (target) => target instanceof HTMLInputElement &&
      (target.type === 'text' || target.type === 'number');
    document.addEventListener('keydown', (event) => {
      if (Mosaiku.boxes.isOpen()) return;
      if (event.altKey && !event.ctrlKey && alt.has(event.code)) {
        event.preventDefault();
        const button = alt.get(event.code).element;
        if (!button.disabled) button.click();
      } else if (event.ctrlKey && !event.altKey && event.code === 'KeyC' &&
                 !typing(event.target) && String(getSelection()).length === 0) {
        event.preventDefault();
        module.copyPage();
      }
    });
    document.addEventListener('paste', (event) => {
      if (Mosaiku.boxes.isOpen() || typing(event.target)) return;
      event.preventDefault();
      Mosaiku.clipboard.takePasteEvent(event, built.facts.pastedPictureTypes);
      module.pastePicture();
    });
  }

  // A file dropped anywhere on the page loads as a chosen one; anything but
  // one file is refused without a word, and so is a drop while a box waits.
  function wireDrop(module, built) {
    const oneFile = (event) => event.dataTransfer &&
      Array.from(event.dataTransfer.items || []).filter((item) => item.kind === 'file').length === 1;
    const takes = () => !Mosaiku.boxes.isOpen() && module.takesDrop();
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = oneFile(event) && takes() ? 'copy' : 'none';
    });
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      const dropped = Array.from(event.dataTransfer.files || []);
      if (dropped.length !== 1 || !takes()) return;
      Mosaiku.view.keepChosenFile(dropped[0]).then((name) => module.loadChosenFile(name),
        (failure) => Mosaiku.boxes.message(built.facts.applicationTitle, String(failure.message || failure), true));
    });
  }

  async function start() {
    const module = await MosaikuPageModule({ view: Mosaiku.view, wasmBinary: wasmBytes() });
    const built = Mosaiku.form.build(module, at('form'));
    Mosaiku.view.attach(module, built);
    fitForm(built);
    addEventListener('resize', () => {
      fitForm(built);
      Mosaiku.view.drawPictureBox();
    });
    const showMenu = menuShower(module, built);
    Mosaiku.preview.init(module, built.facts.preview, built.facts.pagePreview, showMenu);
    wireControls(module, built);
    wirePictureBox(module, built, showMenu);
    wireKeys(module, built);
    wireDrop(module, built);
    addEventListener('languagechange', () => module.localeChanged());
    // The browser asks whether to leave the page during work. Only leaving ends
    // the work (with the page): a user who stays finds it still running.
    addEventListener('beforeunload', (event) => {
      if (module.workRunning()) {
        event.preventDefault();
        event.returnValue = '';
      }
    });
    setInterval(() => module.clockTicked(), 1000);
    // The prompt at start stands alone: the form shows once it is answered.
    const desk = at('desk');
    desk.style.visibility = 'hidden';
    module.start();
    Mosaiku.boxes.whenNoneShown(() => {
      desk.style.visibility = '';
      Mosaiku.view.drawPictureBox();
    });
    document.documentElement.dataset.ready = 'true';
  }

  start().catch((failure) => {
    at('privacy').textContent = `The page could not start: ${failure && failure.message ? failure.message : failure}`;
  });
})();
