// The canvas display's side in the page (linked into quorvantel.js with --js-library): it
// finds the canvas the page handed over as Module.canvas, queues its key and focus events
// for the program's next poll (the names a key event gives, which the program's own table,
// canvas/keyboard.cpp, reads), sizes the canvas, waits for the page to change its size or
// ratio while the program rests, and puts the program's pixels on it with putImageData, one
// dirty rectangle at a time.
// canvas_backend.cpp declares these functions and says what each does.

mergeInto(LibraryManager.library, {
  // The page's canvas while the program has a window on it; null before and after.
  $CanvasPage: null,

  quorvantel_canvas_open__deps: ['$CanvasPage'],
  quorvantel_canvas_open: function () {
    const canvas = Module['canvas'];
    const context = canvas && canvas.getContext && canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    if (!context) return 0;
    // Four values an event: kind (0 key down, 1 key up, 2 focus, 3 blur), and for a key
    // its event's code and key, and whether Alt was held. The handlers only queue: a
    // handler must not enter compiled code while the program is asleep in Asyncify.
    const events = [];
    const onKey = (kind) => (event) => {
      events.push(kind, event.code || '', event.key || '', event.altKey ? 1 : 0);
    };
    const listeners = [
      ['keydown', onKey(0)],
      ['keyup', onKey(1)],
      ['focus', () => events.push(2, '', '', 0)],
      ['blur', () => events.push(3, '', '', 0)],
    ];
    listeners.forEach((pair) => canvas.addEventListener(pair[0], pair[1]));
    CanvasPage = {
      canvas: canvas,
      context: context,
      events: events,
      close: () => listeners.forEach((pair) => canvas.removeEventListener(pair[0], pair[1])),
    };
    return 1;
  },

  quorvantel_canvas_viewport_width: function () {
    return document.documentElement.clientWidth | 0;
  },

  quorvantel_canvas_viewport_height: function () {
    return document.documentElement.clientHeight | 0;
  },

  quorvantel_canvas_take_event__deps: ['$CanvasPage'],
  quorvantel_canvas_take_event: function (code, key, capacity) {
    if (!CanvasPage || CanvasPage.events.length === 0) return -1;
    const taken = CanvasPage.events.splice(0, 4);
    stringToUTF8(taken[1], code, capacity);
    stringToUTF8(taken[2], key, capacity);
    return taken[0] | (taken[3] << 4);
  },

  quorvantel_canvas_size__deps: ['$CanvasPage'],
  quorvantel_canvas_size: function (cssWidth, cssHeight, deviceWidth, deviceHeight) {
    const canvas = CanvasPage.canvas;
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    if (canvas.width !== deviceWidth) canvas.width = deviceWidth;
    if (canvas.height !== deviceHeight) canvas.height = deviceHeight;
  },

  // Ends on the first of: the moment, a resize of the viewport, and a change of the device
  // pixel ratio (which a resize does not always come with: a zoom, another monitor). Not
  // every change of the ratio fires the media query's event (a ratio set from the browser's
  // developer tools does not), so the ratio is also looked at every few milliseconds.
  quorvantel_canvas_wait_for_change: function (untilMs) {
    return Asyncify.handleSleep((wakeUp) => {
      const startRatio = window.devicePixelRatio || 1;
      const ratio = matchMedia('(resolution: ' + startRatio + 'dppx)');
      let timer = null;
      let look = null;
      const end = () => {
        clearTimeout(timer);
        clearInterval(look);
        window.removeEventListener('resize', end);
        ratio.removeEventListener('change', end);
        wakeUp();
      };
      timer = setTimeout(end, Math.max(0, untilMs - performance.now()));
      look = setInterval(() => {
        if ((window.devicePixelRatio || 1) !== startRatio) end();
      }, 5);
      window.addEventListener('resize', end);
      ratio.addEventListener('change', end);
    });
  },

  quorvantel_canvas_show__deps: ['$CanvasPage'],
  quorvantel_canvas_show: function (caption) {
    document.title = UTF8ToString(caption);
    CanvasPage.canvas.style.visibility = 'visible';
    CanvasPage.canvas.focus();
  },

  quorvantel_canvas_put__deps: ['$CanvasPage'],
  quorvantel_canvas_put: function (pixels, width, height, x, y, device, logical, count, beganMs) {
    // A view of the module's memory, made afresh each time: the memory may have grown.
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4),
                                width, height);
    const rects = [];
    for (let i = 0; i < count; ++i) {
      const at = (device >> 2) + 4 * i;
      const left = HEAP32[at];
      const top = HEAP32[at + 1];
      CanvasPage.context.putImageData(image, x, y, left, top, HEAP32[at + 2] - left,
                                      HEAP32[at + 3] - top);
      const from = (logical >> 2) + 4 * i;
      rects.push([HEAP32[from], HEAP32[from + 1], HEAP32[from + 2], HEAP32[from + 3]]);
    }
    // The moment the work began, to a 1024th of a millisecond: such values are exact in
    // binary, so that the difference of two is exact too, and two ticks taken 20 ms apart
    // on the clock are 20 ms apart here, not a hair less.
    const began = Math.round(beganMs * 1024) / 1024;
    const hook = Module['onCanvasPresent'];
    if (hook) hook(performance.now(), began, rects);
  },

  quorvantel_canvas_close__deps: ['$CanvasPage'],
  quorvantel_canvas_close: function () {
    if (!CanvasPage) return;
    CanvasPage.close();
    CanvasPage.canvas.style.visibility = 'hidden';
    CanvasPage = null;
    const hook = Module['onCanvasClosed'];
    if (hook) hook();
  },
});
