// The page's input drives the view as the window's does: drags, the wheel
// and the keys move the camera; hovering and clicking pick points.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const h = require("./harness");

const CENTRE = [-182.2, 787.72, 817.17];

test("the page's input reaches the view", async (t) => {
    const { host, url, browser } = await h.servedView(t, 400, 300);
    const big = await host.command(`point ${CENTRE[0]} ${CENTRE[1]} ${CENTRE[2]} 6`);
    await host.command(`point ${CENTRE[0] + 500} ${CENTRE[1] + 200} ${CENTRE[2]} 4`);
    await host.command("grid 200");
    const page = await h.openView(browser, url, 400, 300);
    // The cursor rests in a corner with no point, so no outline differs.
    const rest = async () => {
        await page.mouse.move(5, 5);
        await h.waitForStill(page);
    };
    await rest();
    const initial = await h.hostFrame(host);

    const drag = (button) => async () => {
        await page.mouse.move(150, 150);
        await page.mouse.down({ button });
        for (let step = 1; step <= 8; ++step)
            await page.mouse.move(150 + 10 * step, 150 + 4 * step);
        await page.mouse.up({ button });
    };
    const moves = [
        { name: "a right-drag orbits", act: drag("right") },
        { name: "a middle-drag pans", act: drag("middle") },
        { name: "the wheel zooms", act: () => page.mouse.wheel({ deltaY: -300 }) },
    ];
    for (const move of moves) {
        await t.test(`${move.name}, and R brings the first view back`, async () => {
            await move.act();
            await rest();
            const moved = h.difference(await h.hostFrame(host), initial);
            assert.ok(moved.mean > 1.0, `the view did not change: ${moved.mean}`);
            await page.keyboard.press("r");
            await rest();
            const back = h.difference(await h.hostFrame(host), initial);
            assert.ok(back.mean < 0.01, `R did not restore the view: ${back.mean}`);
        });
    }

    await t.test("hovering answers hovered_point, a click queues the point", async () => {
        await page.mouse.move(10, 10);
        await h.eventually(async () => (await host.command("hovered")) === "none");
        await h.waitForStill(page);
        const unmarked = await h.canvasPixels(page);
        // The big point is drawn at the centre of the view.
        await page.mouse.move(200, 150);
        await h.eventually(async () => (await host.command("hovered")) === big);
        // Its outline and readout are in the page's picture, as on screen.
        await h.waitForStill(page);
        assert.ok(h.difference(await h.canvasPixels(page), unmarked).farShare > 0.001,
                  "the page shows no outline");
        assert.strictEqual(await host.command("clicked"), "none");
        await page.mouse.down({ button: "left" });
        await page.mouse.up({ button: "left" });
        await h.eventually(async () => (await host.command("clicked")) === big);
        // A drag with the left button is no click.
        await page.mouse.down({ button: "left" });
        await page.mouse.move(240, 170);
        await page.mouse.up({ button: "left" });
        await h.sleep(300);
        assert.strictEqual(await host.command("clicked"), "none");
    });

    await t.test("P downloads the picture in the browser, and the host writes none",
                 async () => {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), "skyvane-download-"));
        t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
        const session = await page.createCDPSession();
        await session.send("Browser.setDownloadBehavior",
                           { behavior: "allow", downloadPath: folder });
        await rest();
        await page.keyboard.press("p");
        const file = path.join(folder, "skyvane.png");
        await h.eventually(() => fs.existsSync(file) && fs.statSync(file).size > 0);
        const png = fs.readFileSync(file);
        assert.strictEqual(png.subarray(1, 4).toString(), "PNG");
        // The width and height of the IHDR chunk: the view's.
        assert.deepStrictEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [400, 300]);
        assert.ok(!fs.readdirSync(process.cwd()).some((name) => /^skyvane-\d{4}\.png$/.test(name)),
                  "the host wrote a picture");
    });

    await t.test("G shows the guides, and G again hides them", async () => {
        await rest();
        const before = await h.hostFrame(host);
        await page.keyboard.press("g");
        await h.waitForStill(page);
        assert.ok(h.difference(await h.hostFrame(host), before).mean > 0.05);
        await page.keyboard.press("g");
        await h.waitForStill(page);
        assert.ok(h.difference(await h.hostFrame(host), before).mean < 0.01);
    });
});
