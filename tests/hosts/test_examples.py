"""The demo and the Python example, run as a user runs them."""

import os
import signal
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import xwindow

BUILD_DIR = Path(os.environ["SKYVANE_TEST_BUILD_DIR"])
SOURCE_DIR = Path(os.environ["SKYVANE_TEST_SOURCE_DIR"])
LIBRARY = Path(os.environ["SKYVANE_TEST_LIBRARY"])
DEMO = BUILD_DIR / "skyvane_demo"
GALAXY = SOURCE_DIR / "examples" / "galaxy.py"


def run(command, cwd=BUILD_DIR, timeout=60):
    return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=timeout)


class DemoOptions(unittest.TestCase):
    BAD = [
        ["--seconds", "0"], ["--seconds", "-2"], ["--seconds", "soon"], ["--seconds", "inf"],
        ["--seconds", "nan"], ["--seconds"], ["--points", "0"], ["--points", "40001"],
        ["--points", "2.5"], ["--points", "many"], ["--points", ""], ["--screenshot", ""],
        ["--colour", "red"], ["extra"],
    ]

    def test_a_bad_value_gets_one_line_and_exit_code_2(self):
        for arguments in self.BAD:
            with self.subTest(arguments=arguments):
                done = run([str(DEMO), *arguments])
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, "")
                self.assertRegex(done.stderr, r"^skyvane_demo: [^\n]+\n$")

    def test_help_shows_the_options(self):
        done = run([str(DEMO), "--help"])
        self.assertEqual(done.returncode, 0)
        for option in ("--seconds", "--points", "--screenshot"):
            self.assertIn(option, done.stdout)

    def test_it_runs_from_any_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            done = run([str(DEMO), "--seconds", "1", "--points", "100"], cwd=folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("Failed", done.stdout)

    def test_without_a_display_it_draws_offscreen_and_saves_its_picture(self):
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        with tempfile.TemporaryDirectory() as folder:
            shot = Path(folder) / "offscreen.png"
            done = subprocess.run([str(DEMO), "--seconds", "1", "--points", "500", "--screenshot",
                                   str(shot)], cwd=BUILD_DIR, capture_output=True, text=True,
                                  timeout=60, env=environment)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("Drawing offscreen at 1024 x 768, with no window and no input: "
                          "DISPLAY is not set.\n", done.stdout)
            self.assertEqual(done.stdout.splitlines()[-1], f"Screenshot: {shot}")
            picture = xwindow.read_png(shot)
        self.assertEqual((picture.width, picture.height), (1024, 768))
        self.assertGreater(picture.lit(), 2000)


class DemoRuns(unittest.TestCase):
    def test_a_timed_run_saves_the_window_as_a_png(self):
        with tempfile.TemporaryDirectory() as folder:
            shot = Path(folder) / "shot.png"
            done = run([str(DEMO), "--seconds", "2", "--points", "800", "--screenshot", str(shot)])
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.splitlines()[-1], f"Screenshot: {shot}")
            self.assertEqual(shot.read_bytes()[:8], b"\x89PNG\r\n\x1a\n")
            picture = xwindow.read_png(shot)
        self.assertEqual((picture.width, picture.height), (1024, 768))
        # Hundreds of points: a good share of the window is lit, in many colours.
        self.assertGreater(picture.lit(), 5000)
        colours = {(r // 64, g // 64, b // 64) for r, g, b in picture.pixels() if r + g + b > 150}
        self.assertGreater(len(colours), 8)

    def start_demo(self):
        demo = subprocess.Popen([str(DEMO), "--points", "300"], cwd=BUILD_DIR,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: demo.poll() is None and demo.kill())
        window = xwindow.find_window(demo.pid)
        return demo, window

    def test_closing_the_window_ends_the_demo(self):
        demo, window = self.start_demo()
        xwindow.close_window(window)
        out, err = demo.communicate(timeout=15)
        self.assertEqual(demo.returncode, 0, err)
        self.assertIn("right-drag orbits, middle-drag pans, the wheel zooms", out)

    def test_the_galaxy_ends_when_its_window_is_closed(self):
        galaxy = subprocess.Popen([sys.executable, str(GALAXY), "--points", "200", "--library",
                                   str(LIBRARY)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True)
        self.addCleanup(lambda: galaxy.poll() is None and galaxy.kill())
        xwindow.close_window(xwindow.find_window(galaxy.pid))
        out, err = galaxy.communicate(timeout=15)
        self.assertEqual(galaxy.returncode, 0, err)

    def test_ctrl_c_stops_the_library_and_ends_the_demo(self):
        demo, _ = self.start_demo()
        demo.send_signal(signal.SIGINT)
        out, err = demo.communicate(timeout=15)
        self.assertEqual((demo.returncode, err), (0, ""))


class PythonExample(unittest.TestCase):
    def test_the_galaxy_runs_from_any_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            done = run([sys.executable, str(GALAXY), "--seconds", "1.5", "--points", "300",
                        "--library", str(LIBRARY)], cwd=folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Skyvane galaxy:", done.stdout)
        self.assertNotIn("Failed", done.stdout)

    def test_the_galaxy_refuses_bad_values(self):
        for arguments in (["--points", "0"], ["--seconds", "-1"], ["--points", "x"]):
            with self.subTest(arguments=arguments):
                done = run([sys.executable, str(GALAXY), *arguments])
                self.assertEqual(done.returncode, 2)


if __name__ == "__main__":
    unittest.main()
