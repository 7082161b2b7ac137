"""Skyvane from Python: a live 3-D view of points, through ctypes alone.

    import numpy as np
    import skyvane

    with skyvane.Plot(800, 600) as plot:
        star = plot.point(0.0, 0.0, 0.0).color(1.0, 0.8, 0.2).scale(2.0)
        star.move(100.0, 0.0, 0.0)              # glides there in 0.05 s
        xyz = np.random.uniform(-500, 500, (1000, 3)).astype(np.float32)
        slots = plot.points(xyz)                 # a whole array in one call
        plot.move(slots, xyz + 10)
        plot.look_at((0.0, 800.0, 1500.0), (0.0, 0.0, 0.0))
        plot.guides(skyvane.GUIDE_AXES | skyvane.GUIDE_GRID)
        plot.screenshot("view.png")              # the next frame, as a PNG
        pixels = plot.frame()                    # or in memory: (height, width, 4)

    skyvane.set_capacity(2_000_000)              # more slots, from the next start
    skyvane.set_point_size(0.005, "scene")       # spheres sized to the cloud

    skyvane.show(xyz, colors=abs(xyz) / 500)     # or in one call, until the window closes

The library finds its six files by itself (the current directory, then the
library's own folder, then the installed share/skyvane); the current directory
is left alone. The array calls take numpy arrays, or any buffer of float32 or
uint64 values, without copying them when their type and layout already fit;
other sequences are copied. numpy is needed only to convert other types.
Colours are floats from 0 to 1, or uint8 values from 0 to 255.

The raw functions are those of load_library(), declared with their C types.
"""

import array
import ctypes
import glob
import math
import os
import sys
import time
from collections import namedtuple
from enum import IntEnum
from pathlib import Path

try:
    import numpy
except ImportError:
    numpy = None

__all__ = [
    "CAPACITY", "GUIDE_AXES", "GUIDE_GRID", "MESSAGES", "NO_SLOT", "Picked", "Plot", "Point", "SIZE_UNITS", "TableFullError", "VIEW_CENTRE", "ViewState",
    "capacity", "find_library", "load_library", "set_capacity", "set_messages", "set_point_size", "show",
]

# The slots of a run unless set_capacity asks for another number; slot
# numbers wrap at the capacity of the run.
CAPACITY = 56987
# What create_point returns when every slot holds a live point.
NO_SLOT = 2**64 - 1
# The point the initial view looks at, and turns about.
VIEW_CENTRE = (-182.2, 787.72, 817.17)
# The flags of Plot.guides: axes from the origin, a grid on the plane y = 0.
GUIDE_AXES = 1
GUIDE_GRID = 2
# The units of set_point_size, as the SKYVANE_SIZE_ values of skyvane.h.
SIZE_UNITS = {"world": 0, "pixels": 1, "scene": 2}
# Where set_messages sends the library's lines: the SKYVANE_MESSAGES_ values.
MESSAGES = {"stdout": 0, "stderr": 1, "none": 2}

if sys.platform == "win32":
    LIBRARY_NAME = "skyvane.dll"
elif sys.platform == "darwin":
    LIBRARY_NAME = "libskyvane.dylib"
else:
    LIBRARY_NAME = "libskyvane.so"

# Room for any URL serve_view writes.
URL_SIZE = 256

_f = ctypes.c_float
_slot = ctypes.c_uint64
_count = ctypes.c_uint64
_array = ctypes.c_void_p
# name: (argument types, result type), as in skyvane.h; arrays pass as addresses.
PROTOTYPES = {
    "start": ([ctypes.c_int32, ctypes.c_int32], ctypes.c_bool),
    "stop": ([], ctypes.c_bool),
    "create_point": ([_f, _f, _f], _slot),
    "update_point": ([_slot, _f, _f, _f], None),
    "clear_point": ([_slot], None),
    "set_color": ([_slot, _f, _f, _f], None),
    "set_lifetime": ([_slot, _f], None),
    "set_scale": ([_slot, _f], None),
    "create_points": ([_array, _count, _array], _count),
    "update_points": ([_array, _array, _count], None),
    "set_colors": ([_array, _array, _count], None),
    "set_scales": ([_array, _array, _count], None),
    "set_lifetimes": ([_array, _array, _count], None),
    "clear_points": ([_array, _count], None),
    "view_state": ([], ctypes.c_int32),
    "save_screenshot": ([_array], ctypes.c_bool),
    "read_frame": ([_array, ctypes.c_int32, ctypes.c_int32], ctypes.c_bool),
    "view_size": ([_array, _array], None),
    "look_at": ([_f, _f, _f, _f, _f, _f], None),
    "fit_view": ([], None),
    "set_guides": ([ctypes.c_uint32], None),
    "set_point_size": ([_f, ctypes.c_int32], None),
    "hovered_point": ([_array], _slot),
    "take_clicked_point": ([_array], _slot),
    "frame_rate": ([], ctypes.c_float),
    "serve_view": ([_array, _array, ctypes.c_int32], ctypes.c_bool),
    "set_capacity": ([_count], ctypes.c_bool),
    "capacity": ([], _count),
    "set_messages": ([ctypes.c_int32], None),
}


class ViewState(IntEnum):
    """What view_state() says, as the SKYVANE_VIEW_ values of skyvane.h."""
    STOPPED = 0  # no run
    OPENING = 1  # the render thread is setting up
    OPEN = 2     # frames are being drawn
    CLOSED = 3   # the user closed the window; stop the plot
    FAILED = 4   # the set-up or the window system failed, as printed; stop the plot


# A point the user points at: its slot and the (x, y, z) it was drawn at.
Picked = namedtuple("Picked", "slot position")


def _picked(call):
    """What hovered_point or take_clicked_point answers, or None."""
    xyz = (ctypes.c_float * 3)()
    slot = call(xyz)
    return None if slot == NO_SLOT else Picked(slot, tuple(xyz))


class TableFullError(RuntimeError):
    """Every slot of the run holds a live point. slots holds those of the
    points made before the table filled, which stay live: the points of the
    first len(slots) positions asked for, in their order."""

    def __init__(self, message, slots=()):
        super().__init__(message)
        self.slots = slots


def find_library():
    """The library next to this module, in build/ beside its folder (a source
    tree), or in the lib (or bin) folder of the tree this module is installed
    in, as share/skyvane/python."""
    here = Path(__file__).resolve().parent
    places = [here / LIBRARY_NAME, here.parent / "build" / LIBRARY_NAME]
    prefix = here.parents[2] if len(here.parents) > 2 else here
    places += [prefix / folder / LIBRARY_NAME for folder in ("lib", "lib64", "bin")]
    places += sorted(Path(p) for p in glob.glob(str(prefix / "lib" / "*" / LIBRARY_NAME)))
    for place in places:
        if place.is_file():
            return place
    raise FileNotFoundError(
        f"{LIBRARY_NAME} is in none of {', '.join(map(str, places))}; "
        "build it (make build) or pass its path")


def load_library(path=None):
    """The library at path (default: find_library()) with its functions
    declared."""
    library = ctypes.CDLL(str(path if path is not None else find_library()))
    for name, (arguments, result) in PROTOTYPES.items():
        function = getattr(library, name)
        function.argtypes = arguments
        function.restype = result
    return library


def _library_of(library):
    """A load_library() result: the one given, or that of a path or of
    find_library()."""
    return library if isinstance(library, ctypes.CDLL) else load_library(library)


def set_capacity(slots, *, library=None):
    """Asks for a table of `slots` slots from the next start on, outside a
    run only; returns whether the next start will use it (False during a
    run, and for 0, with a line printed by the library). A table needs about
    112 bytes a slot; when start cannot have that much memory, Plot.start
    raises RuntimeError."""
    return _library_of(library).set_capacity(slots)


def capacity(*, library=None):
    """The slots of the run; outside a run, those the next start will make."""
    return _library_of(library).capacity()


def set_point_size(size, unit="world", *, library=None):
    """Sets the size every point is drawn at, from the next frame on, during
    a run or outside one; it holds until set again, across runs too. Each
    point's own scale multiplies it. unit "world": size is the sphere's
    radius in world units (20 until set); "pixels": its diameter on screen,
    near or far; "scene": its radius as a share of the diagonal of the live
    points' bounding box, which follows the points as they move. Another
    unit, or a size that is not finite and above 0 as a 32-bit float, raises
    ValueError (a unit that is no string, or a size that is no number,
    TypeError) without calling the library: nothing is printed and nothing
    changes."""
    if not isinstance(unit, str):
        raise TypeError(f"unit is one of {', '.join(map(repr, SIZE_UNITS))}, "
                        f"not {type(unit).__name__} ({unit!r})")
    if unit not in SIZE_UNITS:
        raise ValueError(f"unit is one of {', '.join(map(repr, SIZE_UNITS))}, not {unit!r}")
    try:
        single = ctypes.c_float(size).value
    except TypeError:
        raise TypeError(f"a point size is a number, not {type(size).__name__} ({size!r})") from None
    if not (math.isfinite(single) and single > 0.0):
        raise ValueError(f"a point size must be finite and above 0, not {size!r}")
    _library_of(library).set_point_size(single, SIZE_UNITS[unit])


def set_messages(where, *, library=None):
    """Sends every line the library prints from now on to "stdout" (the
    default), "stderr" or "none" (nowhere), from any thread at any time;
    another string raises ValueError, anything else TypeError, and neither
    changes anything."""
    if not isinstance(where, str):
        raise TypeError(f"messages go to a place named by a string, not {type(where).__name__}")
    if where not in MESSAGES:
        raise ValueError(f"messages go to one of {', '.join(map(repr, MESSAGES))}, not {where!r}")
    _library_of(library).set_messages(MESSAGES[where])


# Buffer formats of 4-byte floats and 8-byte unsigned integers, with the
# byte-order marks that name the native order.
_FORMATS = {ctypes.c_float: ("f",), ctypes.c_uint64: ("Q", "L", "K")}
_NATIVE = "@=" + ("<" if sys.byteorder == "little" else ">")


def _fits(view, ctype):
    kind = view.format.lstrip(_NATIVE)
    return (view.c_contiguous and view.itemsize == ctypes.sizeof(ctype)
            and kind in _FORMATS[ctype] and len(view.format) - len(kind) <= 1)


def _flat(values):
    for value in values:
        if isinstance(value, (list, tuple)):
            yield from _flat(value)
        else:
            yield value


def _slot_value(value):
    """value as a slot number, which must be an unsigned 64-bit integer."""
    if isinstance(value, bool) or not hasattr(value, "__index__"):
        raise TypeError(f"slots are unsigned 64-bit integers, not {type(value).__name__} "
                        f"({value!r})")
    value = value.__index__()
    if not 0 <= value <= NO_SLOT:
        raise ValueError(f"slots are unsigned 64-bit integers, from 0 to 2**64 - 1, not {value}")
    return value


def _numpy_slots(values):
    """values as a numpy uint64 array, refusing what would wrap or round. An
    array or buffer keeps its own type; numbers in lists are taken one by
    one, since numpy would make floats of large ones."""
    if isinstance(values, numpy.ndarray):
        given = values
    else:
        try:
            given = numpy.asarray(memoryview(values))
        except TypeError:
            items = [_slot_value(value) for value in _flat(values)]
            return numpy.array(items, dtype=numpy.uint64)
    if given.dtype.kind == "O":
        return numpy.array([_slot_value(v) for v in given.reshape(-1)], dtype=numpy.uint64)
    if given.dtype.kind not in "ui":
        raise TypeError(f"slots are unsigned 64-bit integers, not {given.dtype}")
    if given.dtype.kind == "i" and given.size and given.min() < 0:
        raise ValueError(f"slots are unsigned 64-bit integers, not {given.min()}")
    return numpy.ascontiguousarray(given, dtype=numpy.uint64)


def _c_array(values, ctype):
    """A ctypes array of ctype over the values: over their own memory when
    they are a writable buffer of that type in C order, else a copy. Slots
    that are not unsigned 64-bit integers (negative, fractional, too large)
    raise; floats too large for float32 become infinities, as in the C call."""
    if values is None:
        raise TypeError(f"an array of {'slots' if ctype is ctypes.c_uint64 else 'values'} "
                        "is needed, not None")
    try:
        view = memoryview(values)
    except TypeError:
        view = None
    if view is not None and _fits(view, ctype):
        if view.nbytes == 0:
            return (ctype * 0)()
        raw = view.cast("B")
        length = raw.nbytes // ctypes.sizeof(ctype)
        if not raw.readonly:
            return (ctype * length).from_buffer(raw)
        return (ctype * length).from_buffer_copy(raw)
    if numpy is not None:
        if ctype is ctypes.c_uint64:
            converted = _numpy_slots(values)
        else:
            with numpy.errstate(over="ignore"):
                converted = numpy.ascontiguousarray(values, dtype=numpy.float32)
        return (ctype * converted.size).from_buffer(converted.reshape(-1))
    items = list(_flat(values))
    if ctype is ctypes.c_uint64:
        items = [_slot_value(item) for item in items]
    return (ctype * len(items))(*items)


def _slots_and(slots, values, width):
    """The slots and per-slot values as ctypes arrays, with their count;
    values hold width numbers per slot."""
    slot_array = _c_array(slots, ctypes.c_uint64)
    if width == 0:
        return slot_array, None, len(slot_array)
    value_array = _c_array(values, ctypes.c_float)
    if len(value_array) != width * len(slot_array):
        raise ValueError(f"{len(slot_array)} slots need {width * len(slot_array)} values, "
                         f"not {len(value_array)}")
    return slot_array, value_array, len(slot_array)


# Buffer formats of integers: colours of any of them but unsigned bytes are
# refused, since nothing says what their full scale is.
_INTEGER_FORMATS = set("bBhHiIlLqQnN?")


def _color_array(values):
    """Colours as a ctypes float array: floats as they are, unsigned bytes (a
    numpy uint8 array, a bytes-like buffer, array.array('B')) as 0 to 255.
    Other integer arrays raise TypeError; lists of numbers are floats."""
    if numpy is not None and isinstance(values, numpy.ndarray):
        if values.dtype == numpy.uint8:
            return _c_array(values.astype(numpy.float32) / numpy.float32(255), ctypes.c_float)
        if values.dtype.kind in "iub":
            raise TypeError(f"colours are floats from 0 to 1 or uint8 from 0 to 255, "
                            f"not {values.dtype}")
        return _c_array(values, ctypes.c_float)
    try:
        view = memoryview(values)
    except TypeError:
        return _c_array(values, ctypes.c_float)
    kind = view.format.lstrip(_NATIVE)
    if kind == "B":
        return _c_array([value / 255 for value in _flat(view.tolist())], ctypes.c_float)
    if kind in _INTEGER_FORMATS:
        raise TypeError(f"colours are floats from 0 to 1 or unsigned bytes from 0 to 255, "
                        f"not a buffer of {view.format!r}")
    return _c_array(values, ctypes.c_float)


def _color_value(value):
    """One colour component: a numpy uint8 as 0 to 255, another numpy
    integer refused, a Python number as it is."""
    if numpy is not None and isinstance(value, numpy.integer):
        if isinstance(value, numpy.uint8):
            return float(value) / 255
        raise TypeError(f"colours are floats from 0 to 1 or uint8 from 0 to 255, "
                        f"not {type(value).__name__}")
    return value


class Point:
    """One live point. Every method returns the point, so calls chain."""

    __slots__ = ("slot", "_library")

    def __init__(self, library, slot):
        self._library = library
        self.slot = slot

    def __repr__(self):
        return f"Point(slot={self.slot})"

    def move(self, x, y, z):
        """Glides from where the point was last drawn to (x, y, z) in 0.05 s
        and restarts its fade."""
        self._library.update_point(self.slot, x, y, z)
        return self

    def color(self, red, green, blue):
        """Sets the colour, unclamped (numpy uint8 values from 0 to 255);
        the fade's alpha is kept."""
        self._library.set_color(self.slot, *map(_color_value, (red, green, blue)))
        return self

    def scale(self, factor):
        """Sets the size factor (1 is the default)."""
        self._library.set_scale(self.slot, factor)
        return self

    def lifetime(self, seconds):
        """Fades out linearly over seconds from now; math.inf never fades."""
        self._library.set_lifetime(self.slot, seconds)
        return self

    def clear(self):
        """Removes the point; its slot may be handed out again."""
        self._library.clear_point(self.slot)
        return self


class Plot:
    """One run of the library: start() opens the window, stop() closes it;
    as a context manager it does both.

    The array calls take an array of slots (uint64) and, per slot, three
    floats (x, y, z or r, g, b; shape (n, 3) or flat) or one float."""

    # stop waits 500 ms for the render thread each time it is called.
    STOP_TIMEOUT = 5.0
    # How long start waits for the window to open.
    OPEN_TIMEOUT = 30.0

    def __init__(self, width=800, height=600, *, capacity=None, library=None):
        """capacity: the slots of the table, set before each start (as
        set_capacity, so later runs keep it); None leaves the library's.
        library: a path or a load_library() result (default: found)."""
        if capacity is not None:
            if isinstance(capacity, bool) or not hasattr(capacity, "__index__"):
                raise TypeError(f"a capacity is a whole number of slots, not "
                                f"{type(capacity).__name__}")
            capacity = capacity.__index__()
            if not 1 <= capacity < NO_SLOT:
                raise ValueError(f"a plot needs a capacity of at least one slot, not {capacity}")
        self.library = _library_of(library)
        self.width = width
        self.height = height
        self.capacity = capacity
        self.running = False

    @property
    def state(self):
        """The view's ViewState, read from the library at each access."""
        return ViewState(self.library.view_state())

    @property
    def is_open(self):
        """True while the window is open and drawn."""
        return self.state == ViewState.OPEN

    def start(self):
        """Opens the window and waits while it is set up; raises RuntimeError
        when another run is going on or the set-up fails (the library's own
        line above says why). A window the user closes that early leaves the
        plot running and not open, as one closed later does."""
        if self.running:
            raise RuntimeError("this plot is already running")
        if self.capacity is not None and not self.library.set_capacity(self.capacity):
            raise RuntimeError("Skyvane did not start: another run is going on (stop it first)")
        if not self.library.start(self.width, self.height):
            raise RuntimeError(
                "Skyvane did not start: another run is going on (stop it first), "
                "the table's memory or the render thread could not be had "
                "(the library's line above says which)")
        self.running = True
        deadline = time.monotonic() + self.OPEN_TIMEOUT
        while self.state == ViewState.OPENING and time.monotonic() < deadline:
            time.sleep(0.005)
        state = self.state
        if state in (ViewState.OPENING, ViewState.FAILED):
            self.stop()
            raise RuntimeError(f"Skyvane's window did not open: the view is {state.name.lower()}")
        return self

    def stop(self):
        """Ends the run; waits up to STOP_TIMEOUT seconds for the render
        thread. Stopping a plot that is not running does nothing."""
        if not self.running:
            return
        deadline = time.monotonic() + self.STOP_TIMEOUT
        while not self.library.stop():
            if time.monotonic() >= deadline:
                raise RuntimeError("Skyvane's render thread did not end")
        self.running = False

    def __enter__(self):
        return self if self.running else self.start()

    def __exit__(self, *exception):
        self.stop()
        return False

    @property
    def frame_rate(self):
        """The rate the view draws at: its latest frames over the time they
        took (0.5 at 2 s a frame); an idle view keeps the rate its latest
        frames were drawn at; 0 without a view."""
        return self.library.frame_rate()

    def serve(self, address=None):
        """Serves the live view to web browsers at address ("HOST:PORT";
        None for "127.0.0.1:0", any free port of the loopback) until the
        plot stops, and returns the page's URL with its token. Raises
        RuntimeError when it cannot (the library's line says why)."""
        url = ctypes.create_string_buffer(URL_SIZE)
        wanted = None if address is None else address.encode("utf-8")
        if not self.library.serve_view(wanted, url, URL_SIZE):
            raise RuntimeError(f"Skyvane could not serve the view at {address or 'a free port'}"
                               " (the library's line above says why)")
        return url.value.decode("utf-8")

    def hovered(self):
        """The Picked point under the mouse cursor in the last frame, or None."""
        return _picked(self.library.hovered_point)

    def clicked(self):
        """The oldest click on a point not yet taken, as Picked, or None;
        each click is handed out once."""
        return _picked(self.library.take_clicked_point)

    def _not_made(self, made, asked, slots=()):
        """The error for points asked for and not made: no run, or a full
        table."""
        if self.library.view_state() == ViewState.STOPPED:
            return RuntimeError(f"Skyvane is not running: {made} of {asked} points were made")
        slots_now = self.library.capacity()
        return TableFullError(
            f"{made} of {asked} points were made: all {slots_now} slots of the table hold live "
            "points (a larger capacity, set before the start, makes room)", slots)

    def point(self, x, y, z):
        """A new point at (x, y, z) with a random colour and scale 1; raises
        TableFullError when every slot holds a live point."""
        slot = self.library.create_point(x, y, z)
        if slot == NO_SLOT:
            raise self._not_made(0, 1)
        return Point(self.library, slot)

    def points(self, xyz):
        """New points at the positions, three floats each; returns their
        slots (a numpy uint64 array, or an array.array without numpy). When
        the table fills before every point is made, raises TableFullError,
        whose slots are those of the points made (which stay live)."""
        positions = _c_array(xyz, ctypes.c_float)
        if len(positions) % 3 != 0:
            raise ValueError(f"{len(positions)} values are no whole number of positions")
        count = len(positions) // 3
        if numpy is not None:
            slots = numpy.empty(count, dtype=numpy.uint64)
        else:
            slots = array.array("Q", bytes(8 * count))
        made = self.library.create_points(positions, count, _c_array(slots, ctypes.c_uint64))
        if made < count:
            raise self._not_made(made, count, slots[:made])
        return slots

    def move(self, slots, xyz):
        """update_point for every slot: each glides to its new position."""
        slot_array, values, count = _slots_and(slots, xyz, 3)
        self.library.update_points(slot_array, values, count)

    def colors(self, slots, rgb):
        """set_color for every slot: floats as they are, uint8 values from 0
        to 255; other integer arrays raise TypeError."""
        slot_array, values, count = _slots_and(slots, _color_array(rgb), 3)
        self.library.set_colors(slot_array, values, count)

    def scales(self, slots, factors):
        """set_scale for every slot."""
        slot_array, values, count = _slots_and(slots, factors, 1)
        self.library.set_scales(slot_array, values, count)

    def lifetimes(self, slots, seconds):
        """set_lifetime for every slot."""
        slot_array, values, count = _slots_and(slots, seconds, 1)
        self.library.set_lifetimes(slot_array, values, count)

    def clear(self, slots):
        """clear_point for every slot."""
        slot_array, _, count = _slots_and(slots, None, 0)
        self.library.clear_points(slot_array, count)

    @property
    def view_size(self):
        """The view's framebuffer size in pixels, (width, height); (0, 0)
        without a view."""
        width, height = ctypes.c_int32(), ctypes.c_int32()
        self.library.view_size(ctypes.byref(width), ctypes.byref(height))
        return width.value, height.value

    def screenshot(self, path):
        """Writes the next frame as a PNG file at path, replacing a file
        there; waits for that frame as long as frames take (giving up when
        no frame begins for 2 s, or one goes on for 60 s, or for three times
        the latest frame's duration when longer).
        Raises RuntimeError when it cannot (the library's line says why)."""
        if sys.platform == "win32":
            encoded = os.fspath(path).encode("utf-8")
        else:
            encoded = os.fsencode(path)
        if not self.library.save_screenshot(encoded):
            raise RuntimeError(f"Skyvane could not save a screenshot to {os.fspath(path)}")

    # A resize between reading the size and the frame is met by a new try.
    FRAME_ATTEMPTS = 3

    def frame(self):
        """The next frame's pixels, rows from the top, as red, green, blue and
        255: a numpy uint8 array of shape (height, width, 4), or without
        numpy a bytearray of height * width * 4 bytes. Raises RuntimeError
        when there is no frame (the library's line says why)."""
        for _ in range(self.FRAME_ATTEMPTS):
            width, height = self.view_size
            size = max(width * height * 4, 0)
            if numpy is not None:
                pixels = numpy.zeros((max(height, 0), max(width, 0), 4), dtype=numpy.uint8)
                target = pixels.ctypes.data
            else:
                pixels = bytearray(size)
                target = (ctypes.c_uint8 * size).from_buffer(pixels)
            if self.library.read_frame(target, width, height):
                return pixels
            if self.view_size == (width, height):
                break
        raise RuntimeError("Skyvane gave no frame")

    def look_at(self, eye, target):
        """Turns the camera to look from eye at target, (x, y, z) each, with
        +Y up, from the next frame on."""
        self.library.look_at(*eye, *target)

    def fit_view(self):
        """Moves the camera to show every live point, as the F key does."""
        self.library.fit_view()

    def guides(self, flags):
        """Shows the guides of the GUIDE_ flags; 0 hides them."""
        self.library.set_guides(flags)


def show(xyz, colors=None, scales=None, size=None, unit="world", width=800, height=600,
         screenshot=None, *, library=None):
    """Shows the points at xyz (three floats each) in a view of their own,
    framed as the F key frames them, and returns once the user closes the
    window or presses Ctrl-C. colors: per point, floats from 0 to 1 or uint8
    from 0 to 255 (random colours without); scales: per point, a size factor.
    size and unit, when size is given, set the size of every point as
    set_point_size does (and, as there, it holds for later views too);
    without size the setting is left as it is.

    With screenshot (a path), saves the first frame that shows every point,
    framed, as a PNG file there and returns at once; without a display it
    draws offscreen, so it serves a job with no screen. The table is made
    just large enough for the points, and the library's capacity is given
    back afterwards."""
    library = _library_of(library)
    positions = _c_array(xyz, ctypes.c_float)
    if len(positions) % 3 != 0:
        raise ValueError(f"{len(positions)} values are no whole number of positions")
    count = len(positions) // 3
    # Every argument is checked before the view opens.
    rgb = None if colors is None else _color_array(colors)
    if rgb is not None and len(rgb) != 3 * count:
        raise ValueError(f"{count} points need {3 * count} colour values, not {len(rgb)}")
    factors = None if scales is None else _c_array(scales, ctypes.c_float)
    if factors is not None and len(factors) != count:
        raise ValueError(f"{count} points need {count} scales, not {len(factors)}")
    if size is not None:
        set_point_size(size, unit, library=library)
    previous = library.capacity()
    plot = Plot(width, height, capacity=max(count, 1), library=library)
    try:
        plot.start()
        slots = plot.points(positions)
        if rgb is not None:
            plot.colors(slots, rgb)
        if factors is not None:
            plot.scales(slots, factors)
        plot.fit_view()
        if screenshot is not None:
            # The frame it waits for shows every call made before: the
            # points, their colours and the fit.
            plot.screenshot(screenshot)
            return
        while plot.is_open:
            time.sleep(0.05)
    except KeyboardInterrupt:
        pass
    finally:
        plot.stop()
        # Unless another run, which refused this one, holds the library.
        if plot.state == ViewState.STOPPED:
            library.set_capacity(previous)
