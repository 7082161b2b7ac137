// What the server lets through: the page and the socket only with the
// token, nothing at other paths, no more than 8 viewers, and of a page's
// messages only valid input.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const http = require("node:http");
const WebSocket = require("ws");
const h = require("./harness");

function status(url, headers = {}) {
    return new Promise((resolve, reject) => {
        http.get(url, { headers }, (response) => {
            let body = "";
            response.on("data", (chunk) => (body += chunk));
            response.on("end", () => resolve({ code: response.statusCode, body,
                                               type: response.headers["content-type"] }));
        }).on("error", reject);
    });
}

// A socket client that acknowledges every frame, as a page does; `opened`
// settles with true once it is open, or with the refusal's status code.
function viewer(socketUrl) {
    const socket = new WebSocket(socketUrl);
    socket.on("message", (data, binary) => {
        if (binary)
            socket.send("ack");
    });
    socket.opened = new Promise((resolve) => {
        socket.on("open", () => resolve(true));
        socket.on("unexpected-response", (request, response) => resolve(response.statusCode));
        socket.on("error", () => resolve(false));
    });
    return socket;
}

test("the server's checks", async (t) => {
    const { host, url } = await h.servingHost(320, 240);
    t.after(() => host.close());
    const base = url.slice(0, url.indexOf("?"));
    const token = url.slice(url.indexOf("token=") + 6);
    const socketUrl = (query) => base.replace("http://", "ws://") + "socket" + query;

    await t.test("the page and the socket need the token, other paths are not found",
                 async () => {
        const cases = [
            { path: "", code: 403 },
            { path: "?token=", code: 403 },
            { path: "?token=" + token.slice(0, -1), code: 403 },
            { path: "?token=" + token + "0", code: 403 },
            { path: "?token=" + token.toUpperCase(), code: 403 },
            { path: "socket?token=" + token, code: 404 }, // not an upgrade
            { path: "index.html?token=" + token, code: 404 },
            { path: "../etc/passwd?token=" + token, code: 404 },
            { path: "favicon.ico", code: 404 },
            { path: "?token=" + token, code: 200 },
        ];
        for (const { path, code } of cases) {
            const answer = await status(base + path);
            assert.strictEqual(answer.code, code, path);
            if (code === 403)
                assert.ok(!answer.body.includes("<html"), "a refusal shows no page");
        }
        const page = await status(base + "?token=" + token);
        assert.match(page.type, /^text\/html/);
        assert.match(page.body, /<canvas id="view"/);
        for (const query of ["", "?token=wrong"])
            assert.strictEqual(await viewer(socketUrl(query)).opened, 403, query);
    });

    await t.test("a ninth viewer is refused, and a place that comes free is taken", async () => {
        const viewers = [];
        try {
            for (let i = 0; i < 8; ++i) {
                viewers.push(viewer(socketUrl("?token=" + token)));
                assert.strictEqual(await viewers[i].opened, true);
            }
            const ninth = viewer(socketUrl("?token=" + token));
            assert.strictEqual(await ninth.opened, 503);
            const refused = /^Refused a viewer from 127\.0\.0\.1:\d+: 8 viewers are watching/;
            await h.eventually(() => host.lines(refused).length === 1);
            viewers[0].close();
            await h.eventually(async () => {
                const again = viewer(socketUrl("?token=" + token));
                if ((await again.opened) !== true)
                    return false;
                viewers[0] = again;
                return true;
            });
        } finally {
            for (const socket of viewers)
                socket.close();
        }
    });

    await t.test("bad messages are dropped with one line each", async () => {
        // The last test's viewers may still be leaving.
        let socket;
        await h.eventually(async () => {
            socket = viewer(socketUrl("?token=" + token));
            return (await socket.opened) === true;
        });
        const bad = [
            ["hello", "not a message of the page"],
            ["", "not a message of the page"],
            ["move 10", "not a message of the page"],
            ["move 1e3 10", "not a message of the page"],
            ["move 10 10 10", "not a message of the page"],
            ["move NaN 10", "not a message of the page"],
            ["move 10  10", "not a message of the page"],
            ["move 10 10\0", "not a message of the page"],
            ["down 1.5 10 10", "not a message of the page"],
            ["move 70000 10", "a value out of range"],
            ["down 3 10 10", "a value out of range"],
            ["wheel 1000", "a value out of range"],
            ["key P", "a value out of range"],
            ["key r", "a value out of range"],
            ["size 0 100", "a value out of range"],
            ["size 5000 100", "a value out of range"],
            ["size 99999999999999999999 1", "a value out of range"],
            ["move " + "1".repeat(70) + " 1", "longer than 64 bytes"],
            [Buffer.from([1, 2, 3]), "not a message of the page"],
            ["ack", "more frames acknowledged than were sent"],
        ];
        const before = host.lines(/^Dropped a message/).length;
        // The extra ack is sent once the frames sent so far are acknowledged.
        await h.sleep(500);
        for (const [message] of bad)
            socket.send(message);
        // A message in two fragments, the first a whole message by itself:
        // each is refused.
        socket.send("move 10 10", { fin: false });
        socket.send("0", { fin: true });
        bad.push(["", "not a message of the page"], ["", "not a message of the page"]);
        for (const good of ["move 10.5 -3", "wheel -0.25", "key G", "key G", "size 320 240"])
            socket.send(good);
        await h.eventually(() => host.lines(/^Dropped a message/).length >= before + bad.length);
        await h.sleep(300);
        const dropped = host.lines(/^Dropped a message/).slice(before);
        assert.strictEqual(dropped.length, bad.length, dropped.join("\n"));
        bad.forEach(([, reason], i) =>
            assert.match(dropped[i], new RegExp(`^Dropped a message from a viewer at 127\\.0\\.0\\.1:\\d+: ${reason}\\.$`)));
        socket.close();
        // The view draws on, at its own size.
        assert.strictEqual(await host.command("size"), "320 240");
        assert.ok(Number(await host.command("rate")) > 0);
    });

    await t.test("a host that exits while a page watches ends cleanly", async () => {
        const ending = await h.servingHost(320, 240);
        const watching = viewer(ending.url.replace("http://", "ws://").replace("/?", "/socket?"));
        assert.strictEqual(await watching.opened, true);
        const closed = new Promise((resolve) => watching.on("close", resolve));
        ending.host.process.stdin.write("exit\n");
        assert.strictEqual(await ending.host.ended, 0);
        await closed;
    });
});
