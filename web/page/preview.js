// The page preview: the page the track bars give, drawn by the module with
// the core's page drawing onto a canvas, fitted (proportions kept) or at 1:1
// (one page pixel on each device pixel, scrolled), probed with a press or a
// drag of the left button; and the light page, matte and keep-transparent
// choices beside it.
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

Mosaiku.preview = (function () {
  let module = null;
  let texts = null;
  let shows = false;
  let actualSize = false;
  let choice = { light: null, tolerance: null, matte: null, keep: null, actual: null };
  const at = (id) => document.getElementById(id);

  function checkBox(text, tip) {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    label.append(box, text);
    label.title = tip;
    return { label, box };
  }

  function buildOptions() {
    const row = at('preview-options');
    const actual = checkBox(texts.actualSize, texts.actualSizeTip);
    const light = checkBox(texts.lightPage, texts.lightPageTip);
    const tolerance = document.createElement('input');
    tolerance.type = 'number';
    tolerance.min = '0';
    tolerance.max = String(texts.largestTolerance);
    tolerance.step = String(texts.toleranceStep);
    tolerance.title = texts.toleranceTip;
    light.label.append(tolerance);
    const matteLabel = document.createElement('label');
    const matte = document.createElement('input');
    matte.type = 'text';
    matte.maxLength = texts.matteLength;
    matte.spellcheck = false;
    matteLabel.append(texts.matte, matte);
    matteLabel.title = texts.matteTip;
    const keep = checkBox(texts.keepTransparent, texts.keepTransparentTip);
    row.append(actual.label, light.label, matteLabel, keep.label);
    choice = { light: light.box, tolerance, matte, keep: keep.box, actual: actual.box };

    actual.box.addEventListener('change', () => setActualSize(actual.box.checked));
    const announceLight = () => {
      tolerance.disabled = !light.box.checked;
      const value = Math.min(texts.largestTolerance, Math.max(0, Number(tolerance.value) || 0));
      module.lightPageChosen(light.box.checked, value);
    };
    light.box.addEventListener('change', announceLight);
    tolerance.addEventListener('change', announceLight);
    // A whole #RRGGBB ended with Enter or by leaving the box is the matte;
    // anything else leaves the matte as it was.
    const announceTransparency = () => {
      module.transparencyChosen(matte.value, keep.box.checked);
    };
    matte.addEventListener('change', announceTransparency);
    matte.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') announceTransparency();
    });
    keep.box.addEventListener('change', announceTransparency);
  }

  function setActualSize(actual) {
    actualSize = actual;
    choice.actual.checked = actual;
    at('preview-scroller').classList.toggle('scrolls', actual);
    redraw();
  }

  function redraw() {
    if (!module || at('preview').hidden) return;
    const view = at('preview-view');
    const canvas = at('preview-canvas');
    const scroller = at('preview-scroller');
    const extent = at('preview-extent');
    const ratio = self.devicePixelRatio || 1;
    if (actualSize && shows) {
      const size = module.previewPageSize(ratio);
      extent.style.width = `${size.width / ratio}px`;
      extent.style.height = `${size.height / ratio}px`;
    } else {
      extent.style.width = '0';
      extent.style.height = '0';
    }
    // The part the scroll bars leave.
    const shownWidth = scroller.clientWidth || view.clientWidth;
    const shownHeight = scroller.clientHeight || view.clientHeight;
    const width = Math.max(1, Math.round(shownWidth * ratio));
    const height = Math.max(1, Math.round(shownHeight * ratio));
    canvas.style.width = `${shownWidth}px`;
    canvas.style.height = `${shownHeight}px`;
    canvas.width = width;
    canvas.height = height;
    const drawn = module.drawPreview(width, height, actualSize, ratio,
      Math.round(scroller.scrollLeft * ratio), Math.round(scroller.scrollTop * ratio),
      Math.max(1, Math.round(8 * ratio)));
    const context = canvas.getContext('2d');
    if (!drawn) {
      context.clearRect(0, 0, width, height);
      at('preview-zoom').textContent = '';
      return;
    }
    const pixels = new Uint8ClampedArray(drawn.pixels);  // a copy out of the module's memory
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    at('preview-zoom').textContent = drawn.zoom;
  }

  function probe(event) {
    const rect = at('preview-scroller').getBoundingClientRect();
    const ratio = self.devicePixelRatio || 1;
    module.probePreview(Math.floor((event.clientX - rect.left) * ratio),
                        Math.floor((event.clientY - rect.top) * ratio));
  }

  function wire(menu) {
    const scroller = at('preview-scroller');
    scroller.tabIndex = 0;
    scroller.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      scroller.setPointerCapture(event.pointerId);
      probe(event);
    });
    scroller.addEventListener('pointermove', (event) => {
      if ((event.buttons & 1) !== 0 && scroller.hasPointerCapture(event.pointerId)) probe(event);
    });
    scroller.addEventListener('scroll', redraw);
    scroller.addEventListener('contextmenu', (event) => {
      event.preventDefault();
      menu(event.clientX, event.clientY, true);
    });
    at('preview').addEventListener('keydown', (event) => {
      if (event.ctrlKey && !event.altKey && (event.key === '1' || event.key === '0')) {
        event.preventDefault();
        setActualSize(event.key === '1');
      }
    });
    at('preview-close').addEventListener('click', () => {
      at('preview').hidden = true;
      module.previewClosed();
    });
    new ResizeObserver(redraw).observe(at('preview-view'));
  }

  return {
    init(pageModule, previewTexts, caption, menu) {
      module = pageModule;
      texts = previewTexts;
      at('preview-caption').textContent = caption;
      buildOptions();
      wire(menu);
    },
    open() {
      const panel = at('preview');
      const opening = panel.hidden;
      panel.hidden = false;
      if (opening) redraw();
      at('preview-scroller').focus({ preventScroll: true });
      panel.scrollIntoView({ block: 'nearest' });
    },
    showPage(hasCells, facts) {
      shows = hasCells;
      at('preview-facts').textContent = hasCells ? facts : texts.noPhoto;
      redraw();
    },
    showFacts(facts) {
      at('preview-facts').textContent = facts;
    },
    showLightPageChoice(chosen, tolerance) {
      choice.light.checked = chosen;
      choice.tolerance.value = tolerance.toFixed(texts.toleranceDecimals);
      choice.tolerance.disabled = !chosen;
    },
    showTransparencyChoice(matte, keep) {
      choice.matte.value = matte;
      choice.keep.checked = keep;
    },
    redraw,
  };
})();
