// The served view measured in Debian's headless Chromium: frames per second
// and Mbit/s arriving in the page while every point moves, input-to-frame
// latency, and host-call latency with two pages watching. Prints one table.
// Usage: node serve_view.js SERVE-HOST [--smoke]
// (the host of tests/browser, whose harness and puppeteer-core it uses)
"use strict";

const path = require("node:path");
const h = require(path.join(__dirname, "..", "..", "tests", "browser", "harness"));

const smoke = process.argv.includes("--smoke");
process.env.SKYVANE_SERVE_HOST = process.argv[2];
process.env.SKYVANE_CHROMIUM = process.env.SKYVANE_CHROMIUM ||
    "/usr/lib/chromium/chromium-headless-shell";
process.env.SKYVANE_OFFSCREEN = "1";

const WIDTH = 800;
const HEIGHT = 600;
const SECONDS = smoke ? 1 : 5;
const LATENCY_SAMPLES = smoke ? 3 : 60;

const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

// Frames and bytes the page received over `seconds`, from its own counters,
// and the view's frame_rate read once a second meanwhile.
async function arriving(page, host, seconds) {
    const before = await page.evaluate(() => ({ ...window.skyvaneStats, arrivals: null }));
    let rates = 0;
    for (let second = 0; second < seconds; ++second) {
        await h.sleep(1000);
        rates += Number(await host.command("rate"));
    }
    const after = await page.evaluate(() => ({ ...window.skyvaneStats, arrivals: null }));
    return {
        viewFps: rates / seconds,
        fps: (after.frames - before.frames) / seconds,
        mbits: ((after.bytes - before.bytes) * 8) / 1e6 / seconds,
        kb: (after.bytes - before.bytes) / Math.max(1, after.frames - before.frames) / 1000,
    };
}

// From a wheel notch dispatched in the page to the arrival, and to the
// drawing, of the frame it caused, on a still view (which sends nothing
// until the input comes).
async function inputToFrame(page) {
    await page.evaluate(() => {
        const stats = window.skyvaneStats;
        let drawn = stats.drawn;
        Object.defineProperty(stats, "drawn", {
            get: () => drawn,
            set: (value) => {
                drawn = value;
                window.lastDrawnAt = performance.now();
            },
        });
    });
    const arrived = [];
    const drawn = [];
    for (let i = 0; i < LATENCY_SAMPLES; ++i) {
        await h.waitForStill(page, 300);
        const ms = await page.evaluate((up) => new Promise((resolve) => {
            const canvas = document.getElementById("view");
            const first = window.skyvaneStats.drawn;
            const sent = performance.now();
            canvas.dispatchEvent(new WheelEvent("wheel", { deltaY: up ? -100 : 100,
                                                           deltaMode: 0, cancelable: true }));
            const look = () => {
                if (window.skyvaneStats.drawn === first) {
                    setTimeout(look, 0);
                    return;
                }
                const arrivals = window.skyvaneStats.arrivals;
                const arrived = arrivals.find((arrival) => arrival[0] >= sent);
                resolve([arrived ? arrived[0] - sent : NaN, window.lastDrawnAt - sent]);
            };
            look();
        }), i % 2 === 0);
        arrived.push(ms[0]);
        drawn.push(ms[1]);
    }
    return { arrived, drawn };
}

async function main() {
    const rows = [];
    const browser = await h.launchBrowser();
    for (const points of smoke ? [1000] : [1000, 1000000]) {
        const host = new h.Host();
        await host.command(`capacity ${Math.max(points + 16, 56987)}`);
        await host.command(`start ${WIDTH} ${HEIGHT}`);
        const url = await host.command("serve");
        await host.command(`grid ${points}`);
        const page = await h.openView(browser, url, WIDTH, HEIGHT);
        await host.command("animate 1");
        await h.sleep(1000);
        const got = await arriving(page, host, SECONDS);
        rows.push([`${points} points moving, one page`, `${got.fps.toFixed(1)} fps`,
                   `${got.mbits.toFixed(1)} Mbit/s`, `${got.kb.toFixed(0)} KB a frame`,
                   `the view draws ${got.viewFps.toFixed(1)} fps`]);
        if (points === 1000) {
            const second = await h.openView(browser, url, WIDTH, HEIGHT);
            const calls = (await host.command(`calls ${smoke ? 200 : 20000}`)).split(" ");
            rows.push(["update_point, two pages watching 1000 moving points",
                       `p50 ${calls[0]} us`, `p99 ${calls[1]} us`, `max ${calls[2]} us`, ""]);
            await second.close();
            await host.command("animate 0");
            const latency = await inputToFrame(page);
            for (const [what, samples] of [["arriving in", latency.arrived],
                                           ["drawn in", latency.drawn]])
                rows.push([`input to frame ${what} the page (wheel notch, still view)`,
                           `p50 ${quantile(samples, 0.5).toFixed(1)} ms`,
                           `p90 ${quantile(samples, 0.9).toFixed(1)} ms`,
                           `max ${Math.max(...samples).toFixed(1)} ms`,
                           `${samples.length} samples`]);
        }
        await page.close();
        await host.close();
    }
    await browser.close();
    console.log("| measurement | | | | |\n|---|---|---|---|---|");
    for (const row of rows)
        console.log("| " + row.join(" | ") + " |");
}

main().catch((error) => {
    console.error(error);
    process.exit(1);
});
