// Runs the page's clock (src/platform/portable/clock/browser_clock.js) in node, on a
// virtual time with a browser's timers, messages and clock step as the test asks, and
// prints, as JSON, how its waits ended.
//
//   node clock_on_virtual_time.js LIBRARY '{"stepMs": 1, "timerLateMs": 0.45, ...}'
//
// The browser as told: performance.now() reads the true time rounded down to stepMs; a
// timer runs timerLateMs after its time (loadTimerLateMs, where given, over the first
// loadWaits waits, as while the page loads on a busy machine), and a message messageMs
// after it is posted, each once the callbacks before it have run. The clock first makes
// `idleWaits` waits of the idle loop's millisecond (as the page's loading and first ticks
// do), then the waits
// measured: one for each of `closeWaits` deadlines, one millisecond on from a reading
// taken at a phase of the millisecond that moves on by a prime fraction each time, as the
// program's own work would. Each is asked with closely 1 (a wait that ends as a timer
// falls due) and with closely 0, and reports how many clock steps late it ended and how
// many messages it took.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [library, asked] = process.argv.slice(2);
const browser = JSON.parse(asked);

let trueMs = 0;
const pending = [];  // { at, run, order }, run in order of `at`, then of posting
let posted = 0;
let messages = 0;
const later = (delayMs, run) => pending.push({ at: trueMs + delayMs, run, order: posted++ });
const runNext = () => {
  pending.sort((a, b) => a.at - b.at || a.order - b.order);
  const next = pending.shift();
  trueMs = Math.max(trueMs, next.at);
  next.run();
};

let waitsBegun = 0;
const timerLateMs = () => (waitsBegun <= (browser.loadWaits || 0) ?
    browser.loadTimerLateMs : browser.timerLateMs);

const listeners = [];
const page = {
  performance: { now: () => Math.floor(trueMs / browser.stepMs + 1e-9) * browser.stepMs },
  setTimeout: (run, ms) => later(Math.max(ms, 0) + timerLateMs(), run),
  MessageChannel: class {
    constructor() {
      this.port1 = { onmessage: null };
      this.port2 = {
        postMessage: () => {
          ++messages;
          later(browser.messageMs, () => this.port1.onmessage({}));
        },
      };
    }
  },
  LibraryManager: { library: {} },
  mergeInto: (into, from) => Object.assign(into, from),
};
page.window = page;
page.addEventListener = (type, listener) => listeners.push(listener);
page.postMessage = (data) => {
  ++messages;
  const event = { source: pageGlobal, data, stopImmediatePropagation() {} };
  later(browser.messageMs, () => listeners.forEach((listener) => listener(event)));
};
// The wait hands the thread back, and its wakeUp takes the program up again at once,
// within the callback that woke it, as Asyncify does: the program's next wait begins there.
let resume = null;
page.Asyncify = { handleSleep: (start) => start(() => resume()) };

vm.createContext(page);
// The window as the page's script sees it, which its messages come from.
const pageGlobal = vm.runInContext("globalThis", page);
vm.runInContext(fs.readFileSync(library, "utf8"), page, { filename: library });
// Emscripten makes each $name of the library a name of the page's script.
for (const [name, value] of Object.entries(page.LibraryManager.library)) {
  if (name.startsWith("$")) page[name.slice(1)] = value;
}
const wait = page.LibraryManager.library.quorvantel_clock_wait_until;

// The program: its waits, one after another, each begun as the last one wakes.
const ended = { 0: [], 1: [] };
const took = { 0: [], 1: [] };
const program = [];
for (let idle = 0; idle < browser.idleWaits; ++idle) program.push({ closely: 0 });
for (let n = 0; n < browser.closeWaits; ++n) {
  // Its own work first, to a phase of the millisecond that moves on with each wait.
  for (const closely of [1, 0]) program.push({ closely, workTo: (n * 0.37) % 1, measured: true });
}
let done = false;
let waiting = null;
resume = () => {
  if (waiting && waiting.measured) {
    ended[waiting.closely].push(
        Math.round((page.performance.now() - waiting.deadline) / browser.stepMs));
    took[waiting.closely].push(messages - waiting.messages);
  }
  waiting = program.shift();
  if (!waiting) {
    done = true;
    return;
  }
  if (waiting.measured) trueMs = Math.floor(trueMs) + 1 + waiting.workTo;
  ++waitsBegun;
  waiting.deadline = page.performance.now() + 1;
  waiting.messages = messages;
  wait(waiting.deadline, waiting.closely);
};
resume();
while (!done) runNext();
process.stdout.write(JSON.stringify({
  lateness: page.quorvantelTimerLateness,
  closeStepsLate: ended[1],
  plainStepsLate: ended[0],
  closeMessages: took[1],
  plainMessages: took[0],
}));
