#!/usr/bin/env python3
"""Drives the real norvane program on its own X display, the way a person uses it.

Starts Xvfb (on a display number it picks free itself) and openbox, starts norvane with its home
and working folder in a fresh temporary folder, and acts on it only from
outside: xdotool clicks at the widgets' places inside the windows found by
their titles, types into entries and presses keys in the save dialogs; xclip
reads an entry's text through the clipboard; import grabs a window's pixels.

    drive_windows.py NORVANE NORVANE_SWEEP [--screenshots DIR]

Every wait polls for what must happen next, with generous limits, so that a
slow machine only makes the run slower. With --screenshots the windows are
also saved as PNG files in DIR.
"""

import argparse
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

LIMIT = 30.0  # seconds to wait for anything that must happen

# Widget places inside the windows (top-left corners) and their sizes as seen.
INPUT = {"Tc1": (215, 150), "k": (215, 290), "ok": (30, 380), "pressure_mode": (358, 330),
         "condition": (180, 450), "div": (180, 490), "run": (30, 540),
         "Mname1": (215, 110), "Mname2": (425, 110), "Pc1": (215, 190), "w2": (425, 230), "take_k": (305, 290),
         "sources": (440, 12)}
RESULT = {"save": (340, 650), "export": (434, 650), "retry": (535, 650), "quit": (612, 650)}
ENVELOPE_BOX = (80, 652)
# The k slider under the buttons, 150 wide, its handle at k = 0 a third of the
# way along its range of -0.3 to 0.6; its entry beside it.
K_HANDLE = (162, 711)
K_ENTRY = (268, 702)
GRAPH_AREA = (50, 110, 600, 500)  # left, top, width, height
WINDOW_BACKGROUND = (0xDA, 0xFA, 0xEE)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, limit=LIMIT):
    """Polls probe() until it gives something true; fails after limit seconds."""
    deadline = time.monotonic() + limit
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"waited {limit:.0f} s for {what}")
        time.sleep(0.05)


class Display:
    """Xvfb and openbox on a display number that no other server uses.

    The server must not reset when its last client leaves: a reset between the
    first probe and openbox's connection makes openbox fail to open the display."""

    def __init__(self, workdir, screen="1024x768"):
        self.processes = []
        self.screen = screen
        self.log = os.path.join(workdir, f"xserver-{screen}.log")
        try:
            with open(self.log, "w") as log:
                self.number = self._start_server(log)
                self.env = dict(os.environ, DISPLAY=f":{self.number}")
                self.env.pop("QT_QPA_PLATFORM", None)
                wait_for("Xvfb", lambda: self.run(["xdotool", "getdisplaygeometry"],
                                                  check_status=False).returncode == 0)
                self._start(["openbox", "--sm-disable"], log)
                wait_for("openbox", self._window_manager_running)
        except BaseException:
            with open(self.log) as log:
                print(log.read(), file=sys.stderr)
            self.stop()
            raise

    def _start_server(self, log):
        """Starts Xvfb on the first display number free at that moment, which
        the server itself picks and tells through a pipe."""
        read_end, write_end = os.pipe()
        try:
            self.processes.append(subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", f"{self.screen}x24", "-nolisten", "tcp"],
                stdout=log, stderr=log, stdin=subprocess.DEVNULL, pass_fds=(write_end,), start_new_session=True))
            os.close(write_end)
            write_end = None
            told = b""
            deadline = time.monotonic() + LIMIT
            while not told.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 64) if ready else b""
                if not chunk:
                    raise Failure("Xvfb did not start")
                told += chunk
            return int(told)
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _start(self, command, log):
        self.processes.append(subprocess.Popen(command, env=self.env, stdout=log, stderr=log,
                                               stdin=subprocess.DEVNULL, start_new_session=True))

    def _window_manager_running(self):
        if self.processes[-1].poll() is not None:
            raise Failure(f"openbox ended with status {self.processes[-1].returncode}")
        out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check_status=False).stdout
        return "window id" in out

    def run(self, command, check_status=True, **kwargs):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=LIMIT, **kwargs)
        if check_status and result.returncode != 0:
            raise Failure(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


class Norvane:
    """One run of the program, driven through the display."""

    def __init__(self, display, program, workdir, scale=1):
        self.display = display
        self.workdir = workdir
        self.scale = scale
        env = dict(display.env, HOME=workdir, XDG_CONFIG_HOME=os.path.join(workdir, ".config"),
                   XDG_RUNTIME_DIR=workdir, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR=str(scale))
        # The program's messages go to a file, so that a full pipe never stops it.
        self.log = os.path.join(workdir, "norvane.log")
        with open(self.log, "w") as log:
            self.process = subprocess.Popen([program], cwd=workdir, env=env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

    # Windows.
    def windows(self, title):
        out = self.display.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               check_status=False).stdout
        return out.split()

    def window(self, title, limit=LIMIT):
        self.check_alive()
        found = wait_for(f'a window titled "{title}"', lambda: self.check_alive() or self.windows(title), limit)
        check(len(found) == 1, f'{len(found)} windows titled "{title}"')
        # Clicks are placed from the window's position: wait until the window
        # manager has stopped moving it.
        places = []

        def settled():
            places.append(self.display.run(["xdotool", "getwindowgeometry", found[0]], check_status=False).stdout)
            return len(places) >= 3 and places[-1] == places[-2] == places[-3]
        wait_for(f'the window "{title}" to settle', settled)
        return found[0]

    def size(self, window_id):
        return self.geometry(window_id)[2:]

    def geometry(self, window_id):
        """Left, top, width and height of the window's inside, in screen pixels.
        (xdotool's own place of a framed window is off by the frame.)"""
        out = self.display.run(["xwininfo", "-id", window_id]).stdout
        values = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        return tuple(int(values[key].strip()) for key in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def check_alive(self):
        if self.process.poll() is not None:
            raise Failure(f"norvane ended with status {self.process.returncode}: {self.output()}")
        return None

    def output(self):
        with open(self.log, errors="replace") as log:
            return log.read()

    # Input.
    def click(self, window_id, place, offset=(8, 8), clicks=1):
        """Clicks at a place given in the window's own units, which the scale factor enlarges on the screen."""
        x, y = round((place[0] + offset[0]) * self.scale), round((place[1] + offset[1]) * self.scale)
        self.display.run(["xdotool", "mousemove", "--window", window_id, str(x), str(y),
                          "click", "--repeat", str(clicks), "--delay", "80", "1"])

    def keys(self, window_id, *keys):
        """Presses keys in the window once it has the keyboard focus, as a person's keyboard would."""
        self.focus_on(window_id)
        self.display.run(["xdotool", "key", "--clearmodifiers", *keys])

    def focus_on(self, window_id):
        def focused():
            active = self.display.run(["xdotool", "getactivewindow"], check_status=False).stdout.strip()
            return active == window_id
        wait_for("the keyboard focus", focused)

    def type_into(self, window_id, place, text):
        self.click(window_id, place)
        self.keys(window_id, "ctrl+a")
        self.display.run(["xdotool", "type", "--delay", "20", text])

    def entry_text(self, window_id, place):
        """The entry's whole text, selected and copied to the clipboard.

        The copy passes through the program's event loop after every earlier
        click, so once the clipboard holds it those clicks have been handled."""
        marker = f"unread-{time.monotonic_ns()}"
        # xclip stays behind to serve the text until the program takes the
        # clipboard over, so its output must not be waited on.
        subprocess.run(["xclip", "-selection", "clipboard"], input=marker, text=True, env=self.display.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=LIMIT, check=True)
        self.click(window_id, place)
        self.keys(window_id, "ctrl+a", "ctrl+c")

        def copied():
            text = self.display.run(["xclip", "-o", "-selection", "clipboard"], check_status=False).stdout
            return None if text == marker else (text,)
        return wait_for("the entry's text on the clipboard", copied)[0]

    # Pixels.
    def grab(self, window_id, path=None):
        path = path or os.path.join(self.workdir, "grab.png")
        self.display.run(["import", "-window", window_id, "PNG24:" + path])
        return read_png_pixels(path)

    def ended(self, limit=LIMIT):
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise Failure("norvane did not end")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def png_chunks(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file")
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def read_png_pixels(path):
    """Width, height and rows of RGB tuples of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    chunks = list(png_chunks(data))
    width, height, depth, colour = struct.unpack(">IIBB", chunks[0][1][:10])
    check(depth == 8 and colour in (2, 6), f"grabbed PNG of depth {depth}, colour type {colour}")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    at = 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def region(pixels, left, top, width, height):
    _, _, rows = pixels
    return [pixel for row in rows[top:top + height] for pixel in row[left:left + width]]


def count(pixels, predicate):
    return sum(1 for pixel in pixels if predicate(pixel))


def is_red(pixel):
    return pixel[0] > 200 and pixel[1] < 90 and pixel[2] < 90


def is_blue(pixel):
    return pixel[2] > 150 and pixel[0] < 100 and pixel[1] < 120


def dots_per_inch(path):
    with open(path, "rb") as f:
        for kind, body in png_chunks(f.read()):
            if kind == b"pHYs":
                x, y, unit = struct.unpack(">IIB", body)
                check(unit == 1, "pHYs without a unit")
                return round(x * 0.0254), round(y * 0.0254)
    raise Failure(f"{path} has no pHYs chunk")


def wait_for_file(path):
    """The file once it exists and its size has stopped changing."""
    sizes = []

    def settled():
        if not os.path.exists(path):
            return False
        sizes.append(os.path.getsize(path))
        return len(sizes) >= 3 and sizes[-1] == sizes[-2] == sizes[-3] and sizes[-1] > 0
    wait_for(f"the file {path}", settled)
    return path


def accept_offered_name(app, title):
    dialog = app.window(title)
    app.keys(dialog, "Return")  # the name offered, with its extension added
    wait_for(f'the "{title}" dialog to close', lambda: not app.windows(title))


def quiet_check_no_window(app, titles, window_id, sync_place):
    """Checks that none of the titles appeared after the clicks made so far.

    Reading an entry passes through the program's event loop after those
    clicks, so anything they opened exists by then."""
    app.entry_text(window_id, sync_place)
    for title in titles:
        check(not app.windows(title), f'a window titled "{title}" appeared')


def test_main_path(display, program, sweep, workdir, shots):
    """Bad value, built-in values through to the result window, both files,
    ReTry, a constant-pressure pass stopped by closing its progress window,
    another to its result, and QUIT."""
    app = Norvane(display, program, workdir)
    try:
        norvane = app.window("Norvane")
        check(app.size(norvane) == (645, 600), f"input window of {app.size(norvane)}")
        if shots:
            app.grab(norvane, os.path.join(shots, "input-window.png"))
        check(app.entry_text(norvane, INPUT["k"]) == "0", "the interaction parameter at start is not 0")

        # A comma as decimal mark: OK shows a message beside it and places no RUN.
        before = count(region(app.grab(norvane), 100, 380, 420, 30), is_red)
        app.type_into(norvane, INPUT["Tc1"], "304,3")
        app.click(norvane, INPUT["ok"])
        app.click(norvane, INPUT["run"])
        quiet_check_no_window(app, ["Progress", "Graph"], norvane, INPUT["Tc1"])
        after = count(region(app.grab(norvane), 100, 380, 420, 30), is_red)
        check(before == 0 and after > 20, f"no message beside OK ({before} then {after} red pixels)")
        check(app.entry_text(norvane, INPUT["Tc1"]) == "304,3", "the refused text was changed")

        # Built-in values: OK, RUN, the result window with all four buttons.
        app.type_into(norvane, INPUT["Tc1"], "304.3")
        app.click(norvane, INPUT["ok"])
        check(app.entry_text(norvane, INPUT["condition"]) == "300", "the temperature after OK is not 300")
        app.click(norvane, INPUT["run"])
        graph = app.window("Graph")
        check(not app.windows("Norvane"), "the input window is still there")
        # Taller than designed by the sliders, wider by the graph's key.
        check(app.size(graph)[1] > 700 and app.size(graph)[0] >= 700, f"result window of {app.size(graph)}")
        shot = app.grab(graph, os.path.join(shots, "result-window.png") if shots else None)
        for name in RESULT:
            button = region(shot, RESULT[name][0] + 4, RESULT[name][1] + 4, 20, 10)
            check(count(button, lambda p: p != WINDOW_BACKGROUND) > 150, f"no {name} button")

        # The Exact envelope box: ticked, the exact curves and their legend
        # are drawn over the graph; unticked, the graph is as it was.
        plain = region(shot, *GRAPH_AREA)

        def differing():
            return sum(1 for a, b in zip(region(app.grab(graph), *GRAPH_AREA), plain) if a != b)
        app.click(graph, ENVELOPE_BOX, offset=(8, 12))
        wait_for("the exact envelope over the graph", lambda: differing() > 2000)
        app.click(graph, ENVELOPE_BOX, offset=(8, 12))
        wait_for("the graph as it was, the box unticked", lambda: differing() == 0)

        # Export Data, accepting the offered name: what norvane-sweep prints.
        app.click(graph, RESULT["export"])
        accept_offered_name(app, "Export Data")
        exported = wait_for_file(os.path.join(workdir, "Carbon Dioxide-Methanol(T=300.0).csv"))
        expected = subprocess.run([sweep], capture_output=True, check=True, timeout=LIMIT).stdout
        with open(exported, "rb") as f:
            check(f.read() == expected, "the exported CSV differs from norvane-sweep's output")

        # Save Fig, accepting the offered name: a PNG at 400 dpi.
        app.click(graph, RESULT["save"])
        accept_offered_name(app, "Save Fig")
        figure = wait_for_file(os.path.join(workdir, "Carbon Dioxide-Methanol(T=300.0).png"))
        check(dots_per_inch(figure) == (400, 400), f"figure at {dots_per_inch(figure)} dpi")
        with open(figure, "rb") as f:
            width, height = struct.unpack(">II", f.read(24)[16:24])
        # 6 x 5 inches at 400 dpi, cropped to what is drawn.
        check(1800 < width <= 2400 and 1500 < height <= 2000, f"figure of {width} x {height} pixels")

        # ReTry: the accepted values come back as doubles.
        app.click(graph, RESULT["retry"])
        norvane = app.window("Norvane")
        check(not app.windows("Graph"), "the result window is still there")
        check(app.entry_text(norvane, INPUT["k"]) == "0.0", "the interaction parameter after ReTry is not 0.0")
        app.click(norvane, INPUT["ok"])
        check(app.entry_text(norvane, INPUT["condition"]) == "300.0", "the temperature after ReTry is not 300.0")

        # Constant pressure on a grid of minutes: the progress window redraws
        # while the points are computed, and closing it stops the computation
        # and brings the input window back.
        app.click(norvane, INPUT["pressure_mode"])
        app.click(norvane, INPUT["ok"])
        check(app.entry_text(norvane, INPUT["condition"]) == "5", "the pressure after OK is not 5")
        app.type_into(norvane, INPUT["div"], "1000000")
        app.click(norvane, INPUT["run"])
        progress = app.window("Progress")
        first = app.grab(progress)
        wait_for("the progress window to count on", lambda: app.grab(progress) != first)
        if shots:
            app.grab(progress, os.path.join(shots, "progress-window.png"))
        app.display.run(["wmctrl", "-i", "-c", progress])
        norvane = app.window("Norvane")
        check(not app.windows("Progress"), "the progress window is still there after closing it")

        # The same on a coarser grid, to its result.
        app.click(norvane, INPUT["ok"])
        app.type_into(norvane, INPUT["div"], "2000")
        app.click(norvane, INPUT["run"])
        graph = app.window("Graph", limit=4 * LIMIT)
        check(not app.windows("Progress"), "the progress window is still there")
        if shots:
            app.grab(graph, os.path.join(shots, "result-window-txy.png"))
            app.click(graph, RESULT["save"])
            accept_offered_name(app, "Save Fig")
            wait_for_file(os.path.join(workdir, "Carbon Dioxide-Methanol(P=5.0).png"))

        app.click(graph, RESULT["quit"])
        check(app.ended() == 0, f"QUIT ended norvane with status {app.process.returncode}")
        for title in ("Norvane", "Progress", "Graph"):
            check(not app.windows(title), f'a window titled "{title}" is left')
    finally:
        app.stop()


def drag_k_slider(app, graph, steps, pixels_each, on_the_way=lambda: None):
    """Holds the k slider's handle down and moves it right, a step at a time,
    calling on_the_way after each step; then lets it go."""
    x, y = (round(c * app.scale) for c in K_HANDLE)
    app.display.run(["xdotool", "mousemove", "--window", graph, str(x), str(y), "mousedown", "1"])
    try:
        for step in range(1, steps + 1):
            app.display.run(["xdotool", "mousemove", "--window", graph,
                             str(x + round(step * pixels_each * app.scale)), str(y)])
            on_the_way()
    finally:
        app.display.run(["xdotool", "mouseup", "1"])


def test_dragging_the_k_slider(display, program, workdir, shots):
    """The k slider dragged with the mouse: the exact envelope follows while
    the mouse moves, and the window answers all the while; let go, the k
    reached is in its entry, and Save Fig offers a name that says it."""
    app = Norvane(display, program, workdir)
    try:
        norvane = app.window("Norvane")
        app.click(norvane, INPUT["ok"])
        app.click(norvane, INPUT["run"])
        graph = app.window("Graph")
        plain = tuple(region(app.grab(graph), *GRAPH_AREA))
        seen = []

        def look():
            # Each look waits for the window to draw: the grab shows what it
            # has drawn so far, and a frozen window shows the same each time.
            seen.append(tuple(region(app.grab(graph), *GRAPH_AREA)))
        drag_k_slider(app, graph, 12, 5, look)
        pictures = set(seen) - {plain}
        check(len(pictures) >= 4, f"the graph changed only {len(pictures)} times in 12 steps of the drag")
        # Reading the entry goes through the window's event loop: it answers.
        k = app.entry_text(graph, K_ENTRY)
        check(0.2 < float(k) < 0.6, f"the k slider was dragged to {k}")
        if shots:
            app.grab(graph, os.path.join(shots, "result-slider-dragged.png"))

        app.keys(graph, "ctrl+s")
        accept_offered_name(app, "Save Fig")
        wait_for_file(os.path.join(workdir, f"Carbon Dioxide-Methanol(T=300.0)_k{k}_T=300.0.png"))
        app.click(graph, RESULT["quit"])
        check(app.ended() == 0, f"QUIT ended norvane with status {app.process.returncode}")
    finally:
        app.stop()


def test_failing_run_and_close_button(display, program, workdir, shots):
    """450 K fails: the result window shows the error without file buttons;
    the title bar's close button ends the program."""
    app = Norvane(display, program, workdir)
    try:
        norvane = app.window("Norvane")
        app.click(norvane, INPUT["ok"])
        app.type_into(norvane, INPUT["condition"], "450")
        app.click(norvane, INPUT["run"])
        graph = app.window("Graph")
        shot = app.grab(graph, os.path.join(shots, "result-window-error.png") if shots else None)
        check(count(region(shot, 310, 300, 200, 40), is_red) > 50, "no red Error!! at (310, 300)")
        # Below it, in blue, where the sweep stopped and why.
        check(count(region(shot, 50, 345, 600, 80), is_blue) > 100, "no reason below Error!!")
        for name in ("save", "export"):
            spot = region(shot, RESULT[name][0] + 4, RESULT[name][1] + 4, 20, 10)
            check(all(p == WINDOW_BACKGROUND for p in spot), f"something is drawn where {name} would be")
        for name in ("retry", "quit"):
            spot = region(shot, RESULT[name][0] + 4, RESULT[name][1] + 4, 20, 10)
            check(count(spot, lambda p: p != WINDOW_BACKGROUND) > 150, f"no {name} button")

        # Where Export Data and Save Fig would be, a click opens nothing.
        app.click(graph, RESULT["export"])
        app.click(graph, RESULT["save"])
        time.sleep(1)
        check(not app.windows("Export Data") and not app.windows("Save Fig"), "a save dialog opened")
        check(app.windows("Graph") == [graph], "the result window changed")
        written = [n for n in os.listdir(workdir) if n.endswith((".csv", ".png")) and n != "grab.png"]
        check(not written, f"files appeared: {written}")

        # The title bar's close button: the window manager asks the window to close.
        display.run(["wmctrl", "-i", "-c", graph])
        check(app.ended() == 0, f"closing ended norvane with status {app.process.returncode}")
        for title in ("Norvane", "Progress", "Graph"):
            check(not app.windows(title), f'a window titled "{title}" is left')
    finally:
        app.stop()


def test_compounds_from_the_databank(display, program, sweep, workdir, shots):
    """Two compounds picked by typing part of their names, the databank's k
    taken with one click, a run and its export: what norvane-sweep computes
    for the same compounds from the databank."""
    app = Norvane(display, program, workdir)
    try:
        norvane = app.window("Norvane")
        for place, typed, name in ((INPUT["Mname1"], "carbon diox", "Carbon dioxide"),
                                   (INPUT["Mname2"], "propan", "Propane")):
            app.type_into(norvane, place, typed)
            # The list opens under the entry, the best match first; Down
            # chooses it.
            wait_for("the completion list", lambda: len(display.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(app.process.pid), ""],
                check_status=False).stdout.split()) > 1)
            if shots and name == "Propane":
                time.sleep(0.5)
                display.run(["import", "-window", "root", "-crop", "800x330+50+20", "+repage",
                             os.path.join(shots, "completion-list.png")])
            app.keys(norvane, "Down", "Return")
            chosen = app.entry_text(norvane, place)
            check(chosen == name, f"choosing from the list left {chosen!r}")
        # Entries filled by the entries' number rule: carbon dioxide's 7377300 Pa in atm, propane's 0.1521.
        check(app.entry_text(norvane, INPUT["Pc1"]) == "72.80829015544042", "component 1's pressure not filled")
        check(app.entry_text(norvane, INPUT["w2"]) == "0.1521", "component 2's acentric factor not filled")
        check(app.entry_text(norvane, INPUT["k"]) == "0", "k changed by itself")
        # DECHEMA's value for the pair fitted over 277.59-344.26 K (p589).
        app.click(norvane, INPUT["take_k"])
        check(app.entry_text(norvane, INPUT["k"]) == "0.1315", "the offered k was not taken")

        app.click(norvane, INPUT["sources"])
        sources = app.window("Sources")
        if shots:
            app.grab(sources, os.path.join(shots, "sources-window.png"))
        display.run(["wmctrl", "-i", "-c", sources])
        wait_for("the Sources window to close", lambda: not app.windows("Sources"))

        app.click(norvane, INPUT["ok"])
        app.type_into(norvane, INPUT["condition"], "280")
        app.click(norvane, INPUT["run"])
        graph = app.window("Graph")
        app.click(graph, RESULT["export"])
        accept_offered_name(app, "Export Data")
        exported = wait_for_file(os.path.join(workdir, "Carbon dioxide-Propane(T=280.0).csv"))
        expected = subprocess.run([sweep, "--component1", "carbon dioxide", "--component2", "propane",
                                   "--k", "databank", "--temperature", "280"],
                                  capture_output=True, check=True, timeout=LIMIT).stdout
        with open(exported, "rb") as f:
            check(f.read() == expected, "the exported CSV differs from norvane-sweep's for the same compounds")
        app.click(graph, RESULT["quit"])
        check(app.ended() == 0, f"QUIT ended norvane with status {app.process.returncode}")
    finally:
        app.stop()


def is_button(pixel):
    """The buttons' green, #8cffa5, which the style shades lighter towards the top."""
    return pixel[1] > 240 and pixel[0] < 215 and pixel[2] < 225


def column_buttons(app, window_id):
    """The tops of the buttons in the column right of the graph, from the top,
    in the window's own units."""
    pixels = app.grab(window_id)
    width, height, rows = pixels
    left = round(660 * app.scale)
    tops, inside = [], False
    for y in range(round(110 * app.scale), round(640 * app.scale)):
        # The strip just inside the buttons' left edge, where no letter reaches.
        green = all(is_button(pixel) for pixel in rows[y][left + 2:left + 2 + round(3 * app.scale)])
        if green and not inside:
            tops.append(round(y / app.scale))
        inside = green
    return tops


def opened_and_pictured(app, title, shots, picture):
    """The window once it has opened, with its picture taken when pictures are wanted."""
    window = app.window(title)
    if shots:
        app.grab(window, os.path.join(shots, picture))
    return window


def test_measured_points(display, program, sweep, workdir, shots):
    """Measured points of isopropanol and 2,2,4-trimethylpentane at 330 K,
    loaded from docs/examples: drawn as squares, k fitted and used, ReTry and
    RUN with that k, the points again with the exact envelope; Save Fig keeps
    them."""
    example = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "examples",
                           "2-propanol_isooctane_330K.csv")
    fitted = subprocess.run([sweep, "--component1", "isopropanol", "--component2", "540-84-1",
                             "--temperature", "330", "--fit", example],
                            capture_output=True, check=True, timeout=LIMIT, text=True).stdout
    k = float(fitted.split('"k": ')[1].split(",")[0])
    k_shown = f"{k:.4g}"
    app = Norvane(display, program, workdir)
    try:
        norvane = app.window("Norvane")
        for place, typed in ((INPUT["Mname1"], "isopropanol"), (INPUT["Mname2"], "540-84-1")):
            app.type_into(norvane, place, typed)
            wait_for("the completion list", lambda: len(display.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(app.process.pid), ""],
                check_status=False).stdout.split()) > 1)
            app.keys(norvane, "Down", "Return")
        check(app.entry_text(norvane, INPUT["Mname2"]).lower() == "2,2,4-trimethylpentane",
              "540-84-1 did not choose 2,2,4-trimethylpentane")
        app.click(norvane, INPUT["ok"])
        app.type_into(norvane, INPUT["condition"], "330")
        app.click(norvane, INPUT["run"])
        graph = app.window("Graph")
        plain = app.grab(graph)
        buttons = column_buttons(app, graph)
        check(len(buttons) == 2, f"{len(buttons)} buttons under the key")

        # Measured data…, then Load file… (which has the keyboard) and the file's path.
        app.click(graph, (660, buttons[0]))
        dialog = opened_and_pictured(app, "Measured data", shots, "measured-data-dialog.png")
        app.keys(dialog, "space")
        chooser = app.window("Open measured points")
        app.keys(chooser, "ctrl+a")
        display.run(["xdotool", "type", "--delay", "10", os.path.abspath(example)])
        app.keys(chooser, "Return")
        wait_for("the Measured data dialog to close", lambda: not app.windows("Measured data"))
        loaded = app.grab(graph)
        check(count(region(loaded, *GRAPH_AREA), is_red) > count(region(plain, *GRAPH_AREA), is_red),
              "no red squares drawn")
        # The key has grown by two lines, and the buttons have moved down with it.
        first_before = buttons[0]
        buttons = column_buttons(app, graph)
        check(len(buttons) == 2 and buttons[0] > first_before, f"buttons at {buttons} under the grown key")

        app.click(graph, (660, buttons[1]))
        panel = opened_and_pictured(app, "Fit k", shots, "fit-k-panel.png")
        app.keys(panel, "Return")  # Use this k
        wait_for("the Fit k panel to close", lambda: not app.windows("Fit k"))

        app.click(graph, RESULT["retry"])
        norvane = app.window("Norvane")
        check(app.entry_text(norvane, INPUT["k"]) == k_shown, f"k after Use this k is not {k_shown}")
        app.click(norvane, INPUT["ok"])
        app.click(norvane, INPUT["run"])
        graph = app.window("Graph")
        app.click(graph, ENVELOPE_BOX, offset=(8, 12))
        time.sleep(2)
        shot = app.grab(graph, os.path.join(shots, "result-measured-fit-scale1.png") if shots else None)
        check(count(region(shot, *GRAPH_AREA), is_red) > count(region(plain, *GRAPH_AREA), is_red),
              "the points are not drawn after ReTry")

        # Save Fig with the points and without them: the squares are in the file.
        saved = []
        for name, untick in (("with.png", False), ("without.png", True)):
            if untick:
                buttons = column_buttons(app, graph)
                # "Show points", the box under the two buttons.
                app.click(graph, (660, buttons[1] + 34), offset=(8, 8))
            app.click(graph, RESULT["save"])
            dialog = app.window("Save Fig")
            app.keys(dialog, "ctrl+a")
            display.run(["xdotool", "type", "--delay", "10", os.path.join(workdir, name)])
            app.keys(dialog, "Return")
            wait_for("the Save Fig dialog to close", lambda: not app.windows("Save Fig"))
            saved.append(read_png_pixels(wait_for_file(os.path.join(workdir, name))))
        squares = [count([p for row in pixels[2] for p in row], is_blue) for pixels in saved]
        check(squares[0] > squares[1], f"Save Fig holds no more blue with the points than without ({squares})")
        app.click(graph, RESULT["quit"])
        check(app.ended() == 0, f"QUIT ended norvane with status {app.process.returncode}")
    finally:
        app.stop()


def test_keys_on_small_screens(program, top):
    """On a laptop's 1366 x 768 screen, and on 1920 x 1080 at scale 1.5, the
    windows open whole on the screen, the result window's buttons in sight.
    Enter in an entry presses OK ? and then RUN; Ctrl+S opens Save Fig and
    Ctrl+Q ends the program."""
    for screen, scale in (("1366x768", 1), ("1920x1080", 1.5)):
        workdir = os.path.join(top, f"screen-{screen}")
        os.makedirs(workdir)
        display = Display(workdir, screen)
        app = Norvane(display, program, workdir, scale)
        try:
            width, height = (int(n) for n in screen.split("x"))
            norvane = app.window("Norvane")
            left, top_, w, h = app.geometry(norvane)
            check(left >= 0 and top_ >= 0 and left + w <= width and top_ + h <= height,
                  f"input window at {app.geometry(norvane)} on {screen}")
            app.click(norvane, INPUT["Tc1"])
            app.keys(norvane, "Return")
            wait_for("the second stage", lambda: app.entry_text(norvane, INPUT["div"]) == "100")
            app.click(norvane, INPUT["div"])
            app.keys(norvane, "Return")
            graph = app.window("Graph")
            left, top_, w, h = app.geometry(graph)
            check(left >= 0 and top_ >= 0 and left + w <= width and top_ + h <= height,
                  f"result window at {app.geometry(graph)} on {screen} at scale {scale}")
            # The button row's lower edge, 26 units below its top at 650.
            check(top_ + round((650 + 26) * scale) <= height, f"the buttons run off the {screen} screen")
            app.keys(graph, "ctrl+s")
            dialog = app.window("Save Fig")
            app.keys(dialog, "Escape")
            wait_for("the Save Fig dialog to close", lambda: not app.windows("Save Fig"))
            app.keys(graph, "ctrl+q")
            check(app.ended() == 0, f"Ctrl+Q ended norvane with status {app.process.returncode}")
        finally:
            app.stop()
            display.stop()


def take_pictures(program, top, shots, scale):
    """Pictures of every window at the scale factor, for the README: the
    input window in both stages, the result window plain, with the exact
    envelope, with k dragged away from the run's, and after a failed sweep
    with the exact envelope."""
    workdir = os.path.join(top, f"pictures-{scale}")
    os.makedirs(workdir)
    display = Display(workdir, "3840x2160" if scale > 1 else "1920x1080")
    app = Norvane(display, program, workdir, scale)
    suffix = f"-scale{scale}"
    try:
        norvane = app.window("Norvane")
        app.grab(norvane, os.path.join(shots, f"input-window{suffix}.png"))
        # A fine constant-pressure run, long enough to see its progress.
        app.click(norvane, INPUT["pressure_mode"])
        app.click(norvane, INPUT["ok"])
        app.type_into(norvane, INPUT["div"], "60000")
        app.grab(norvane, os.path.join(shots, f"input-second-stage{suffix}.png"))
        app.click(norvane, INPUT["run"])
        progress = app.window("Progress")
        time.sleep(1)
        app.grab(progress, os.path.join(shots, f"progress-window{suffix}.png"))
        graph = app.window("Graph", limit=4 * LIMIT)
        app.grab(graph, os.path.join(shots, f"result-txy{suffix}.png"))
        # The built-in run at 300 K, with its copied points noted, and a
        # failing one at 450 K; each also with the exact envelope.
        runs = (("result-window", "result-envelope", INPUT["div"], "100"),
                ("result-error", "result-error-envelope", INPUT["condition"], "450"))
        for plain, envelope, place, text in runs:
            app.click(graph, RESULT["retry"])
            norvane = app.window("Norvane")
            app.click(norvane, (170, 330))  # Constant Temperature
            app.click(norvane, INPUT["ok"])
            app.type_into(norvane, place, text)
            app.click(norvane, INPUT["run"])
            graph = app.window("Graph")
            app.grab(graph, os.path.join(shots, f"{plain}{suffix}.png"))
            app.click(graph, ENVELOPE_BOX, offset=(8, 12))
            time.sleep(3)
            app.grab(graph, os.path.join(shots, f"{envelope}{suffix}.png"))
            if plain == "result-window":
                # k dragged to a few hundredths: the exact curves move away
                # from the sweep's points, which turn pale.
                drag_k_slider(app, graph, 3, 2)
                time.sleep(2)
                app.grab(graph, os.path.join(shots, f"result-slider{suffix}.png"))
                app.click(graph, ENVELOPE_BOX, offset=(8, 12))
        app.keys(graph, "ctrl+q")
        app.ended()
    finally:
        app.stop()
        display.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("norvane")
    parser.add_argument("norvane_sweep")
    parser.add_argument("--screenshots", help="folder for pictures of the windows")
    parser.add_argument("--pictures-only", action="store_true",
                        help="with --screenshots: only take the pictures of every window at scale 1 and 2")
    args = parser.parse_args()
    for tool in ("Xvfb", "openbox", "xdotool", "xclip", "wmctrl", "xprop", "xwininfo", "import"):
        if not shutil.which(tool):
            print(f"missing {tool}: run scripts/install-deps", file=sys.stderr)
            return 1
    args.norvane, args.norvane_sweep = os.path.abspath(args.norvane), os.path.abspath(args.norvane_sweep)
    shots = os.path.abspath(args.screenshots) if args.screenshots else None
    top = tempfile.mkdtemp(prefix="norvane-e2e-")
    display = None
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    tests = [("main path", lambda d: test_main_path(d, args.norvane, args.norvane_sweep,
                                                      os.path.join(top, "main"), shots)),
             ("failing run and close button",
              lambda d: test_failing_run_and_close_button(d, args.norvane, os.path.join(top, "failing"), shots)),
             ("dragging the k slider",
              lambda d: test_dragging_the_k_slider(d, args.norvane, os.path.join(top, "slider"), shots)),
             ("compounds from the databank",
              lambda d: test_compounds_from_the_databank(d, args.norvane, args.norvane_sweep,
                                                         os.path.join(top, "databank"), shots)),
             ("measured points", lambda d: test_measured_points(d, args.norvane, args.norvane_sweep,
                                                                os.path.join(top, "measured"), shots))]
    tests.append(("keys on small screens", lambda d: test_keys_on_small_screens(args.norvane, top)))
    if shots and args.pictures_only:
        try:
            for scale in (1, 2):
                take_pictures(args.norvane, top, shots, scale)
        finally:
            shutil.rmtree(top, ignore_errors=True)
        return 0
    passed = failed = 0
    for folder in ("main", "failing", "slider", "databank", "measured"):
        os.makedirs(os.path.join(top, folder))
    try:
        display = Display(top)
        for name, test in tests:
            try:
                test(display)
                passed += 1
                print(f"ok: {name}")
            except Failure as failure:
                failed += 1
                print(f"FAILED: {name}: {failure}")
                if shots:
                    display.run(["import", "-window", "root", os.path.join(shots, "failure.png")], check_status=False)
    finally:
        if display:
            display.stop()
        if shots:
            for name in ("Carbon Dioxide-Methanol(P=5.0).png",):
                path = os.path.join(top, "main", name)
                if os.path.exists(path):
                    shutil.copy(path, os.path.join(shots, "saved-txy-5atm.png"))
        shutil.rmtree(top, ignore_errors=True)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
