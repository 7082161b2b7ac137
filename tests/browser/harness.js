// What the browser tests share: the host program that runs the library and
// answers commands, a headless Chromium from Debian, pages of the served
// view, and the comparison of pictures.
"use strict";

const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

// The host of tests/browser/serve_host.c: every command gets one reply line
// starting with "> "; the library's own lines are kept in `printed`.
class Host {
    constructor() {
        this.process = spawn(process.env.SKYVANE_SERVE_HOST, [], {
            stdio: ["pipe", "pipe", "inherit"],
        });
        this.printed = [];
        this.replies = [];
        this.waiting = [];
        let partial = "";
        this.process.stdout.setEncoding("utf8");
        this.process.stdout.on("data", (chunk) => {
            partial += chunk;
            const lines = partial.split("\n");
            partial = lines.pop();
            for (const line of lines) {
                if (!line.startsWith("> ")) {
                    this.printed.push(line);
                    continue;
                }
                const waiter = this.waiting.shift();
                if (waiter)
                    waiter(line.slice(2));
                else
                    this.replies.push(line.slice(2));
            }
        });
        this.ended = new Promise((resolve) =>
            this.process.on("exit", (code, signal) => resolve(signal || code)));
    }

    command(text) {
        const reply = new Promise((resolve) => {
            const early = this.replies.shift();
            if (early !== undefined)
                resolve(early);
            else
                this.waiting.push(resolve);
        });
        this.process.stdin.write(text + "\n");
        return reply;
    }

    // The lines the library printed that match `pattern`.
    lines(pattern) {
        return this.printed.filter((line) => pattern.test(line));
    }

    // Ends the host; a host that fails at its end (a sanitizer's report, a
    // crash in stop) fails the test.
    async close() {
        this.process.stdin.end();
        const end = await this.ended;
        if (end !== 0)
            throw new Error(`the host ended with ${end}:\n` + this.printed.slice(-20).join("\n"));
    }
}

// A host with a started view of width x height that serves it; `url` is the
// page's.
async function servingHost(width, height) {
    const host = new Host();
    if ((await host.command(`start ${width} ${height}`)) !== "1")
        throw new Error("the view did not open: " + host.printed.join("\n"));
    const url = await host.command("serve");
    if (!url.startsWith("http://"))
        throw new Error("serve_view failed: " + host.printed.join("\n"));
    return { host, url };
}

// A served host and a browser of the test's own, both closed after it.
async function servedView(t, width, height) {
    const { host, url } = await servingHost(width, height);
    const browser = await launchBrowser();
    t.after(async () => {
        await browser.close();
        await host.close();
    });
    return { host, url, browser };
}

async function launchBrowser() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "skyvane-browser-"));
    const args = [
        "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        `--user-data-dir=${profile}`,
    ];
    // Chromium refuses to run as root inside its sandbox.
    if (process.getuid && process.getuid() === 0)
        args.push("--no-sandbox");
    const executable = process.env.SKYVANE_CHROMIUM;
    const browser = await puppeteer.launch({
        executablePath: executable,
        // The headless shell is headless only; the full browser runs headless.
        headless: path.basename(executable) === "chromium-headless-shell" ? "shell" : true,
        args,
        userDataDir: profile,
    });
    browser.once("disconnected", () => fs.rmSync(profile, { recursive: true, force: true }));
    return browser;
}

// A page of the view at that viewport size, once it has drawn a frame.
async function openView(browser, url, width, height) {
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    await page.goto(url);
    await page.waitForFunction(() => window.skyvaneStats && window.skyvaneStats.drawn > 0,
                               { timeout: 20000 });
    return page;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the page has drawn no new frame for `quietMs`: the view is
// still and its sharp frame is on the canvas.
async function waitForStill(page, quietMs = 600, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    let last = -1;
    let since = Date.now();
    while (Date.now() < deadline) {
        const drawn = await page.evaluate(() => window.skyvaneStats.drawn);
        if (drawn !== last) {
            last = drawn;
            since = Date.now();
        } else if (Date.now() - since >= quietMs) {
            return;
        }
        await sleep(50);
    }
    throw new Error("the page kept drawing new frames");
}

// Polls `probe` until it returns true, at most `timeoutMs`.
async function eventually(probe, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
        if (await probe())
            return;
        if (Date.now() > deadline)
            throw new Error("timed out waiting for " + probe.toString());
        await sleep(50);
    }
}

// The canvas's pixels as RGBA, rows from the top.
async function canvasPixels(page) {
    const { width, height, data } = await page.evaluate(() => {
        const canvas = document.getElementById("view");
        const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
        return { width: canvas.width, height: canvas.height,
                 data: Array.from(pixels.data) };
    });
    return { width, height, rgba: Uint8Array.from(data) };
}

// read_frame's pixels, through a file the host writes.
async function hostFrame(host) {
    const file = path.join(os.tmpdir(), `skyvane-frame-${process.pid}-${Date.now()}.rgba`);
    const reply = await host.command(`frame ${file}`);
    if (reply === "0")
        throw new Error("read_frame failed");
    const [width, height] = reply.split(" ").map(Number);
    const rgba = new Uint8Array(fs.readFileSync(file));
    fs.rmSync(file);
    return { width, height, rgba };
}

// The mean difference of the colour channels, and the share of pixels
// whose largest channel difference is above `far`.
function difference(a, b, far = 48) {
    if (a.width !== b.width || a.height !== b.height)
        throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
    let sum = 0;
    let farPixels = 0;
    const pixels = a.width * a.height;
    for (let i = 0; i < pixels; ++i) {
        let largest = 0;
        for (let c = 0; c < 3; ++c) {
            const d = Math.abs(a.rgba[4 * i + c] - b.rgba[4 * i + c]);
            sum += d;
            largest = Math.max(largest, d);
        }
        if (largest > far)
            farPixels += 1;
    }
    return { mean: sum / (3 * pixels), farShare: farPixels / pixels };
}

module.exports = {
    Host, servingHost, servedView, launchBrowser, openView, waitForStill, eventually, canvasPixels,
    hostFrame, difference, sleep,
};
