// The page's own modal boxes (never the browser's alert or confirm, which
// stop the page and which a phone shows poorly): one at a time, the next
// waiting in line; Enter presses the default button, Escape the last one.
// The progress box of long work, with its Cancel, stands above them.
'use strict';
var Mosaiku = self.Mosaiku || (self.Mosaiku = {});

Mosaiku.boxes = (function () {
  const waiting = [];
  let shown = null;
  let progress = null;
  let whenNoneShown = [];

  // The standard buttons in the language the browser is set to, as the
  // desktop's boxes follow the system's.
  const chinese = /^zh\b/i.test(navigator.language || '');
  const words = chinese ? { yes: '是(Y)', no: '否(N)', ok: '确定', cancel: '取消' }
                        : { yes: 'Yes', no: 'No', ok: 'OK', cancel: 'Cancel' };

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  function frame(caption) {
    const backdrop = element('div', 'backdrop');
    const box = element('div', 'box');
    box.setAttribute('role', 'dialog');
    box.setAttribute('aria-modal', 'true');
    const title = element('div', 'title-bar');
    title.append(element('span', 'title', caption));
    box.append(title);
    backdrop.append(box);
    return { backdrop, box };
  }

  // buttons: [{ text, answer }], the default one at `defaultIndex`; Escape
  // answers with the last.
  function open(request) {
    const { backdrop, box } = frame(request.caption);
    backdrop.classList.add('question-box');
    box.setAttribute('aria-label', request.caption);
    const body = element('div', 'box-body');
    if (request.error) body.append(element('div', 'box-icon', '×'));
    body.append(element('div', 'box-text', request.text));
    const row = element('div', 'box-buttons');
    const buttons = request.buttons.map((button) => {
      const made = element('button', '', button.text);
      made.type = 'button';
      made.dataset.answer = String(button.answer);
      made.addEventListener('click', () => close(button.answer));
      row.append(made);
      return made;
    });
    box.append(body, row);
    backdrop.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        close(request.buttons[request.buttons.length - 1].answer);
      } else if (event.key === 'Enter') {
        event.preventDefault();
        const focused = buttons.indexOf(document.activeElement);
        close(request.buttons[focused >= 0 ? focused : request.defaultIndex].answer);
      } else if (event.key === 'Tab') {
        // Tab stays among the box's buttons.
        event.preventDefault();
        const at = buttons.indexOf(document.activeElement);
        const step = event.shiftKey ? buttons.length - 1 : 1;
        buttons[((at < 0 ? request.defaultIndex : at) + step) % buttons.length].focus();
      }
      event.stopPropagation();
    });
    shown = { request, backdrop, before: document.activeElement };
    document.getElementById('boxes').append(backdrop);
    buttons[request.defaultIndex].focus();
  }

  function close(answer) {
    if (!shown) return;
    const { request, backdrop, before } = shown;
    backdrop.remove();
    shown = null;
    if (waiting.length > 0) {
      open(waiting.shift());
    } else if (before && before.isConnected && typeof before.focus === 'function') {
      before.focus();
    }
    request.answered(answer);
    if (!shown) {
      const calls = whenNoneShown;
      whenNoneShown = [];
      for (const call of calls) call();
    }
  }

  function enqueue(request) {
    if (shown) {
      waiting.push(request);
    } else {
      open(request);
    }
  }

  return {
    words,
    // A box with an OK button (an error's with its icon).
    message(caption, text, error) {
      enqueue({ caption, text, error, buttons: [{ text: words.ok, answer: true }],
                defaultIndex: 0, answered() {} });
    },
    // A Yes/No box; answered(true) for Yes. Escape and Tab's way out answer No.
    yesNo(caption, text, defaultYes, answered) {
      enqueue({ caption, text, error: false,
                buttons: [{ text: words.yes, answer: true }, { text: words.no, answer: false }],
                defaultIndex: defaultYes ? 0 : 1, answered });
    },
    isOpen() { return shown !== null || progress !== null; },
    // Calls `call` once no box is shown (at once when none is).
    whenNoneShown(call) {
      if (shown) {
        whenNoneShown.push(call);
      } else {
        call();
      }
    },

    // The progress box of long work: its words, the share done and Cancel.
    showProgress(caption, label, cancelled) {
      this.hideProgress();
      const { backdrop, box } = frame(caption);
      const body = element('div', 'box-body');
      const column = element('div', 'box-text');
      column.append(element('div', '', label));
      const bar = element('progress');
      bar.max = 100;
      bar.value = 0;
      column.append(bar);
      body.append(column);
      const row = element('div', 'box-buttons');
      const cancel = element('button', '', words.cancel);
      cancel.type = 'button';
      cancel.addEventListener('click', cancelled);
      row.append(cancel);
      box.append(body, row);
      backdrop.classList.add('progress-box');
      backdrop.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') cancelled();
        event.stopPropagation();
        if (event.key !== 'Tab') event.preventDefault();
      });
      document.getElementById('boxes').append(backdrop);
      cancel.focus();
      progress = { backdrop, bar };
    },
    setProgress(percent) {
      if (progress) progress.bar.value = percent;
    },
    hideProgress() {
      if (progress) {
        progress.backdrop.remove();
        progress = null;
      }
    },
  };
})();
