"""The ctypes binding, driving the real library and its window."""

import array
import ctypes
import importlib.util
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings
from pathlib import Path

try:
    import numpy
except ImportError:
    numpy = None

import skyvane
import xwindow

LIBRARY = Path(os.environ["SKYVANE_TEST_LIBRARY"])
HEADER = Path(os.environ["SKYVANE_TEST_SOURCE_DIR"]) / "include" / "skyvane.h"

C_TYPES = {
    "bool": ctypes.c_bool, "int32_t": ctypes.c_int32, "uint32_t": ctypes.c_uint32,
    "uint64_t": ctypes.c_uint64,
    "float": ctypes.c_float, "void": None,
}


def c_type(argument):
    """The ctypes type of one declared argument: arrays pass as addresses."""
    if "*" in argument:
        return ctypes.c_void_p
    return C_TYPES[argument.split()[0]]


def header_prototypes():
    """name: (argument types, result type) of every SKYVANE_API function."""
    declarations = re.findall(r"SKYVANE_API\s+(\w+)\s+(\w+)\s*\(([^)]*)\)", HEADER.read_text())
    prototypes = {}
    for result, name, arguments in declarations:
        arguments = [a.strip() for a in arguments.split(",") if a.strip() not in ("", "void")]
        prototypes[name] = ([c_type(a) for a in arguments], C_TYPES[result])
    return prototypes


class InTemporaryDirectory(unittest.TestCase):
    """Each test starts in an empty current directory and gets its old one back."""

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp()).resolve()
        self.addCleanup(shutil.rmtree, self.folder)
        self.addCleanup(os.chdir, os.getcwd())
        os.chdir(self.folder)


class Declarations(unittest.TestCase):
    def test_the_binding_declares_exactly_the_headers_functions_with_their_c_types(self):
        expected = header_prototypes()
        self.assertEqual(sorted(skyvane.PROTOTYPES), sorted(expected))
        library = skyvane.load_library(LIBRARY)
        for name, (arguments, result) in expected.items():
            with self.subTest(function=name):
                function = getattr(library, name)
                self.assertEqual(function.argtypes, arguments)
                self.assertIs(function.restype, result)

    def test_constants_match_the_header(self):
        text = HEADER.read_text()
        self.assertIn(f"#define SKYVANE_CAPACITY {skyvane.CAPACITY}u", text)
        self.assertIn("#define SKYVANE_NO_SLOT UINT64_MAX", text)
        self.assertEqual(skyvane.NO_SLOT, 2**64 - 1)
        for state in skyvane.ViewState:
            self.assertRegex(text, rf"#define SKYVANE_VIEW_{state.name} {state.value} ")
        for unit, value in skyvane.SIZE_UNITS.items():
            self.assertRegex(text, rf"#define SKYVANE_SIZE_{unit.upper()} {value} ")
        self.assertIn(f"#define SKYVANE_GUIDE_AXES {skyvane.GUIDE_AXES}u ", text)
        self.assertIn(f"#define SKYVANE_GUIDE_GRID {skyvane.GUIDE_GRID}u ", text)
        for name, value in skyvane.MESSAGES.items():
            self.assertIn(f"#define SKYVANE_MESSAGES_{name.upper()} {value} ", text)


class Finding(InTemporaryDirectory):
    def make_files(self, *paths):
        for path in paths:
            (self.folder / path).parent.mkdir(parents=True, exist_ok=True)
            (self.folder / path).write_text("")

    def test_library_next_to_the_module_comes_before_build(self):
        shutil.copy(skyvane.__file__, self.folder / "python.py")
        self.make_files("python/placeholder", f"build/{skyvane.LIBRARY_NAME}")
        shutil.move(self.folder / "python.py", self.folder / "python" / "skyvane.py")
        module_source = importlib.util.spec_from_file_location(
            "skyvane_copy", self.folder / "python" / "skyvane.py")
        copy = importlib.util.module_from_spec(module_source)
        module_source.loader.exec_module(copy)
        self.assertEqual(copy.find_library(), self.folder / "build" / skyvane.LIBRARY_NAME)
        self.make_files(f"python/{skyvane.LIBRARY_NAME}")
        self.assertEqual(copy.find_library(), self.folder / "python" / skyvane.LIBRARY_NAME)
        shutil.rmtree(self.folder / "build")
        (self.folder / "python" / skyvane.LIBRARY_NAME).unlink()
        with self.assertRaises(FileNotFoundError):
            copy.find_library()

    def test_an_installed_module_finds_the_library_of_its_tree(self):
        for lib in ("lib", "lib/x86_64-linux-gnu"):
            with self.subTest(lib=lib):
                tree = self.folder / lib.replace("/", "-")
                (tree / "share/skyvane/python").mkdir(parents=True)
                shutil.copy(skyvane.__file__, tree / "share/skyvane/python/skyvane.py")
                (tree / lib).mkdir(parents=True)
                (tree / lib / skyvane.LIBRARY_NAME).write_text("")
                module_source = importlib.util.spec_from_file_location(
                    "skyvane_installed", tree / "share/skyvane/python/skyvane.py")
                copy = importlib.util.module_from_spec(module_source)
                module_source.loader.exec_module(copy)
                self.assertEqual(copy.find_library(), tree / lib / skyvane.LIBRARY_NAME)


class Runs(InTemporaryDirectory):
    def plot(self, **options):
        return skyvane.Plot(320, 240, library=LIBRARY, **options)

    def test_a_plot_runs_from_an_empty_folder_and_leaves_it_current(self):
        plot = self.plot()
        self.assertEqual(plot.state, skyvane.ViewState.STOPPED)
        with plot:
            self.assertTrue(plot.running)
            self.assertEqual(plot.state, skyvane.ViewState.OPEN)
            self.assertTrue(plot.is_open)
            self.assertEqual(Path.cwd(), self.folder)
        self.assertFalse(plot.running)
        self.assertFalse(plot.is_open)
        self.assertEqual(plot.state, skyvane.ViewState.STOPPED)
        self.assertEqual(plot.view_size, (0, 0))
        with self.assertRaises(RuntimeError):
            plot.frame()

    def test_a_failed_set_up_raises_and_leaves_the_library_stopped(self):
        with self.assertRaises(RuntimeError) as raised:
            skyvane.Plot(0, 240, library=LIBRARY).start()
        self.assertIn("failed", str(raised.exception))
        self.assertEqual(self.plot().state, skyvane.ViewState.STOPPED)
        with self.plot() as plot:
            self.assertTrue(plot.is_open)

    def test_second_plot_is_refused_while_the_first_runs(self):
        with self.plot() as first:
            point = first.point(1.0, 2.0, 3.0)
            with self.assertRaises(RuntimeError):
                self.plot().start()
            point.move(4.0, 5.0, 6.0)
            self.assertTrue(first.is_open)

    def test_stop_is_harmless_twice_and_start_works_again(self):
        plot = self.plot()
        plot.start()
        plot.stop()
        plot.stop()
        with plot:
            self.assertTrue(plot.running)

    def test_point_methods_chain_and_clear_gives_the_slot_back(self):
        with self.plot() as plot:
            point = plot.point(0.0, 0.0, 0.0)
            same = point.color(1.0, 0.5, 0.0).scale(2.0).lifetime(math.inf).move(1.0, 1.0, 1.0)
            self.assertIs(same, point)
            self.assertIsInstance(point.slot, int)
            point.clear()
            self.assertEqual(plot.point(0.0, 0.0, 0.0).slot, point.slot)

    def test_serve_returns_the_url_of_the_page_until_the_plot_stops(self):
        import urllib.error
        import urllib.request
        with self.plot() as plot:
            url = plot.serve()
            self.assertRegex(url, r"^http://127\.0\.0\.1:[0-9]+/\?token=[0-9a-f]{32}$")
            with urllib.request.urlopen(url, timeout=10) as page:
                self.assertEqual(page.status, 200)
                self.assertIn(b"<canvas", page.read())
            with self.assertRaises(urllib.error.HTTPError) as refused:
                urllib.request.urlopen(url.split("?")[0], timeout=10)
            self.assertEqual(refused.exception.code, 403)
            with self.assertRaises(RuntimeError):
                plot.serve("127.0.0.1:0")
        with self.assertRaises(urllib.error.URLError):
            urllib.request.urlopen(url, timeout=10)
        with self.plot() as plot:
            with self.assertRaises(RuntimeError):
                plot.serve("no address")

    def test_create_point_returns_the_full_64_bit_slot(self):
        with self.plot() as plot:
            create = plot.library.create_point
            slots = [create(0.0, 0.0, 0.0) for _ in range(skyvane.CAPACITY)]
            self.assertEqual(sorted(slots), list(range(skyvane.CAPACITY)))
            # A 32-bit or signed result would read 4294967295 or -1 here.
            self.assertEqual(create(0.0, 0.0, 0.0), 2**64 - 1)
            with self.assertRaises(skyvane.TableFullError):
                plot.point(0.0, 0.0, 0.0)
            plot.library.clear_point(slots[7])
            self.assertEqual(plot.point(0.0, 0.0, 0.0).slot, slots[7])
            for slot in slots:
                plot.library.clear_point(slot)


class Capacity(InTemporaryDirectory):
    """set_capacity and capacity, at the module and through a plot."""

    def setUp(self):
        super().setUp()
        self.addCleanup(skyvane.set_capacity, skyvane.CAPACITY, library=LIBRARY)

    def test_a_small_table_fills_wraps_and_comes_back_to_the_default(self):
        self.assertEqual(skyvane.capacity(library=LIBRARY), skyvane.CAPACITY)
        self.assertTrue(skyvane.set_capacity(3, library=LIBRARY))
        self.assertEqual(skyvane.capacity(library=LIBRARY), 3)
        with skyvane.Plot(320, 240, library=LIBRARY) as plot:
            slots = sorted(int(slot) for slot in plot.points([0.0] * 9))
            self.assertEqual(slots, [0, 1, 2])
            with self.assertRaises(skyvane.TableFullError) as raised:
                plot.point(0.0, 0.0, 0.0)
            self.assertIn("all 3 slots", str(raised.exception))
            # Slot 2**64 - 1 names no slot; 2**64 - 2 is slot 2 of three
            # (2**64 = 1 modulo 3).
            plot.library.clear_point(2**64 - 1)
            with self.assertRaises(skyvane.TableFullError):
                plot.point(0.0, 0.0, 0.0)
            plot.library.clear_point(2**64 - 2)
            self.assertEqual(plot.point(0.0, 0.0, 0.0).slot, 2)
            self.assertFalse(skyvane.set_capacity(10, library=plot.library))
            self.assertEqual(skyvane.capacity(library=plot.library), 3)
        self.assertFalse(skyvane.set_capacity(0, library=LIBRARY))
        self.assertTrue(skyvane.set_capacity(skyvane.CAPACITY, library=LIBRARY))
        with skyvane.Plot(320, 240, library=LIBRARY) as plot:
            with self.assertRaises(skyvane.TableFullError) as raised:
                plot.points([0.0] * (3 * (skyvane.CAPACITY + 1)))
            self.assertEqual(len(raised.exception.slots), skyvane.CAPACITY)

    def test_a_plot_sets_its_capacity_before_its_start_and_later_runs_keep_it(self):
        with skyvane.Plot(320, 240, capacity=5, library=LIBRARY) as plot:
            self.assertEqual(skyvane.capacity(library=LIBRARY), 5)
            self.assertEqual(sorted(int(slot) for slot in plot.points([0.0] * 15)), list(range(5)))
        with skyvane.Plot(320, 240, library=LIBRARY) as plot:
            self.assertEqual(skyvane.capacity(library=LIBRARY), 5)
        with skyvane.Plot(320, 240, library=LIBRARY) as plot:
            # Another run going on: the second plot cannot set its capacity.
            with self.assertRaises(RuntimeError):
                skyvane.Plot(320, 240, capacity=9, library=LIBRARY).start()
            self.assertEqual(skyvane.capacity(library=LIBRARY), 5)

    def test_a_capacity_that_names_no_table_raises_and_changes_nothing(self):
        self.assertTrue(skyvane.set_capacity(7, library=LIBRARY))
        bad = {0: ValueError, -1: ValueError, 2**64 - 1: ValueError, 2**64: ValueError,
               2.0: TypeError, True: TypeError, "9": TypeError}
        for capacity, error in bad.items():
            with self.subTest(capacity=capacity), self.assertRaises(error) as raised:
                skyvane.Plot(320, 240, capacity=capacity, library=LIBRARY)
            if capacity == 0:
                self.assertIn("at least one slot", str(raised.exception))
        self.assertEqual(skyvane.capacity(library=LIBRARY), 7)
        self.assertEqual(skyvane.Plot(library=LIBRARY).state, skyvane.ViewState.STOPPED)

    def test_points_past_the_table_raise_with_the_slots_of_those_made(self):
        with skyvane.Plot(320, 240, capacity=3, library=LIBRARY) as plot:
            first = plot.point(0.0, 0.0, 0.0)
            with self.assertRaises(skyvane.TableFullError) as raised:
                plot.points([[float(i), 0.0, 0.0] for i in range(4)])
            error = raised.exception
            self.assertEqual(str(error), "2 of 4 points were made: all 3 slots of the table hold "
                             "live points (a larger capacity, set before the start, makes room)")
            self.assertEqual(sorted([first.slot, *(int(slot) for slot in error.slots)]), [0, 1, 2])
            # They are live: the table is full until they are cleared.
            with self.assertRaises(skyvane.TableFullError):
                plot.point(0.0, 0.0, 0.0)
            plot.clear(error.slots)
            self.assertEqual(len(plot.points([0.0] * 6)), 2)
        with self.assertRaises(RuntimeError) as raised:
            plot.points([0.0] * 3)
        self.assertNotIsInstance(raised.exception, skyvane.TableFullError)
        self.assertIn("not running", str(raised.exception))

    def test_a_table_too_large_for_memory_fails_the_start(self):
        self.assertTrue(skyvane.set_capacity(2**62, library=LIBRARY))
        with self.assertRaises(RuntimeError) as raised:
            skyvane.Plot(320, 240, library=LIBRARY).start()
        self.assertIn("memory", str(raised.exception))
        self.assertEqual(skyvane.capacity(library=LIBRARY), 2**62)
        self.assertEqual(skyvane.Plot(library=LIBRARY).state, skyvane.ViewState.STOPPED)


class Arrays(InTemporaryDirectory):
    def setUp(self):
        super().setUp()
        self.plot = skyvane.Plot(320, 240, library=LIBRARY).start()
        self.addCleanup(self.plot.stop)

    def check_round_trip(self, make_positions, make_values):
        """Creates four points from the positions, sets every property by
        array, and clears them: the slot handed out last comes back first."""
        slots = self.plot.points(make_positions([[float(i), 2.0 * i, 3.0 * i] for i in range(4)]))
        slots = [int(slot) for slot in slots]
        self.assertEqual(slots, [(slots[0] + i) % skyvane.CAPACITY for i in range(4)])
        self.plot.move(slots, make_positions([[1.0, 1.0, 1.0]] * 4))
        self.plot.colors(slots, make_positions([[1.0, 0.0, 0.0]] * 4))
        self.plot.scales(slots, make_values([2.0] * 4))
        self.plot.lifetimes(slots, make_values([math.inf] * 4))
        self.plot.clear(slots)
        again = self.plot.points(make_positions([[0.0, 0.0, 0.0]]))
        self.assertEqual(int(again[0]), slots[-1])
        self.plot.clear(again)

    def test_lists_and_plain_buffers_pass_without_numpy(self):
        self.check_round_trip(lambda rows: rows, lambda values: values)
        self.check_round_trip(lambda rows: array.array("f", [v for row in rows for v in row]),
                              lambda values: array.array("f", values))

    @unittest.skipIf(numpy is None, f"numpy is not installed for {sys.executable}")
    def test_numpy_arrays_of_any_float_type_pass(self):
        self.check_round_trip(lambda rows: numpy.array(rows, dtype=numpy.float32),
                              lambda values: numpy.array(values, dtype=numpy.float32))
        self.check_round_trip(lambda rows: numpy.array(rows), lambda values: numpy.array(values))

    @unittest.skipIf(numpy is None, f"numpy is not installed for {sys.executable}")
    def test_float32_and_uint64_arrays_are_passed_in_place(self):
        xyz = numpy.zeros((3, 3), dtype=numpy.float32)
        self.assertEqual(ctypes.addressof(skyvane._c_array(xyz, ctypes.c_float)),
                         xyz.ctypes.data)
        slots = numpy.arange(3, dtype=numpy.uint64)
        self.assertEqual(ctypes.addressof(skyvane._c_array(slots, ctypes.c_uint64)),
                         slots.ctypes.data)
        # A strided column cannot be passed in place: it is copied in order.
        column = numpy.arange(9, dtype=numpy.float32).reshape(3, 3)[:, 1]
        self.assertEqual(list(skyvane._c_array(column, ctypes.c_float)), [1.0, 4.0, 7.0])

    def test_mismatched_lengths_raise_and_call_nothing(self):
        slots = self.plot.points([[0.0, 0.0, 0.0]] * 2)
        with self.assertRaises(ValueError):
            self.plot.move(slots, [1.0, 2.0, 3.0])
        with self.assertRaises(ValueError):
            self.plot.points([1.0, 2.0])
        self.plot.clear(slots)

    def test_empty_arrays_create_and_change_nothing(self):
        empty = [array.array("f")]
        if numpy is not None:
            empty.append(numpy.empty((0, 3), dtype=numpy.float32))
        for xyz in empty:
            slots = self.plot.points(xyz)
            self.assertEqual(len(slots), 0)
            self.plot.move(slots, xyz)
            self.plot.clear(slots)

    def test_none_where_an_array_is_due_raises(self):
        slots = self.plot.points([[0.0, 0.0, 0.0]])
        calls = {
            "points": lambda: self.plot.points(None),
            "move": lambda: self.plot.move(slots, None),
            "colors": lambda: self.plot.colors(slots, None),
            "scales": lambda: self.plot.scales(slots, None),
            "lifetimes": lambda: self.plot.lifetimes(slots, None),
            "clear": lambda: self.plot.clear(None),
            "move without slots": lambda: self.plot.move(None, [0.0, 0.0, 0.0]),
        }
        for name, call in calls.items():
            with self.subTest(name), self.assertRaises(TypeError):
                call()
        self.plot.clear(slots)

    def test_slots_that_are_not_unsigned_64_bit_integers_raise(self):
        bad = {
            "negative": ([-1], ValueError), "too large": ([2**64], ValueError),
            "float": ([1.0], TypeError), "bool": ([True], TypeError),
            "signed buffer": (array.array("q", [3, -2]), ValueError),
        }
        if numpy is not None:
            bad.update({
                "negative numpy": (numpy.array([3, -1]), ValueError),
                "float numpy": (numpy.array([3.0, 1.0]), TypeError),
                "bool numpy": (numpy.array([True]), TypeError),
            })
        for name, (slots, error) in bad.items():
            with self.subTest(name), self.assertRaises(error):
                self.plot.scales(slots, [2.0] * len(slots))
        # Integers of other types that fit pass, the largest one too.
        good = [[2**64 - 1, 0], array.array("q", [1, 0])]
        if numpy is not None:
            good.append(numpy.array([5, 0], dtype=numpy.int32))
        for slots in good:
            self.assertEqual(list(skyvane._c_array(slots, ctypes.c_uint64)), [int(slots[0]), 0])

    def test_values_past_float32_become_what_the_c_call_makes_of_them_without_a_warning(self):
        too_large = [1e39, -1e39, 3.5]
        expected = [ctypes.c_float(v).value for v in too_large]
        given = [too_large]
        if numpy is not None:
            given.append(numpy.array(too_large))
        slots = self.plot.points([[0.0, 0.0, 0.0]] * 3)
        for values in given:
            with warnings.catch_warnings():
                warnings.simplefilter("error")
                self.assertEqual(list(skyvane._c_array(values, ctypes.c_float)), expected)
                self.plot.scales(slots, values)
        self.plot.clear(slots)

    def test_a_full_table_raises_with_every_slot_made(self):
        with self.assertRaises(skyvane.TableFullError) as raised:
            self.plot.points([0.0] * (3 * (skyvane.CAPACITY + 2)))
        slots = raised.exception.slots
        self.assertIn(f"{skyvane.CAPACITY} of {skyvane.CAPACITY + 2} points were made",
                      str(raised.exception))
        self.assertEqual(sorted(slots), list(range(skyvane.CAPACITY)))
        self.plot.clear(slots)

    def test_colours_of_integer_types_other_than_uint8_raise(self):
        slots = self.plot.points([[0.0, 0.0, 0.0]])
        bad = [array.array("i", [1, 0, 0]), array.array("H", [255, 0, 0])]
        if numpy is not None:
            bad += [numpy.array([[1, 0, 0]], dtype=dtype)
                    for dtype in (numpy.int32, numpy.int64, numpy.uint16, numpy.int8, bool)]
        for rgb in bad:
            with self.subTest(rgb=rgb), self.assertRaises(TypeError):
                self.plot.colors(slots, rgb)
        if numpy is not None:
            point = skyvane.Point(self.plot.library, int(slots[0]))
            with self.assertRaises(TypeError):
                point.color(numpy.int32(1), 0.0, 0.0)
        self.plot.clear(slots)


def run_python(script, environment=None, timeout=60):
    """A fresh interpreter running the script from an empty folder."""
    with tempfile.TemporaryDirectory() as folder:
        return subprocess.run([sys.executable, "-c", script], cwd=folder, capture_output=True,
                              text=True, timeout=timeout, env=environment)


class Messages(unittest.TestCase):
    """set_messages: the library's lines on the stream asked for, in a
    process of their own, and none on the other."""

    SCRIPT = (
        "import sys, skyvane\n"
        f"library = skyvane.load_library({str(LIBRARY)!r})\n"
        "skyvane.set_messages(sys.argv[1], library=library)\n"
        "with skyvane.Plot(320, 240, library=library):\n"
        "    pass\n"
        "print('done')\n")

    def test_each_target_gets_the_lines_and_the_other_stream_none(self):
        for where, on_stdout, on_stderr in [("stdout", True, False), ("stderr", False, True),
                                            ("none", False, False)]:
            with self.subTest(where=where):
                with tempfile.TemporaryDirectory() as folder:
                    done = subprocess.run([sys.executable, "-c", self.SCRIPT, where], cwd=folder,
                                          capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 0, done.stderr)
                gl_lines = r"(Open GL [^\n]+: [^\n]+\n){4}"
                self.assertRegex(done.stdout, rf"^{gl_lines if on_stdout else ''}done\n$")
                self.assertRegex(done.stderr, rf"^{gl_lines if on_stderr else ''}$")

    def test_a_bad_target_raises_and_changes_nothing(self):
        library = skyvane.load_library(LIBRARY)
        for bad, error in [("STDERR", ValueError), ("", ValueError), ("file", ValueError),
                           (1, TypeError), (None, TypeError)]:
            with self.subTest(bad=bad), self.assertRaises(error):
                skyvane.set_messages(bad, library=library)


class Colours(InTemporaryDirectory):
    """uint8 colours are 0 to 255: the drawn colour is that of the floats
    divided by 255, in the calls that take colours."""

    def setUp(self):
        super().setUp()
        self.plot = skyvane.Plot(WIDTH, HEIGHT, library=LIBRARY).start()
        self.addCleanup(self.plot.stop)
        self.slots = self.plot.points([VIEW_CENTRE])
        self.plot.scales(self.slots, [4.0])

    def middle(self):
        frame = self.plot.frame()
        at = 4 * ((HEIGHT // 2) * WIDTH + WIDTH // 2)
        return tuple(bytes(frame if numpy is None else frame.tobytes())[at:at + 3])

    def test_uint8_colours_draw_as_their_floats_over_255(self):
        point = skyvane.Point(self.plot.library, int(self.slots[0]))
        self.plot.colors(self.slots, [[1.0, 128 / 255, 0.0]])
        expected = self.middle()
        self.assertTrue(expected[0] > expected[1] > expected[2], expected)
        given = {"bytes": lambda: self.plot.colors(self.slots, bytes([255, 128, 0])),
                 "array('B')": lambda: self.plot.colors(self.slots, array.array("B", [255, 128, 0]))}
        if numpy is not None:
            given["numpy uint8"] = lambda: self.plot.colors(
                self.slots, numpy.array([[255, 128, 0]], dtype=numpy.uint8))
            given["numpy uint8 scalars"] = lambda: point.color(
                *numpy.array([255, 128, 0], dtype=numpy.uint8))
        for name, set_colour in given.items():
            with self.subTest(name):
                self.plot.colors(self.slots, [[0.0, 0.0, 1.0]])
                self.assertNotEqual(self.middle(), expected)
                set_colour()
                self.assertEqual(self.middle(), expected)


@unittest.skipIf(numpy is None, f"numpy is not installed for {sys.executable}")
class Show(InTemporaryDirectory):
    """show: an array on screen in one call."""

    # A cloud far from the initial view: only a framed view shows it. Its
    # left half red, its right half green, as uint8.
    CLOUD = (
        "import numpy, skyvane, sys\n"
        "generator = numpy.random.default_rng(7)\n"
        "xyz = generator.uniform(-400, 400, (2000, 3)).astype(numpy.float32) + 20000\n"
        "rgb = numpy.zeros((2000, 3), dtype=numpy.uint8)\n"
        "rgb[:1000, 0] = 255\n"
        "rgb[1000:, 1] = 255\n"
        "xyz[:1000, 2] += 1200\n")

    def test_a_screenshot_without_a_display_shows_every_point_framed(self):
        shot = self.folder / "shown.png"
        script = self.CLOUD + (
            f"skyvane.show(xyz, colors=rgb, width=320, height=240, screenshot={str(shot)!r}, "
            f"library={str(LIBRARY)!r})\n"
            f"print(skyvane.capacity(library={str(LIBRARY)!r}))\n")
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        done = run_python(script, environment)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Drawing offscreen at 320 x 240", done.stdout)
        # The library's capacity is given back.
        self.assertEqual(done.stdout.splitlines()[-1], str(skyvane.CAPACITY))
        picture = xwindow.read_png(shot)
        self.assertEqual((picture.width, picture.height), (320, 240))
        self.assertGreater(picture.count(redish), 500)
        self.assertGreater(picture.count(greenish), 500)
        # Framed: the lit pixels reach across most of the picture.
        lit = [(i % 320, i // 320) for i, (r, g, b) in enumerate(picture.pixels()) if r + g + b]
        xs = [x for x, _ in lit]
        ys = [y for _, y in lit]
        self.assertGreater(max(max(xs) - min(xs), (max(ys) - min(ys)) * 4 // 3), 200)

    def test_a_size_in_pixels_shows_a_unit_cube_as_separate_points(self):
        # At the default 20 world units the framed unit cube is one ball
        # across the picture; at 4 pixels it is 500 small dots.
        shot = self.folder / "sized.png"
        script = (
            "import numpy, skyvane\n"
            "xyz = numpy.random.default_rng(3).uniform(0, 1, (500, 3))\n"
            f"skyvane.show(xyz, size=4, unit='pixels', width=320, height=240, "
            f"screenshot={str(shot)!r}, library={str(LIBRARY)!r})\n")
        environment = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        done = run_python(script, environment)
        self.assertEqual(done.returncode, 0, done.stderr)
        lit = sum(1 for r, g, b in xwindow.read_png(shot).pixels() if r + g + b)
        self.assertGreater(lit, 1000)
        self.assertLess(lit, 320 * 240 // 4)

    def test_it_returns_when_the_window_is_closed_or_on_ctrl_c(self):
        script = self.CLOUD + (
            f"skyvane.show(xyz, scales=numpy.full(2000, 2.0), width=320, height=240, "
            f"library={str(LIBRARY)!r})\n"
            f"print('returned', skyvane.Plot(library={str(LIBRARY)!r}).state.name)\n")
        ways = {"closed": xwindow.close_window,
                "ctrl-c": lambda window: os.kill(shown.pid, signal.SIGINT)}
        for name, end in ways.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                shown = subprocess.Popen([sys.executable, "-c", script], cwd=folder,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                try:
                    window = xwindow.find_window(shown.pid)
                    # Still showing until it is ended.
                    time.sleep(0.5)
                    self.assertIsNone(shown.poll())
                    end(window)
                    out, err = shown.communicate(timeout=60)
                finally:
                    shown.kill()
                    shown.wait()
                self.assertEqual(shown.returncode, 0, err)
                self.assertEqual(out.splitlines()[-1], "returned STOPPED")

    def test_another_run_refuses_it_and_keeps_its_capacity(self):
        self.addCleanup(skyvane.set_capacity, skyvane.CAPACITY, library=LIBRARY)
        with skyvane.Plot(320, 240, capacity=13, library=LIBRARY) as plot:
            with self.assertRaises(RuntimeError):
                skyvane.show(numpy.zeros((20, 3)), screenshot=self.folder / "never.png",
                             library=LIBRARY)
            self.assertTrue(plot.is_open)
            self.assertEqual(skyvane.capacity(library=LIBRARY), 13)
        self.assertFalse((self.folder / "never.png").exists())

    def test_bad_arrays_raise_before_a_view_opens(self):
        xyz = numpy.zeros((4, 3), dtype=numpy.float32)
        skyvane.set_capacity(11, library=LIBRARY)
        self.addCleanup(skyvane.set_capacity, skyvane.CAPACITY, library=LIBRARY)
        bad = {
            "int32 colours": ({"colors": numpy.ones((4, 3), dtype=numpy.int32)}, TypeError),
            "too few colours": ({"colors": numpy.ones((3, 3))}, ValueError),
            "too many scales": ({"scales": numpy.ones(5)}, ValueError),
            "size 0": ({"size": 0.0}, ValueError),
            "unknown unit": ({"size": 2.0, "unit": "inches"}, ValueError),
        }
        for name, (arguments, error) in bad.items():
            with self.subTest(name), self.assertRaises(error):
                skyvane.show(xyz, screenshot=self.folder / "never.png", library=LIBRARY,
                             **arguments)
        with self.assertRaises(ValueError):
            skyvane.show(numpy.zeros(5), library=LIBRARY)
        self.assertEqual(skyvane.capacity(library=LIBRARY), 11)
        self.assertEqual(skyvane.Plot(library=LIBRARY).state, skyvane.ViewState.STOPPED)
        self.assertFalse((self.folder / "never.png").exists())


class WithoutNumpy(unittest.TestCase):
    def test_the_module_and_its_single_calls_work_when_numpy_cannot_be_imported(self):
        script = (
            "import sys; sys.modules['numpy'] = None\n"
            "import skyvane\n"
            f"with skyvane.Plot(320, 240, library={str(LIBRARY)!r}) as plot:\n"
            "    point = plot.point(1.0, 2.0, 3.0).color(1.0, 0.0, 0.0).scale(2.0)\n"
            "    slots = plot.points([[0.0, 0.0, 0.0], [1.0, 1.0, 1.0]])\n"
            "    plot.move(slots, [4.0, 5.0, 6.0, 7.0, 8.0, 9.0])\n"
            "    frame = plot.frame()\n"
            "    print(type(frame).__name__, len(frame))\n"
            "    print(type(slots).__name__, point.slot, list(slots))\n")
        with tempfile.TemporaryDirectory() as folder:
            done = subprocess.run([sys.executable, "-c", script], cwd=folder, capture_output=True,
                                  text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines()[-2:], ["bytearray 307200", "array 0 [1, 2]"])


# Where the library's initial view looks, and that view's rightward axis.
VIEW_CENTRE = skyvane.VIEW_CENTRE
VIEW_RIGHT = (0.2451, 0.0, -0.9695)
WIDTH, HEIGHT = 320, 240


# The sphere is shaded, so its rim is darker than its middle: the hue counts.
def redish(r, g, b):
    return r > 30 and 3 * g < r and 3 * b < r


def greenish(r, g, b):
    return g > 30 and 3 * r < g and 3 * b < g


def until_answered(call, timeout=10.0):
    """The first answer of call() that is not None, polling until timeout."""
    deadline = time.monotonic() + timeout
    answer = call()
    while answer is None and time.monotonic() < deadline:
        time.sleep(0.01)
        answer = call()
    return answer


class Picture(InTemporaryDirectory):
    """What the binding's calls put in the window."""

    def setUp(self):
        super().setUp()
        self.plot = skyvane.Plot(WIDTH, HEIGHT, library=LIBRARY).start()
        self.addCleanup(self.plot.stop)
        self.window = xwindow.find_window(os.getpid())
        # The cursor off the window, in the screen's corner: no point is
        # outlined until a test points at one.
        subprocess.run(["xdotool", "mousemove", "5000", "5000"], check=True)

    def settled(self):
        """The picture once the last calls have been drawn."""
        time.sleep(0.4)
        return xwindow.grab(self.window, WIDTH, HEIGHT)

    def right_of_centre(self, units):
        return tuple(c + units * r for c, r in zip(VIEW_CENTRE, VIEW_RIGHT))

    def test_each_point_method_reaches_the_window(self):
        point = self.plot.point(*VIEW_CENTRE).color(1.0, 0.1, 0.1).scale(2.0)
        picture = self.settled()
        self.assertTrue(redish(*picture.at(WIDTH // 2, HEIGHT // 2)), picture.at(160, 120))
        self.assertEqual(picture.count(redish), picture.lit())
        small = picture.count(redish)
        point.scale(4.0)
        self.assertGreater(self.settled().count(redish), small)

        # 300 world units are 32 pixels at this window's height.
        point.move(*self.right_of_centre(300.0))
        picture = self.settled()
        self.assertEqual(picture.at(WIDTH // 2, HEIGHT // 2), (0, 0, 0))
        self.assertTrue(redish(*picture.at(WIDTH // 2 + 32, HEIGHT // 2)))

        point.color(0.1, 1.0, 0.1)
        picture = self.settled()
        self.assertTrue(greenish(*picture.at(WIDTH // 2 + 32, HEIGHT // 2)))
        self.assertEqual(picture.count(redish), 0)

        point.lifetime(0.0)
        self.assertEqual(self.settled().lit(), 0)

        self.plot.point(*VIEW_CENTRE).scale(4.0).clear()
        self.assertEqual(self.settled().lit(), 0)

    def test_frame_and_screenshot_hold_what_the_window_shows(self):
        self.plot.point(*VIEW_CENTRE).color(1.0, 0.1, 0.1).scale(3.0)
        self.plot.point(*self.right_of_centre(300.0)).color(0.1, 1.0, 0.1)
        shown = self.settled()
        self.assertEqual(self.plot.view_size, (WIDTH, HEIGHT))
        frame = self.plot.frame()
        if numpy is not None:
            self.assertEqual(frame.shape, (HEIGHT, WIDTH, 4))
            frame = frame.tobytes()
        self.assertEqual(len(frame), WIDTH * HEIGHT * 4)
        self.assertEqual(bytes(b for i, b in enumerate(frame) if i % 4 != 3), shown.rgb)
        self.assertEqual(set(frame[3::4]), {255})
        path = self.folder / "shot ünïcode.png"
        self.plot.screenshot(path)
        picture = xwindow.read_png(path)
        self.assertEqual((picture.width, picture.height, picture.channels), (WIDTH, HEIGHT, 3))
        self.assertEqual(picture.rgb, shown.rgb)
        with self.assertRaises(RuntimeError):
            self.plot.screenshot(self.folder / "missing" / "shot.png")

    def test_look_at_fit_view_and_guides_change_the_view(self):
        target = (500.0, -300.0, 200.0)
        self.plot.point(*target).color(1.0, 0.1, 0.1)
        self.plot.look_at((target[0], target[1], target[2] + 800.0), target)
        picture = self.settled()
        self.assertTrue(redish(*picture.at(WIDTH // 2, HEIGHT // 2)))
        lit = picture.lit()
        self.plot.guides(skyvane.GUIDE_AXES | skyvane.GUIDE_GRID)
        self.assertGreater(self.settled().lit(), lit + 100)
        self.plot.guides(0)
        self.assertEqual(self.settled().lit(), lit)
        self.plot.look_at((0.0, 0.0, 9000.0), (0.0, 0.0, 10000.0))
        self.assertEqual(self.settled().lit(), 0)
        self.plot.fit_view()
        self.assertTrue(redish(*self.settled().at(WIDTH // 2, HEIGHT // 2)))

    def test_point_sizes_reach_the_window_and_bad_ones_raise_and_change_nothing(self):
        self.addCleanup(skyvane.set_point_size, 20.0, library=LIBRARY)
        self.plot.point(*VIEW_CENTRE).color(1.0, 0.1, 0.1)
        world = self.settled().count(redish)
        skyvane.set_point_size(40, "pixels", library=LIBRARY)
        picture = self.settled()
        across = sum(redish(*picture.at(x, HEIGHT // 2)) for x in range(WIDTH))
        self.assertLessEqual(abs(across - 40), 1)
        for size, unit, error in [
                (float("nan"), "world", ValueError), (0, "pixels", ValueError),
                (-3.0, "scene", ValueError), (math.inf, "world", ValueError),
                (1e39, "world", ValueError), ("big", "world", TypeError),
                (5.0, "metres", ValueError), (5.0, "Pixels", ValueError),
                (5.0, 1, TypeError)]:
            with self.subTest(size=size, unit=unit):
                with self.assertRaises(error):
                    skyvane.set_point_size(size, unit, library=LIBRARY)
        self.assertEqual(self.settled().rgb, picture.rgb)
        skyvane.set_point_size(2.0, library=LIBRARY)
        self.assertLess(self.settled().count(redish), world / 50)

    def test_the_point_under_the_cursor_and_its_clicks_reach_the_host(self):
        point = self.plot.point(*VIEW_CENTRE).color(1.0, 0.1, 0.1).scale(4.0)
        self.settled()
        window = str(self.window)
        subprocess.run(["xdotool", "mousemove", "--window", window, str(WIDTH // 2 + 30),
                        str(HEIGHT // 2)], check=True)
        self.settled()
        self.assertIsNone(self.plot.hovered())
        subprocess.run(["xdotool", "mousemove", "--window", window, str(WIDTH // 2),
                        str(HEIGHT // 2), "click", "1"], check=True)
        hovered = until_answered(self.plot.hovered)
        self.assertEqual(hovered.slot, point.slot)
        for drawn, placed in zip(hovered.position, VIEW_CENTRE):
            self.assertAlmostEqual(drawn, placed, places=3)
        self.assertEqual(until_answered(self.plot.clicked), hovered)
        self.assertIsNone(self.plot.clicked())
        self.assertGreater(self.plot.frame_rate, 0.0)
        self.plot.stop()
        self.assertEqual(self.plot.frame_rate, 0.0)
        self.assertIsNone(self.plot.hovered())

    def test_the_largest_64_bit_name_of_a_slot_moves_its_point(self):
        point = self.plot.point(*VIEW_CENTRE).color(1.0, 0.1, 0.1).scale(4.0)
        alias = point.slot + skyvane.CAPACITY * ((2**64 - 1 - point.slot) // skyvane.CAPACITY)
        self.assertGreater(alias, 2**63)
        self.plot.library.update_point(alias, *self.right_of_centre(-300.0))
        picture = self.settled()
        self.assertEqual(picture.at(WIDTH // 2, HEIGHT // 2), (0, 0, 0))
        self.assertTrue(redish(*picture.at(WIDTH // 2 - 32, HEIGHT // 2)))


if __name__ == "__main__":
    unittest.main()
