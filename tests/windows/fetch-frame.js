// Takes one frame from a served view's WebSocket, as a page would, and says
// its size: it must be a JPEG picture. Uses the ws package that
// tests/browser installs. Usage: node fetch-frame.js PAGE-URL
"use strict";

const path = require("node:path");
const WebSocket = require(path.join(__dirname, "..", "browser", "node_modules", "ws"));

const page = new URL(process.argv[2]);
const socket = new WebSocket(`ws://${page.host}/socket${page.search}`);
const timer = setTimeout(() => {
    console.error("no frame within 30 s");
    process.exit(1);
}, 30000);
socket.on("message", (data, binary) => {
    if (!binary)
        return;
    clearTimeout(timer);
    // A JPEG begins with its start-of-image marker.
    if (data.length < 4 || data[0] !== 0xff || data[1] !== 0xd8) {
        console.error(`not a JPEG picture: ${data.length} bytes`);
        process.exit(1);
    }
    console.log(`a JPEG frame of ${data.length} bytes`);
    socket.close();
    process.exit(0);
});
socket.on("error", (error) => {
    console.error(error.message);
    process.exit(1);
});
