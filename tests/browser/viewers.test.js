// Several viewers at once: each page gets the moving view's frames, and a
// viewer that stops reading holds up neither the others nor the host.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const WebSocket = require("ws");
const h = require("./harness");

const drawn = (page) => page.evaluate(() => window.skyvaneStats.drawn);

async function framesOver(page, ms) {
    const first = await drawn(page);
    await h.sleep(ms);
    return (await drawn(page)) - first;
}

test("viewers at once", async (t) => {
    const { host, url, browser } = await h.servedView(t, 400, 300);
    await host.command("grid 2000");
    await host.command("animate 1");
    const first = await h.openView(browser, url, 400, 300);
    const second = await h.openView(browser, url, 400, 300);

    await t.test("two pages both get the moving view's frames", async (t) => {
        const [a, b] = await Promise.all([framesOver(first, 2000), framesOver(second, 2000)]);
        t.diagnostic(`frames drawn in 2 s: ${a} and ${b}`);
        assert.ok(a >= 10 && b >= 10, `frames drawn in 2 s: ${a} and ${b}`);
    });

    await t.test("a viewer that stops reading slows neither the page nor the host",
                 async (t) => {
        await second.close();
        const alone = await framesOver(first, 3000);
        const callsAlone = (await host.command("calls 1000")).split(" ").map(Number);

        // A socket that takes its first frames, then reads nothing more and
        // acknowledges nothing.
        const socketUrl = url.replace("http://", "ws://").replace("/?", "/socket?");
        const stuck = new WebSocket(socketUrl);
        let received = 0;
        let closed = false;
        stuck.on("message", () => (received += 1));
        stuck.on("close", () => (closed = true));
        await new Promise((resolve) => stuck.on("open", resolve));
        await h.eventually(() => received > 0);
        stuck._socket.pause();

        const withStuck = await framesOver(first, 3000);
        const calls = (await host.command("calls 1000")).split(" ").map(Number);
        t.diagnostic(`frames in 3 s: ${alone} alone, ${withStuck} with a stuck viewer; ` +
                     `update_point p50 p99 max (us): ${callsAlone} alone, ${calls} with it`);
        assert.ok(received <= 2, `the stuck viewer was sent ${received} frames unacknowledged`);
        // The page loses no more than the noise of a shared machine.
        assert.ok(withStuck >= alone * 0.5,
                  `frames in 3 s: ${alone} alone, ${withStuck} with a stuck viewer`);
        // A host call that waited for a viewer would take as long as the
        // viewer's time-out; the calls never wait for anything but the
        // table's lock.
        assert.ok(calls[2] < Math.max(50000, 20 * callsAlone[2]),
                  `update_point took up to ${calls[2]} us, ${callsAlone[2]} us alone`);

        // The server drops the viewer that answers no ping: once the socket
        // reads again it finds its connection closed.
        await h.sleep(4000);
        stuck._socket.resume();
        await h.eventually(() => closed, 10000);
        assert.ok((await framesOver(first, 1000)) > 0);
    });
});
