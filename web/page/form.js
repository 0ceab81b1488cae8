// The form built from the form's table in the module: every control of its
// kind at its place at 96 dots per inch, with its caption, range, steps, tab
// order and Alt key, so the page types none of them again. The form is scaled
// as a whole to the width the page has.
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

Mosaiku.form = (function () {
  // A caption's "&" marks the letter its Alt key presses, shown underlined.
  function captionInto(target, caption) {
    target.textContent = '';
    const at = caption.indexOf('&');
    if (at < 0 || at + 1 >= caption.length) {
      target.textContent = caption.replace('&', '');
      return;
    }
    const key = document.createElement('u');
    key.textContent = caption[at + 1];
    target.append(caption.slice(0, at), key, caption.slice(at + 2));
  }

  function trackBar(row, element) {
    const input = document.createElement('input');
    input.type = 'range';
    input.min = String(row.minimum);
    input.max = String(row.maximum);
    input.step = String(row.lineStep);
    input.value = String(row.minimum);
    element.append(input);
    const ticks = document.createElement('div');
    ticks.className = 'ticks';
    const span = row.maximum - row.minimum;
    for (let value = row.minimum; span > 0 && value <= row.maximum; value += row.tickEvery) {
      const tick = document.createElement('span');
      tick.style.left = `${(100 * (value - row.minimum)) / span}%`;
      ticks.append(tick);
    }
    element.append(ticks);
    return input;
  }

  function build(module, container) {
    const facts = module.formFacts();
    const rows = module.formTable();
    const kinds = facts.kinds;
    const names = Object.fromEntries(Object.entries(facts.controls).map(([name, n]) => [n, name]));
    const controls = [];
    container.style.width = `${facts.width}px`;
    container.style.height = `${facts.height}px`;
    container.style.fontSize = `${facts.fontPixels}px`;
    for (const row of rows) {
      const element = document.createElement(row.kind === kinds.PushButton ? 'button' : 'div');
      element.dataset.control = names[row.control];
      element.style.left = `${row.left}px`;
      element.style.top = `${row.top}px`;
      element.style.width = `${row.width}px`;
      element.style.height = `${row.height}px`;
      const control = { row, element, focusable: element };
      switch (row.kind) {
        case kinds.Swatch:
          element.className = 'swatch';
          element.title = facts.swatchHint;
          break;
        case kinds.Label:
          element.className = 'label';
          element.textContent = row.caption;
          break;
        case kinds.PushButton:
          element.className = 'push-button';
          element.type = 'button';
          captionInto(element, row.caption);
          break;
        case kinds.TrackBar:
          element.className = 'track-bar';
          control.focusable = trackBar(row, element);
          break;
        case kinds.PictureBox: {
          element.className = 'picture-box';
          const startup = document.createElement('img');
          startup.src = 'startup.jpg';
          startup.alt = '';
          startup.draggable = false;
          const canvas = document.createElement('canvas');
          canvas.hidden = true;
          element.append(startup, canvas);
          control.startup = startup;
          control.canvas = canvas;
          break;
        }
        case kinds.StatusBar: {
          element.className = 'status-bar';
          const first = document.createElement('span');
          first.style.width = `${facts.firstStatusPanelWidth}px`;
          first.textContent = row.caption;
          const clock = document.createElement('span');
          element.append(first, clock);
          control.panels = [first, clock];
          break;
        }
        default:
          break;
      }
      // The keyboard order of the table; Tab passes every other control by.
      if (control.focusable !== element || row.kind === kinds.PushButton) {
        control.focusable.tabIndex = row.tabIndex >= 0 ? row.tabIndex + 1 : -1;
      }
      container.append(element);
      controls[row.control] = control;
    }
    fitFace(container, controls, facts);
    return { facts, controls, rows };
  }

  // The form's face a pixel smaller while a label's longest text (the probe's
  // at 255, a track bar's at its maximum) would not fit its label: the face
  // the browser has is wider than the one the form was drawn with.
  function fitFace(container, controls, facts) {
    const labels = facts.longestLabelTexts.map((longest) => ({
      element: controls[longest.control].element, text: longest.text }));
    const fits = () => labels.every(({ element, text }) => {
      const shown = element.textContent;
      element.textContent = text;
      const whole = element.scrollWidth <= element.clientWidth;
      element.textContent = shown;
      return whole;
    });
    for (let pixels = facts.fontPixels; pixels > facts.fontPixels - 3 && !fits(); --pixels) {
      container.style.fontSize = `${pixels - 1}px`;
    }
  }

  // The form at the largest scale up to 1 that `room` pixels across allow.
  function fit(frame, form, facts, room) {
    const scale = Math.min(1, room / facts.width);
    form.style.transform = scale === 1 ? '' : `scale(${scale})`;
    frame.style.width = `${facts.width * scale}px`;
    frame.style.height = `${facts.height * scale}px`;
    return scale;
  }

  return { build, fit, captionInto };
})();
