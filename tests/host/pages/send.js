// Test pages report to the test build of the host through its "vrdtest" message channel.
window.send = (value) => window.webkit.messageHandlers.vrdtest.postMessage(value);
window.fail = (what, e) => window.send({ error: what + ": " + (e && e.message ? e.message : String(e)) });
