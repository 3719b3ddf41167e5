#!/usr/bin/env python3
"""Pictures of Pelorus for the README, taken through the test port.

Usage: scripts/screenshots.py [--pelorus build/pelorus] [--out docs/images] [--dpi 96]

Starts `pelorus --headless` on a small screen with a user menu and another program's window,
opens the program menu with its work-area grid and writes the whole screen to bar.png, then
opens the Background options dialog and writes that window to dialog.png. Uses only the
standard library; the fonts are the pinned Debian files the headless host always uses, so the
pictures come out the same on every machine.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

CONFIG = (
    "#\r\n# Pelorus 2.05\r\n#\r\n"
    "MENU=~Programs\r\n"
    "ITEM=~Editor,C:\\APPS,EDIT.EXE,,,,0,16,0,0,0\r\n"
    "ITEM=~Command Prompt,C:\\OS2,CMD.EXE,,,,0,16,0,0,0\r\n"
    "END\r\n\r\n"
    "MENU=~Games\r\n"
    "ITEM=~Solitaire,C:\\GAMES,KLONDIKE.EXE,,,,0,0,0,0,0\r\n"
    "END\r\n\r\n"
)

ITEM_PROGRAM_MENU = 100  # "~Pelorus" on the bar
ITEM_WORKAREAS = 289     # its "~Work Areas..." submenu
CMD_BACKGROUND = 113     # "Background..." in "Op~tions..."


class Port:
    """One pelorus process under the test port: a request per line, an answer per line."""

    def __init__(self, binary):
        self.process = subprocess.Popen([binary, "--headless"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True)

    def __call__(self, **request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            sys.exit("screenshots: pelorus ended early")
        answer = json.loads(line)
        if not answer.get("ok"):
            sys.exit("screenshots: %s failed: %s" % (request["cmd"], answer.get("error")))
        return answer

    def answer_boxes(self, answer):
        for _ in range(10):
            if not answer.get("modal") or answer["modal"][-1]["kind"] != "msgbox":
                break
            answer = self(cmd="answer", button="ok")
        return answer

    def quit(self):
        self.process.stdin.write(json.dumps({"cmd": "quit"}) + "\n")
        self.process.stdin.close()
        self.process.wait()


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pelorus", default=os.path.join(root, "build", "pelorus"))
    parser.add_argument("--out", default=os.path.join(root, "docs", "images"))
    parser.add_argument("--dpi", type=float, default=96)
    args = parser.parse_args()
    if not os.access(args.pelorus, os.X_OK):
        sys.exit("screenshots: no %s (build first: cmake --build build)" % args.pelorus)
    os.makedirs(args.out, exist_ok=True)
    out = os.path.abspath(args.out)
    scale = args.dpi / 96

    with tempfile.TemporaryDirectory(prefix="pelorus-shots-") as c:
        os.makedirs(os.path.join(c, "PELORUS"))
        with open(os.path.join(c, "PELORUS", "PELORUS2.INI"), "w", newline="") as f:
            f.write(CONFIG)
        port = Port(args.pelorus)
        port(cmd="drive", letter="C", path=c)
        port(cmd="drive", letter="D", path=out)
        port(cmd="screen", cx=int(720 * scale), cy=int(400 * scale), dpi=args.dpi)
        port(cmd="clock", set="1995-01-05T09:05:00")
        port(cmd="app", title="OS/2 System Editor - README.TXT", x=int(300 * scale), y=int(70 * scale),
             cx=int(380 * scale), cy=int(240 * scale))
        port.answer_boxes(port(cmd="start"))
        bar = port(cmd="bar")

        # The bar with its program menu open and the work areas' grid beside it.
        port(cmd="menuopen", hwnd=bar["menu"], id=ITEM_PROGRAM_MENU)
        port(cmd="menuopen", hwnd=bar["menu"], id=ITEM_WORKAREAS)
        shot = port(cmd="screenshot", file="D:\\bar.png")
        print("%s/bar.png (%d x %d)" % (out, shot["cx"], shot["cy"]))
        port(cmd="menuaway")

        # A dialog: the background options.
        answer = port(cmd="menuselect", hwnd=bar["menu"], id=CMD_BACKGROUND, by="key")
        dialog = answer["modal"][-1]
        shot = port(cmd="screenshot", file="D:\\dialog.png", hwnd=dialog["hwnd"])
        print("%s/dialog.png (%d x %d)" % (out, shot["cx"], shot["cy"]))
        port(cmd="key", keys="{ESC}")
        port.quit()


if __name__ == "__main__":
    main()
