#!/usr/bin/python3
# What a screen reader hears, read over AT-SPI as one reads it: the program (argument 1, copied
# into a fresh directory and given it as its data folder, so that it makes a new data file there) runs with accessibility
# on; every control of the main window and of the editor (opened through the 新規 button's own
# AT-SPI action) must have a name of words, no two of one window the same, and the address list
# must show no column beyond its two. Run on an X screen inside a D-Bus session
# (xvfb-run dbus-run-session -- accessible-names.py BIN).
import os, shutil, signal, subprocess, sys, tempfile, time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

CONTROLS = {"text", "combo box", "check box", "push button", "table", "tree", "tree table", "list", "entry",
            "password text"}


def wait_for(find, what, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    sys.exit("not found: " + what)


def frame_named(app_name, title):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_name() != app_name:
            continue
        for j in range(app.get_child_count()):
            frame = app.get_child_at_index(j)
            if frame is not None and frame.get_name() == title:
                return frame
    return None


def controls_of(node, depth=0):
    out = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        role = child.get_role_name()
        if role in CONTROLS and depth == 0:
            out.append(child)
        if role not in ("table", "tree", "tree table", "list", "combo box"):
            out += controls_of(child, depth)
    return out


def faults_of(frame):
    faults, names = [], {}
    for control in controls_of(frame):
        states = control.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING):
            continue
        name = (control.get_name() or "").strip()
        role = control.get_role_name()
        if not any(c.isalpha() for c in name):
            faults.append("a %s is named %r" % (role, name))
        elif name in names:
            faults.append("a %s and a %s share the name %r" % (names[name], role, name))
        names[name] = role
    return faults, names


def check_window(frame, window, expected_names):
    """The faults of the window's controls, and each of expected_names that no control has."""
    faults, names = faults_of(frame)
    missing = ["no control named " + n for n in expected_names if n not in names]
    return [window + ": " + f for f in faults + missing]


def table_named(frame, name):
    for control in controls_of(frame):
        if control.get_role_name() == "table" and control.get_name() == name:
            return control
    return None


def press(frame, name):
    for control in controls_of(frame):
        if control.get_role_name() == "push button" and control.get_name() == name:
            for i in range(Atspi.Action.get_n_actions(control)):
                if Atspi.Action.get_action_name(control, i) in ("Press", "press", "click"):
                    Atspi.Action.do_action(control, i)
                    return
    sys.exit("no button " + name)


def main():
    program = sys.argv[1]
    home = tempfile.mkdtemp()
    shutil.copy(program, os.path.join(home, "pellund"))
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    proc = subprocess.Popen([os.path.join(home, "pellund"), "--data-dir", home], env=env, cwd=home)
    failures = []
    try:
        main_window = wait_for(lambda: frame_named("pellund", "Pellund Ver1.11"), "the main window")
        failures += check_window(main_window, "main window",
                                 ("すべて選択に追加", "アドレス検索", "区切り記号", "アドレスのみコピー", "表示中のフォルダ"))
        table = table_named(main_window, "メールアドレス一覧")
        if table is None:
            failures.append("main window: no table named メールアドレス一覧")
        elif Atspi.Table.get_n_columns(table) != 2:
            failures.append("main window: the address list shows %d columns" % Atspi.Table.get_n_columns(table))
        press(main_window, "新規")
        editor = wait_for(lambda: frame_named("pellund", "アドレス追加／編集"), "the editor")
        failures += check_window(editor, "editor", ("名前", "アドレス", "ふりがな", "フォルダを削除", "フォルダ設定に追加"))
        print("main window and editor read over AT-SPI")
    finally:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=30)
        shutil.rmtree(home, ignore_errors=True)
    for f in failures:
        print("FAIL", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
