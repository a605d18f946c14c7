// Put into the page before its own scripts run: it reads the canvas where the test asks,
// through the hook the page calls after each present, and at chosen moments after the
// first frame, the first tick's present (the page's first present is the canvas's first
// fill, before any frame). CONFIG is replaced by the test's settings:
//   row:           the canvas row read after each present (as runs of colours), or null;
//   firstRestAt:   when to keep the whole canvas, in ms after the first frame;
//   readsAt:       when to read the whole canvas, in ms after the first frame;
//   known:         the SHA-256 digests of the frames a read may show.
// It also notes every putImageData on the page, as the rectangle of the canvas it wrote,
// and hands each present's to that present. What it finds is in window.quorvantelTest.
(() => {
  const config = CONFIG;
  const test = {
    rows: [],        // per present: when its work began, and the runs of the row read
    puts: [],        // per present: its changed rectangles, and the rectangles it wrote
    firstFrame: null,
    firstRest: null, // {at, presents, width, height} and the canvas kept in pixels
    reads: [],       // {at, presents, digest}
    strange: null,   // the first read that shows none of the known frames, kept whole
    visibility: [document.visibilityState],
    done: null,
  };
  window.quorvantelTest = test;
  document.addEventListener("visibilitychange",
                            () => test.visibility.push(document.visibilityState));

  // The canvas rectangle [left, top, right, bottom] that each putImageData since the last
  // present wrote: its dirty rectangle, or the whole image where it named none.
  let written = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...dirty) {
    const [left, top, width, height] = dirty.length ? dirty : [0, 0, image.width, image.height];
    written.push([x + left, y + top, x + left + width, y + top + height]);
    return put.call(this, image, x, y, ...dirty);
  };

  const context = () => document.querySelector("canvas").getContext("2d");
  const presents = () => (window.quorvantelPresents || []).length;

  // A row of 32-bit pixels as [colour, length, colour, length, ...].
  const runsOf = (words) => {
    const runs = [];
    for (const word of words) {
      if (runs.length && runs[runs.length - 2] === word) runs[runs.length - 1]++;
      else runs.push(word, 1);
    }
    return runs;
  };
  const hex = (buffer) =>
    Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

  const wholeCanvas = () => {
    const canvas = document.querySelector("canvas");
    return context().getImageData(0, 0, canvas.width, canvas.height);
  };

  test.base64 = (name) => {
    const pixels = test[name].pixels;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };

  // A screenshot of the viewport (a PNG, base64) against the canvas as it is now: the box
  // of the screenshot's pixels that differ from the page's background, and how many of
  // them differ from the canvas's backing store laid over that box.
  test.compareShot = async (base64, background) => {
    const blob = await (await fetch("data:image/png;base64," + base64)).blob();
    const bitmap = await createImageBitmap(blob);
    const scratch = document.createElement("canvas");
    scratch.width = bitmap.width;
    scratch.height = bitmap.height;
    const drawing = scratch.getContext("2d");
    drawing.drawImage(bitmap, 0, 0);
    const shot = new Uint32Array(drawing.getImageData(0, 0, bitmap.width, bitmap.height)
                                   .data.buffer);
    let [left, top, right, bottom] = [bitmap.width, bitmap.height, 0, 0];
    for (let y = 0; y < bitmap.height; ++y) {
      for (let x = 0; x < bitmap.width; ++x) {
        if (shot[y * bitmap.width + x] === background) continue;
        left = Math.min(left, x);
        right = Math.max(right, x + 1);
        top = Math.min(top, y);
        bottom = Math.max(bottom, y + 1);
      }
    }
    const image = wholeCanvas();
    const picture = new Uint32Array(image.data.buffer);
    let differing = 0;
    let first = null;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        const seen = y + top < bitmap.height && x + left < bitmap.width ?
          shot[(y + top) * bitmap.width + x + left] : null;
        if (seen === picture[y * image.width + x]) continue;
        if (differing++ === 0) first = [x, y, seen, picture[y * image.width + x]];
      }
    }
    return { shot: [bitmap.width, bitmap.height], box: [left, top, right, bottom],
             picture: [image.width, image.height], differing, first };
  };

  const readAt = (moment) => async () => {
    const at = performance.now();
    const count = presents();
    const image = wholeCanvas();
    const digest = hex(await crypto.subtle.digest("SHA-256", image.data));
    test.reads.push({ at, moment, presents: count, digest });
    if (!config.known.includes(digest) && !test.strange) {
      test.strange = { at, width: image.width, height: image.height, pixels: image.data };
    }
  };

  const afterFirstFrame = (time) => {
    test.firstFrame = time;
    const waits = [];
    waits.push(new Promise((done) => setTimeout(() => {
      const image = wholeCanvas();
      test.firstRest = { at: performance.now(), presents: presents(), width: image.width,
                         height: image.height, pixels: image.data };
      done();
    }, config.firstRestAt)));
    for (const moment of config.readsAt) {
      waits.push(new Promise((done) => setTimeout(() => readAt(moment)().then(done),
                                                  moment)));
    }
    test.done = Promise.all(waits);
  };

  window.onQuorvantelPresent = (entry) => {
    test.puts.push([entry.rects, written]);
    written = [];
    if (config.row !== null) {
      const canvas = document.querySelector("canvas");
      const row = context().getImageData(0, config.row, canvas.width, 1).data;
      test.rows.push([entry.began, runsOf(new Uint32Array(row.buffer))]);
    }
    if (test.firstFrame === null && presents() === 2) afterFirstFrame(entry.time);
  };
})();
