// The page shows the view: what read_frame reads, within the JPEG's loss,
// scaled to the browser's window, whose size the view takes.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const h = require("./harness");

test("the page's picture and size follow the view", async (t) => {
    const { host, url, browser } = await h.servedView(t, 400, 300);
    await host.command(`point ${-182.2} ${787.72} ${817.17} 6`);
    await host.command(`point ${-182.2 + 300} ${787.72 + 150} ${817.17} 3`);
    await host.command("grid 300");

    await t.test("the sharp frame is read_frame's picture", async () => {
        const page = await h.openView(browser, url, 400, 300);
        await h.waitForStill(page);
        const shown = await h.canvasPixels(page);
        const read = await h.hostFrame(host);
        // A still view is sent at quality 90 with colour at full
        // resolution: edges of the spheres differ by a few levels.
        const { mean, farShare } = h.difference(shown, read);
        assert.ok(mean < 2.0, `mean difference ${mean}`);
        assert.ok(farShare < 0.002, `share of pixels far off ${farShare}`);
        await page.close();
    });

    await t.test("resizing the page resizes the view and its frames", async () => {
        const page = await h.openView(browser, url, 400, 300);
        await page.setViewport({ width: 520, height: 340 });
        await h.eventually(async () => (await host.command("size")) === "520 340");
        await h.eventually(async () => await page.evaluate(() => {
            const canvas = document.getElementById("view");
            return canvas.width === 520 && canvas.height === 340;
        }));
        await h.waitForStill(page);
        const { mean } = h.difference(await h.canvasPixels(page), await h.hostFrame(host));
        assert.ok(mean < 2.0, `mean difference ${mean}`);
        await page.close();
    });
});
