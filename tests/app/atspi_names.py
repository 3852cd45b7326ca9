#!/usr/bin/env python3
"""atspi_names.py PROGRAM [PREVIEW_NAME [CONTENT_BUTTON]]

Run inside a virtual display and a private session bus (atspi_names.sh sets
them up; Debian's python3, for python3-pyatspi): starts the program as a
screen reader finds it, walks its window over AT-SPI and checks
that every control the keyboard reaches has a name of its own, and that the
preview is named and described. The language comes from LANG/LANGUAGE as
for the program; PREVIEW_NAME, the preview's name in that language, shows
that the language took. With CONTENT_BUTTON, the name of the button that
opens the content dialog, it then presses that button as a screen reader
does and checks the dialog's controls the same way. Prints what it read, so
a failure shows what a screen reader would announce.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

TIMEOUT_S = 30


def find_program():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Tasselgrid":
            return app
    return None


def walk(node, found):
    found.append(node)
    # A list's entries are the list's value, not controls of their own.
    if node.getRole() == pyatspi.ROLE_COMBO_BOX:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found)


def main():
    program = sys.argv[1]
    # A copy of the program in a folder of its own, with a settings file that
    # records an earlier start: the first start would open the help page in
    # a browser.
    work = tempfile.mkdtemp(prefix="atspi_names.")
    copy = os.path.join(work, "Tasselgrid")
    shutil.copy2(program, copy)
    with open(os.path.join(work, "Tasselgrid.ini"), "w") as ini:
        ini.write("[AppProperty]\nAppFirstStart=1\n")
    env = dict(os.environ)
    env.update({
        "HOME": work,
        "XDG_CONFIG_HOME": os.path.join(work, "config"),
        "XDG_RUNTIME_DIR": work,
        "BROWSER": "/bin/false",
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
    })
    proc = subprocess.Popen([copy], env=env)
    try:
        status = check(proc, sys.argv[2] if len(sys.argv) > 2 else None)
        if status == 0 and len(sys.argv) > 3:
            status = check_dialog(proc, sys.argv[3])
        return status
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        shutil.rmtree(work, ignore_errors=True)


def check_names(found, least):
    """Every focusable control shown has a name, and no two the same."""
    failures = []
    names = {}
    for node in found:
        states = node.getState()
        if not states.contains(pyatspi.STATE_FOCUSABLE) or not states.contains(pyatspi.STATE_SHOWING):
            continue
        role = node.getRoleName()
        name = node.name or ""
        print("%-12s %r" % (role, name))
        if not name.strip():
            failures.append("a %s has no name" % role)
        else:
            names.setdefault(name, []).append(role)
    for name, roles in names.items():
        if len(roles) > 1:
            failures.append("%d controls share the name %r (%s)" % (len(roles), name, ", ".join(roles)))
    if len(names) < least:
        failures.append("only %d named focusable controls found" % len(names))
    return failures


def check_dialog(proc, button_name):
    """Presses the content button by its name and checks the dialog's controls."""
    program = find_program()
    found = []
    walk(program, found)
    buttons = [n for n in found if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == button_name]
    if len(buttons) != 1:
        print("FAIL: %d buttons named %r" % (len(buttons), button_name))
        return 1
    action = buttons[0].queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    print("--- pressed %r" % button_name)
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            print("the program ended with", proc.returncode)
            return 1
        program = find_program()
        dialogs = [program.getChildAtIndex(i) for i in range(program.childCount)]
        dialogs = [d for d in dialogs if d is not None and d.getRole() == pyatspi.ROLE_DIALOG]
        if dialogs:
            found = []
            walk(dialogs[0], found)
            if sum(1 for n in found if n.getState().contains(pyatspi.STATE_FOCUSABLE)) >= 5:
                print("--- dialog %r" % dialogs[0].name)
                break
        time.sleep(0.3)
    else:
        print("FAIL: no dialog with its controls within", TIMEOUT_S, "s")
        return 1
    failures = check_names(found, 5)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def check(proc, preview_name):
    deadline = time.monotonic() + TIMEOUT_S
    found = []
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            print("the program ended with", proc.returncode)
            return 1
        program = find_program()
        if program is not None:
            # The window is in the tree before all its children are.
            found = []
            walk(program, found)
            if any(n.getRole() == pyatspi.ROLE_IMAGE for n in found) and \
               any(n.getState().contains(pyatspi.STATE_FOCUSABLE) for n in found):
                break
        time.sleep(0.3)
    else:
        print("no Tasselgrid window with its controls on the accessibility bus within", TIMEOUT_S, "s")
        return 1

    failures = check_names(found, 10)

    images = [n for n in found if n.getRole() == pyatspi.ROLE_IMAGE]
    for image in images:
        print("%-12s %r, description %r" % (image.getRoleName(), image.name, image.description))
        if not (image.name or "").strip():
            failures.append("the preview has no name")
        elif preview_name is not None and image.name != preview_name:
            failures.append("the preview is named %r, not %r" % (image.name, preview_name))
        if not (image.description or "").strip():
            failures.append("the preview has no description")
    if len(images) != 1:
        failures.append("%d images instead of the one preview" % len(images))

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
