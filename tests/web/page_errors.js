// Put into a page before its own scripts where the browser's driver passes on none of its
// errors (WebKitWebDriver), or not those of a resource that failed (Firefox): the page's
// errors, as the page itself hears them, in window.quorvantelErrors.
(() => {
  const errors = (window.quorvantelErrors = []);
  const original = console.error;
  console.error = function (...args) {
    errors.push("console.error: " + args.map(String).join(" "));
    return original.apply(this, args);
  };
  addEventListener("error", (event) => {
    const target = event.target;
    if (target && target !== window && (target.src || target.href)) {
      errors.push("resource: " + (target.src || target.href));
    } else {
      errors.push("uncaught: " + event.message);
    }
  }, true);
  addEventListener("unhandledrejection",
                   (event) => errors.push("unhandled rejection: " + String(event.reason)));
})();
